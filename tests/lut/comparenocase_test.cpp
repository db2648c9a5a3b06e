#include "lut/comparenocase.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareNoCase, ComparesUpperCasedBytes)
{
    const struct {
        const char *a;
        const char *b;
        int result;
    } cases[] = {
        {"cube", "CUBE", 0},
        {"CuBe", "cUbE", 0},
        {"3DL", "3dl", 0},
        {"", "", 0},
        {"cube", "cubes", -'S'},
        {"cubes", "cube", 'S'},
        {"dat", "cube", 'D' - 'C'},
        {"m3d", "M3D", 0},
        // A UTF-8 folder name ends up in the "extension" when the file name
        // has no dot: its bytes count as 0x80 .. 0xFF, never negative.
        {"\xc3\xa9t\xc3\xa9/look", "cube", 0xc3 - 'C'},
        {"\xe9", "\xe9", 0},
        {"\xff", "a", 0xff - 'A'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareNoCase(c.a, c.b), c.result);
    }
}

} // namespace
