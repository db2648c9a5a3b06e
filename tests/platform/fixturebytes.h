// Little helpers for archive fixtures built byte by byte.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace archivetest {

// CRC-32 as zip, rar and 7z use it (polynomial 0xEDB88320).
inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends `value` little-endian in sizeof(T) bytes.
template <typename T>
void putLittle(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace archivetest
