#include "lut/numberreader.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace lut {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char toLowerC(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

int digitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    return toLowerC(c) - 'a' + 10;
}

const char *skipSpaces(const char *p)
{
    while (isSpaceC(*p))
        ++p;
    return p;
}

locale_t cLocale()
{
    // Created once and never freed: strtof_l() needs a locale object, and the
    // "C" locale cannot fail to load.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// strtof() in the C locale on exactly the characters [begin, end), as scanf
// hands its collected characters over. False when it reads nothing.
bool convertWithLibrary(const char *begin, const char *end, float *value)
{
    char small[64];
    std::string large;
    const size_t length = size_t(end - begin);
    char *copy = small;
    if (length >= sizeof small) {
        large.assign(begin, length);
        copy = &large[0];
    } else {
        std::memcpy(small, begin, length);
        small[length] = '\0';
    }
    char *stop = nullptr;
    const float result = strtof_l(copy, &stop, cLocale());
    if (stop == copy)
        return false;
    *value = result;
    return true;
}

// Reads the digits of `base` at p (advancing p past them) as strtol() does:
// the value with its sign, saturated at LONG_MIN/LONG_MAX; 0 without digits.
long readDigits(const char *&p, int base, bool negative)
{
    const unsigned long ubase = static_cast<unsigned long>(base);
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1
                                         : static_cast<unsigned long>(LONG_MAX);
    unsigned long magnitude = 0;
    bool overflow = false;
    for (; isHexDigit(*p) && digitValue(*p) < base; ++p) {
        const unsigned long digit = static_cast<unsigned long>(digitValue(*p));
        if (overflow || magnitude > (limit - digit) / ubase)
            overflow = true;
        else
            magnitude = magnitude * ubase + digit;
    }
    if (overflow)
        return negative ? LONG_MIN : LONG_MAX;
    if (negative)
        return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
    return static_cast<long>(magnitude);
}

constexpr float kPowersOfTen[]
    = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The common case read in one pass: [sign] digits [. digits] followed by
// anything that cannot continue a number (not "e", "E", "x", "X"), with a
// mantissa of at most 2^24 and at most 10 decimals after trailing zeros go.
// A mantissa and a power of ten of at most 10^10 are both exact floats, so
// one IEEE division rounds correctly, as strtof() does. Returns the end of
// the number, or nullptr when the text needs the full rules.
const char *scanShortDecimal(const char *p, float *value)
{
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint64_t mantissa = 0;
    const char *digits = p;
    while (isDigit(*p))
        mantissa = mantissa * 10 + uint64_t(*p++ - '0');
    int count = int(p - digits);
    int decimals = 0;
    if (*p == '.') {
        const char *fraction = ++p;
        while (isDigit(*p))
            mantissa = mantissa * 10 + uint64_t(*p++ - '0');
        decimals = int(p - fraction);
        count += decimals;
    }
    // 19 digits cannot overflow 64 bits.
    if (count == 0 || count > 19)
        return nullptr;
    const char next = *p;
    if (next == 'e' || next == 'E' || next == 'x' || next == 'X')
        return nullptr;
    if (mantissa == 0) {
        *value = negative ? -0.0f : 0.0f;
        return p;
    }
    constexpr uint64_t kExactMantissa = uint64_t(1) << 24;
    if (mantissa > kExactMantissa || decimals > 10) {
        // Trailing zeros after the point ("0.50000000000") change nothing.
        while (decimals > 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --decimals;
        }
        if (mantissa > kExactMantissa || decimals > 10)
            return nullptr;
    }
    const float result = float(mantissa) / kPowersOfTen[decimals];
    *value = negative ? -result : result;
    return p;
}

// The characters scanf's "%f" collects, starting at a non-blank character.
// Returns the end of them, or nullptr when scanf reports a matching failure
// before converting.
const char *collectFloat(const char *start)
{
    const char *p = start;
    int signLength = 0;
    if (*p == '+' || *p == '-') {
        ++p;
        signLength = 1;
    }
    if (toLowerC(*p) == 'n') {
        if (toLowerC(p[1]) != 'a' || toLowerC(p[2]) != 'n')
            return nullptr;
        return p + 3;
    }
    if (toLowerC(*p) == 'i') {
        if (toLowerC(p[1]) != 'n' || toLowerC(p[2]) != 'f')
            return nullptr;
        p += 3;
        if (toLowerC(*p) != 'i')
            return p;
        // Past "inf" followed by "i", only the whole "infinity" matches.
        static const char kRest[] = "inity";
        for (const char *r = kRest; *r; ++r, ++p) {
            if (toLowerC(*p) != *r)
                return nullptr;
        }
        return p;
    }

    bool hex = false;
    bool gotDigit = false;
    char exponentChar = 'e';
    if (*p == '0') {
        ++p;
        if (toLowerC(*p) == 'x') {
            hex = true;
            exponentChar = 'p';
            ++p;
        } else {
            gotDigit = true;
        }
    }
    bool gotDot = false;
    bool gotExponent = false;
    for (;; ++p) {
        const char c = *p;
        if (isDigit(c)) {
            gotDigit = true;
        } else if (!gotExponent && hex && isHexDigit(c)) {
            gotDigit = true;
        } else if (gotExponent && toLowerC(p[-1]) == exponentChar && (c == '-' || c == '+')) {
            // the sign of the exponent
        } else if (gotDigit && !gotExponent && toLowerC(c) == exponentChar) {
            gotExponent = gotDot = true;
        } else if (!gotDot && c == '.') {
            gotDot = true;
        } else {
            break;
        }
    }
    const long length = long(p - start);
    if (length == signLength || (hex && length == signLength + 2))
        return nullptr;
    return p;
}

} // namespace

const char *scanFloat(const char *text, float *value, bool *atEnd)
{
    const char *start = skipSpaces(text);
    if (atEnd)
        *atEnd = *start == '\0';
    if (*start == '\0')
        return nullptr;
    if (const char *end = scanShortDecimal(start, value))
        return end;
    const char *end = collectFloat(start);
    if (!end)
        return nullptr;
    return convertWithLibrary(start, end, value) ? end : nullptr;
}

int scanFloats(const char *text, float *values, int count)
{
    const char *p = text;
    for (int i = 0; i < count; ++i) {
        bool atEnd = false;
        p = scanFloat(p, &values[i], &atEnd);
        if (!p)
            return (i == 0 && atEnd) ? -1 : i;
    }
    return count;
}

int scanInts(const char *text, int *values, int count)
{
    const char *p = text;
    for (int i = 0; i < count; ++i) {
        p = skipSpaces(p);
        if (*p == '\0')
            return i == 0 ? -1 : i;
        // "%d" collects [sign] decimal digits, converts them as strtol() does
        // in base 10 and narrows the long to int.
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        if (!isDigit(*p))
            return i;
        values[i] = static_cast<int>(readDigits(p, 10, negative));
    }
    return count;
}

long readLong(const char *text, const char **end)
{
    const char *p = skipSpaces(text);
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int base = 10;
    if (p[0] == '0' && toLowerC(p[1]) == 'x' && isHexDigit(p[2])) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    const char *digits = p;
    const long value = readDigits(p, base, negative);
    if (end)
        *end = p == digits ? text : p;
    return value;
}

} // namespace lut
