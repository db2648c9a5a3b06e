// For tests of how files are made: a test program linked with
// zefa_test_openhook has an openat() and an open64() (the call Qt's files
// use) that first run the hook set here, for every caller in the program.
#pragma once

#include <atomic>

// Gets the folder the path is relative to (a descriptor; AT_FDCWD for
// open64()), the path and the flags. Returns 0 to let the call go on to the
// system's, else the error number the call fails with instead.
using OpenHook = int (*)(int folder, const char *path, int flags);

// The hook; none while null.
extern std::atomic<OpenHook> openHook;
