// Feeds any bytes to one LUT reader (ZEFA_FUZZ_READER, set by the build) as
// a file. Whatever the reader returns must be a table of size 2 .. 64; the
// sanitizers catch every read or write out of bounds and every leak.
#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "memoryfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile file;
    file.write(data, size);
    const Lut3dPtr lut(ZEFA_FUZZ_READER(file.path().c_str()));
    if (lut && (lut->size < 2 || lut->size > Lut3d::kMaxSize || lut->step != 0))
        std::abort();
    return 0;
}
