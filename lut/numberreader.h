// The number reader of the LUT readers.
//
// Reads numbers exactly as the C library does in the "C" locale, whatever
// locale the process runs in (a program may set a locale whose decimal
// separator is a comma; "0.5" must still read as one half):
//  - scanFloat() is one scanf "%f" conversion, scanFloats() and scanInts()
//    are sscanf(text, "%f %f %f") and sscanf(text, "%d %d %d") for three
//    values (or as many as asked for);
//  - readLong() is strtol(text, end, 0).
// That covers leading blanks and "+", exponents, hexadecimal floats, "inf"
// and "nan", and text after the number, which is left unread. Values with up
// to 7 significant digits and a small exponent are converted here directly
// (one correctly rounded float operation); every other value is converted by
// strtof_l() in the C locale, so results are bit-identical to sscanf.
//
// All functions take a NUL-terminated string, keep no state and may be called
// from any thread.
#pragma once

namespace lut {

// The blanks of the C locale: space, tab, line feed, vertical tab, form feed,
// carriage return.
inline bool isSpaceC(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One "%f" conversion: skips leading blanks, reads one float into *value and
// returns the position after the text scanf consumes. Returns nullptr when
// nothing matches (*value untouched); *atEnd then tells whether the text held
// nothing but blanks (scanf's input failure).
const char *scanFloat(const char *text, float *value, bool *atEnd = nullptr);

// sscanf(text, "%f %f ...") for `count` values: the number of values read,
// or -1 when the text holds nothing but blanks. Values that are not read keep
// what they held.
int scanFloats(const char *text, float *values, int count);

// sscanf(text, "%d %d ...") for `count` values, with the same result.
// A value outside int is narrowed the way scanf narrows it (from long).
int scanInts(const char *text, int *values, int count);

// strtol(text, end, 0): leading blanks, optional sign, then hexadecimal after
// "0x"/"0X", octal after a leading "0", decimal otherwise; saturates at
// LONG_MIN/LONG_MAX. *end (when not null) is set after the digits read, or to
// text when there are none (the result is then 0).
long readLong(const char *text, const char **end = nullptr);

} // namespace lut
