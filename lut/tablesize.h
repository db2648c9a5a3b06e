// The size line shared by the .cube and .dat readers.
#pragma once

namespace lut {

// Reads the number of points per axis after a size keyword: a C long with
// automatic base (0x.. hexadecimal, 0.. octal), checked before it is
// narrowed. Outside 2 .. 64 prints "Too large or invalid 3D LUT size\n" and
// returns 0.
int readTableSize(const char *text);

} // namespace lut
