// The 3D lookup table record filled by the LUT readers and used by the
// kernel in lut3dapply.h.
//
// A table maps an input colour (red, green, blue coordinates) to an output
// colour. It always has room for 64 points per axis whatever `size` is, so a
// table is one fixed-size, zero-filled heap block: the readers allocate it
// with calloc() and hand ownership to the caller, who releases it with
// free() (Lut3dPtr does that). Nothing here is shared between threads.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

struct Lut3d {
    // Capacity per axis, and the largest `size` a reader accepts.
    static constexpr int kMaxSize = 64;

    // Byte position of red, green, blue and alpha inside one pixel of the
    // buffer the table is applied to. The readers leave all four 0; the
    // caller of lutApplyRgb() sets them (0, 1, 2, 3 for RGB(A) data).
    uint8_t channelMap[4];
    // Bytes per pixel of that buffer; 0 from the readers, set like channelMap.
    int32_t step;
    // table[r][g][b] = output (red, green, blue), nominally 0 .. 1 but never
    // clamped. The first index is the input red coordinate, so blue runs
    // fastest in memory. Only indices 0 .. size - 1 are used.
    //
    // The file formats list their points in different orders: .cube lists
    // red fastest (the file's n-th point goes to r = n % size, ...), while
    // .3dl, .dat and .m3d list blue fastest, which is the memory order here.
    float table[kMaxSize][kMaxSize][kMaxSize][3];
    // Points per axis in use: 2 .. 64 in every table a reader returns.
    int32_t size;
};

// A new zero-filled table, or null when memory runs out.
inline Lut3d *newLut3d()
{
    return static_cast<Lut3d *>(std::calloc(1, sizeof(Lut3d)));
}

// Releases a table the way the readers allocated it.
struct Lut3dFree {
    void operator()(Lut3d *lut) const { std::free(lut); }
};
using Lut3dPtr = std::unique_ptr<Lut3d, Lut3dFree>;
