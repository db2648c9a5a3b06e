#include "lut/numberreader.h"

#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Texts where scanf's rules are easy to get wrong: signs, dots, exponents
// with and without digits, hexadecimal floats and integers, inf/nan
// spellings, overflow, long mantissas, blanks of every kind, trailing text.
const char *const kTexts[] = {
    "0.5",
    "  +1.25e-3 x",
    "-0",
    "-0.000000",
    "1e",
    "1e+",
    "1e+x",
    "1.e5",
    ".5",
    ".",
    "-.",
    "+",
    "-",
    "+-1",
    "e5",
    "1..2",
    "00.5",
    "1,5",
    "0e",
    "0.e",
    "1.0f",
    "1e5e3",
    "1.5e3x",
    "1E-2",
    "0x",
    "0X",
    "0x.",
    "0x.p1",
    "0x1p",
    "0x1p+",
    "0xg",
    "-0x",
    "0xp1",
    "0x.1",
    "0x1e+5",
    "0x1.8p1",
    "0X1P-2",
    "0x1.fffffep127",
    "0x1p-149",
    "0x1p-150",
    "0x10",
    "010",
    "08",
    "inf",
    "INF",
    "-inf",
    "infinity",
    "Infinityx",
    "infin",
    "infi",
    "in",
    "i",
    "nan",
    "NaN",
    "-nan",
    "nan(",
    "nan(abc)",
    "nanx",
    "na",
    "n",
    "1e999",
    "-1e999",
    "1e-999",
    "1e-40",
    "3.4028235e38",
    "3.4028236e38",
    "1.17549435e-38",
    "0.1234567",
    "0.12345678",
    "123456789",
    "16777216",
    "16777217",
    "16777219",
    "9007199254740993",
    "0.100000000000000000000000000001",
    "1000000000000000000000",
    "0.0000001",
    "1e10",
    "1e11",
    "1e-10",
    "1e-11",
    "123.456e2",
    "4294967312",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "-9223372036854775809",
    "99999999999999999999",
    "-99999999999999999999",
    " \t\v\f\r\n 12",
    "\xa0"
    "1",
    "",
    "   ",
    "1 2 3",
    "1e 2 3",
    "1ex 2 3",
    "1 2",
    "1 x 3",
    "5 nan( 6",
    "0x10 1 2",
    "1\n2\n3",
    "0.25\t0.5\r\n",
    "+ 1",
    "- 1 2",
    "1.5 -2.5e1 0x1p-1 trailing",
    "12 34 56 78",
};

TEST(NumberReader, OneFloatReadsWhatScanfReads)
{
    for (const char *text : kTexts) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        float expected = -7.0f;
        int consumed = -1;
        const int matched = std::sscanf(text, "%f%n", &expected, &consumed);
        float value = -7.0f;
        bool atEnd = false;
        const char *end = lut::scanFloat(text, &value, &atEnd);
        if (matched == 1) {
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(bits(value), bits(expected));
            EXPECT_EQ(end - text, consumed);
        } else {
            EXPECT_EQ(end, nullptr);
            EXPECT_EQ(bits(value), bits(-7.0f));
            EXPECT_EQ(atEnd, matched == EOF);
        }
    }
}

TEST(NumberReader, ThreeFloatsAndThreeIntsReadWhatSscanfReads)
{
    for (const char *text : kTexts) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        float expectedF[3] = {-7, -7, -7};
        float valuesF[3] = {-7, -7, -7};
        EXPECT_EQ(lut::scanFloats(text, valuesF, 3),
            std::sscanf(text, "%f %f %f", &expectedF[0], &expectedF[1], &expectedF[2]));
        int expectedI[3] = {-7, -7, -7};
        int valuesI[3] = {-7, -7, -7};
        EXPECT_EQ(lut::scanInts(text, valuesI, 3),
            std::sscanf(text, "%d %d %d", &expectedI[0], &expectedI[1], &expectedI[2]));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bits(valuesF[i]), bits(expectedF[i])) << "float " << i;
            EXPECT_EQ(valuesI[i], expectedI[i]) << "int " << i;
        }
    }
}

TEST(NumberReader, LongReadsWhatStrtolReadsWithAutomaticBase)
{
    const char *const extra[]
        = {"0x10", "020", "-0x10", "  +077x", "0x", "0xz", "09", "1234abc", "-", "\t-12"};
    std::vector<const char *> texts(std::begin(kTexts), std::end(kTexts));
    texts.insert(texts.end(), std::begin(extra), std::end(extra));
    for (const char *text : texts) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        char *expectedEnd = nullptr;
        const long expected = std::strtol(text, &expectedEnd, 0);
        const char *end = nullptr;
        EXPECT_EQ(lut::readLong(text, &end), expected);
        EXPECT_EQ(end, expectedEnd);
    }
}

TEST(NumberReader, SizesBeyondIntKeepTheirValue)
{
    // Narrowed to 32 bits this would be 16, a valid table size.
    EXPECT_EQ(lut::readLong("4294967312"), 4294967312L);
    EXPECT_EQ(lut::readLong("0x10"), 16);
    EXPECT_EQ(lut::readLong("020"), 16);
}

// Many decimals of the kinds LUT files hold, with 1 to 12 significant digits
// and exponents: the short ones take the direct conversion, the long ones the
// library's, and every one must round exactly as sscanf does.
TEST(NumberReader, GeneratedDecimalsRoundExactlyAsSscanf)
{
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(state >> 33);
    };
    char text[64];
    int mismatches = 0;
    for (int i = 0; i < 40000; ++i) {
        const int digits = 1 + int(next() % 12);
        const int point = int(next() % uint32_t(digits + 1));
        std::string number = (next() % 4 == 0) ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                number += '.';
            number += char('0' + next() % 10);
        }
        if (next() % 3 == 0)
            number += "e" + std::to_string(int(next() % 25) - 12);
        std::snprintf(text, sizeof text, "%s", number.c_str());
        float expected = 0, value = 0;
        std::sscanf(text, "%f", &expected);
        lut::scanFloat(text, &value);
        if (bits(value) != bits(expected) && ++mismatches <= 5)
            ADD_FAILURE() << text << ": " << value << " != " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// Switches the numeric locale to one with a decimal comma (built by the test
// build into ZEFA_TEST_LOCALE_DIR) for the life of the object.
class CommaLocale {
public:
    CommaLocale()
    {
        m_saved = std::setlocale(LC_NUMERIC, nullptr);
        ::setenv("LOCPATH", ZEFA_TEST_LOCALE_DIR, 1);
        m_active = std::setlocale(LC_NUMERIC, "decimalcomma") != nullptr;
        ::unsetenv("LOCPATH");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool isActive() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

TEST(NumberReader, ReadsTheSameUnderADecimalCommaLocale)
{
    luttest::TempFolder folder;
    const std::string cube = folder.write("half.cube",
        "LUT_3D_SIZE 2\n"
        "DOMAIN_MAX 2.0 2.0 2.0\n"
        "0.5 0.25 0.125\n"
        "0.123456789 1.00000000001 1\n"
        "1 1 1\n1 1 1\n"
        "1 1 1\n1 1 1\n1 1 1\n1 1 1\n");
    CommaLocale comma;
    ASSERT_TRUE(comma.isActive());
    // The locale is really in force: the C library now stops at the dot.
    float libraryValue = -1.0f;
    std::sscanf("0.5", "%f", &libraryValue);
    ASSERT_EQ(libraryValue, 0.0f);

    float value = -1.0f;
    lut::scanFloat("0.5", &value);
    EXPECT_EQ(value, 0.5f);
    float three[3];
    EXPECT_EQ(lut::scanFloats("1,5 2 3", three, 3), 1);
    EXPECT_EQ(three[0], 1.0f);
    EXPECT_EQ(lut::scanFloats("1e-3 0x1p-2 -2.5", three, 3), 3);
    EXPECT_EQ(three[0], 1e-3f);
    EXPECT_EQ(three[1], 0.25f);
    EXPECT_EQ(three[2], -2.5f);
    // A decimal point on the full path: more digits than the one-pass reading
    // takes, an exponent after a point, a hexadecimal fraction. A conversion
    // that follows the locale stops at each point.
    EXPECT_EQ(lut::scanFloats("0.123456789 -1.5e-3 0x1.8p1", three, 3), 3);
    EXPECT_EQ(three[0], 0.123456789f);
    EXPECT_EQ(three[1], -1.5e-3f);
    EXPECT_EQ(three[2], 3.0f);

    const Lut3dPtr lut(readLutCube(cube.c_str()));
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->table[0][0][0][0], 1.0f);
    EXPECT_EQ(lut->table[0][0][0][1], 0.5f);
    EXPECT_EQ(lut->table[0][0][0][2], 0.25f);
    // The second row, read on the full path (scaled by DOMAIN_MAX 2).
    EXPECT_EQ(lut->table[1][0][0][0], 0.123456789f * 2.0f);
    EXPECT_EQ(lut->table[1][0][0][1], 1.00000000001f * 2.0f);
}

} // namespace
