// Little helpers for archive fixtures built byte by byte.
#pragma once

#include <QByteArray>
#include <QString>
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

// Property and section ids of the 7z header.
namespace sevenzipid {
enum : char {
    kEnd = 0x00, kHeader = 0x01, kMainStreamsInfo = 0x04, kFilesInfo = 0x05, kPackInfo = 0x06,
    kUnPackInfo = 0x07, kSubStreamsInfo = 0x08, kSize = 0x09, kCrc = 0x0A, kFolder = 0x0B,
    kCodersUnPackSize = 0x0C, kNumUnPackStream = 0x0D, kEmptyStream = 0x0E, kName = 0x11,
    kAttributes = 0x15,
};
} // namespace sevenzipid

// 7z's variable-length number: the leading one bits of the first byte count
// the bytes that follow, little-endian.
inline void putSevenZipNumber(QByteArray &out, quint64 value)
{
    quint8 first = 0;
    quint8 mask = 0x80;
    int extra = 0;
    for (; extra < 8; ++extra) {
        if (value < (quint64(1) << (7 * (extra + 1)))) {
            first |= static_cast<quint8>(value >> (8 * extra));
            break;
        }
        first |= mask;
        mask >>= 1;
    }
    out.append(static_cast<char>(first));
    for (int i = 0; i < extra; ++i, value >>= 8)
        out.append(static_cast<char>(value & 0xFF));
}

// A name as 7z stores it: UTF-16LE with its terminator.
inline QByteArray sevenZipName(const QString &name)
{
    QByteArray out;
    for (const QChar c : name)
        putLittle<quint16>(out, c.unicode());
    putLittle<quint16>(out, 0);
    return out;
}

// The opening of a 7z header whose data is one packed stream of
// `packedSize` bytes at the start, and of its one folder: up to the folder's
// coder count, which the caller writes next.
inline void putSevenZipOnePackedStreamAndFolder(QByteArray &h, quint64 packedSize)
{
    using namespace sevenzipid;
    h.append(kHeader);
    h.append(kMainStreamsInfo);
    h.append(kPackInfo);
    putSevenZipNumber(h, 0);  // pack position
    putSevenZipNumber(h, 1);  // one packed stream
    h.append(kSize);
    putSevenZipNumber(h, packedSize);
    h.append(kEnd);
    h.append(kUnPackInfo);
    h.append(kFolder);
    putSevenZipNumber(h, 1);  // one folder
    h.append('\0');           // not external
}

// A whole 7z archive: the signature header, the packed streams and the
// header after them.
inline QByteArray sevenZipArchive(const QByteArray &packed, const QByteArray &header)
{
    QByteArray start;
    putLittle<quint64>(start, static_cast<quint64>(packed.size()));  // the header follows the packed stream
    putLittle<quint64>(start, static_cast<quint64>(header.size()));
    putLittle<quint32>(start, crc32(header));
    QByteArray signature = QByteArray::fromHex("377abcaf271c0004");
    putLittle<quint32>(signature, crc32(start));
    return signature + start + packed + header;
}

} // namespace archivetest
