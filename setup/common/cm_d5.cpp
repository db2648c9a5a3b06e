#include "setup/common/cm_d5.h"

#include <algorithm>
#include <cstring>

namespace {

inline quint32 rotl(quint32 x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// Per-step additive constants (floor(abs(sin(i + 1)) * 2^32)) and shifts.
constexpr quint32 kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

} // namespace

Cm_d5::Cm_d5()
    : m_buffer{}, m_bufferedCount(0), m_totalCount(0), m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}
{
}

void Cm_d5::Update(const void *bytes, quint32 length)
{
    const auto *in = static_cast<const quint8 *>(bytes);
    const quint32 take = std::min(length, 64 - m_bufferedCount);
    std::memcpy(m_buffer + m_bufferedCount, in, take);
    m_bufferedCount += take;
    m_totalCount += take;
    if (m_bufferedCount < 64)
        return;
    Transform();
    in += take;
    length -= take;
    for (; length >= 64; in += 64, length -= 64) {
        std::memcpy(m_buffer, in, 64);
        Transform();
        m_totalCount += 64;
    }
    std::memcpy(m_buffer, in, length);
    m_bufferedCount = length;
    m_totalCount += length;
}

void Cm_d5::Transform()
{
    quint32 x[16];
    for (int i = 0; i < 16; ++i) {
        const quint8 *p = m_buffer + 4 * i;
        x[i] = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    quint32 a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        quint32 f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        const quint32 next = b + rotl(a + f + kT[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Cm_d5::Finish()
{
    m_buffer[m_bufferedCount] = 0x80;
    if (m_bufferedCount >= 56) {
        std::memset(m_buffer + m_bufferedCount + 1, 0, 63 - m_bufferedCount);
        Transform();
        std::memset(m_buffer, 0, 56);
    } else {
        std::memset(m_buffer + m_bufferedCount + 1, 0, 55 - m_bufferedCount);
    }
    const quint32 low = m_totalCount * 8;
    const quint32 high = m_totalCount >> 29;
    for (int i = 0; i < 4; ++i) {
        m_buffer[56 + i] = quint8(low >> (8 * i));
        m_buffer[60 + i] = quint8(high >> (8 * i));
    }
    Transform();
    for (quint32 word : m_state) {
        for (int i = 0; i < 4; ++i)
            m_hex += QStringLiteral("%1").arg(quint8(word >> (8 * i)), 2, 16, QLatin1Char('0')).toUpper();
    }
}
