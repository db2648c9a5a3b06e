// Case-insensitive comparison of two byte strings, used to pick a LUT reader
// by a file's extension.
#pragma once

// Compares two NUL-terminated byte strings position by position after passing
// each byte (as unsigned char) through the C library's toupper(). Returns 0
// when both end together with all positions equal, otherwise the upper-cased
// byte of `a` minus that of `b` at the first difference.
int compareNoCase(const char *a, const char *b);
