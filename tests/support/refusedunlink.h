// For tests of removals that cannot go whole: a test program linked with
// zefa_test_refusedunlink has an unlinkat() that refuses one name (EPERM),
// as for an entry that even root cannot remove; every other name goes to
// the system's.
#pragma once

// The name refused; none when null.
extern const char *refusedUnlinkName;
