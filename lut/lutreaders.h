// The four LUT file readers.
//
// Each takes a NUL-terminated path in the local 8-bit encoding and returns a
// new table (see lut3d.h for ownership: release it with free() or keep it in
// a Lut3dPtr), or null when the file cannot be opened or is malformed. Some
// failures print a fixed message on standard output ("Unexpected EOF\n",
// "Too large or invalid 3D LUT size\n", "in and out must be defined\n",
// "invalid in (%d) or out (%d)\n"); the others return null silently. Numbers
// read the same in every process locale. The readers keep no state and may
// run on several threads at once.
//
// Every reader follows the same line rules: the file is read line by line in
// pieces of at most 511 characters (a longer line goes on as the next line); a
// blank line holds only space, tab, line feed, vertical tab, form feed or
// carriage return; a comment line starts with "#" after such blanks; keywords
// match at the first column with exact case; sizes and the .m3d "in"/"out"
// values are C long integers with automatic base (0x.. hexadecimal, 0..
// octal), checked against their limits before use.
#pragma once

struct Lut3d;

// .cube: skips every line up to the first beginning "LUT_3D_SIZE " (size
// 2 .. 64), then reads size³ points red fastest. "DOMAIN_MIN " and
// "DOMAIN_MAX " lines after the size line scale the points read after them
// by (max - min) per channel (the minimum is not subtracted); lines before it
// have no effect. Surplus points are never read.
Lut3d *readLutCube(const char *path);

// .3dl: size 17 always; the first line that is neither blank nor comment is a
// header and is discarded; then 17³ lines of three integers, blue fastest,
// each divided by 4096.
Lut3d *readLut3dl(const char *path);

// .dat: an optional first line "3DLUTSIZE n" (2 .. 64, else 33), then size³
// lines of three floats, blue fastest, stored as read.
Lut3d *readLutDat(const char *path);

// .m3d: header lines "in n" and "out m" (2 .. 262144 each) up to a line
// "values" followed by three order letters (r, g, b); then one line of three
// floats per point, blue fastest, with no blank or comment lines allowed,
// each value reordered by the letters and divided by (out - 1). The size is
// the smallest n >= 2 with n³ >= in.
Lut3d *readLutM3d(const char *path);
