// Differential target: the number reader must read exactly what the C
// library reads in the C locale (this program never changes its locale):
// one "%f" (value bits and characters consumed), "%f %f %f", "%d %d %d" and
// strtol(text, end, 0) (value and end).
#include "lut/numberreader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void mismatch(const char *what, const std::string &text)
{
    std::fprintf(
        stderr, "number reader differs from the C library (%s) on \"%s\"\n", what, text.c_str());
    std::abort();
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A C string: the input up to its first NUL.
    const std::string text(
        reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    const char *s = text.c_str();

    float expected = -7.0f;
    int consumed = -1;
    const int matched = std::sscanf(s, "%f%n", &expected, &consumed);
    float value = -7.0f;
    bool atEnd = false;
    const char *end = lut::scanFloat(s, &value, &atEnd);
    if (matched == 1) {
        if (!end || !sameBits(value, expected) || end - s != consumed)
            mismatch("%f", text);
    } else if (end || !sameBits(value, -7.0f) || atEnd != (matched == EOF)) {
        mismatch("%f failure", text);
    }

    float floatsExpected[3] = {-7, -7, -7}, floats[3] = {-7, -7, -7};
    const int floatCount
        = std::sscanf(s, "%f %f %f", &floatsExpected[0], &floatsExpected[1], &floatsExpected[2]);
    if (lut::scanFloats(s, floats, 3) != floatCount)
        mismatch("%f %f %f count", text);
    int intsExpected[3] = {-7, -7, -7}, ints[3] = {-7, -7, -7};
    const int intCount
        = std::sscanf(s, "%d %d %d", &intsExpected[0], &intsExpected[1], &intsExpected[2]);
    if (lut::scanInts(s, ints, 3) != intCount)
        mismatch("%d %d %d count", text);
    for (int i = 0; i < 3; ++i) {
        if (!sameBits(floats[i], floatsExpected[i]))
            mismatch("%f %f %f value", text);
        if (ints[i] != intsExpected[i])
            mismatch("%d %d %d value", text);
    }

    char *longEndExpected = nullptr;
    const long longExpected = std::strtol(s, &longEndExpected, 0);
    const char *longEnd = nullptr;
    if (lut::readLong(s, &longEnd) != longExpected || longEnd != longEndExpected)
        mismatch("strtol", text);
    return 0;
}
