/*
 * Builds the stored RAR byte stream laid out in the header comment. head() writes the marker and
 * the archive header. fileBlock() turns an entry into a file header through block(), which fills
 * in the size field and puts the 16-bit CRC in front. storedRar() appends each entry's bytes after
 * its header and closes with the end block. storedRarDataOffset() rebuilds the same headers only
 * to count their bytes, so it must walk the same sequence as storedRar().
 */
#include "rarfixture.h"

#include "fixturebytes.h"

namespace archivetest {

namespace {

constexpr char kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr quint8 kArchiveHeader = 0x73;
constexpr quint8 kFileHeader = 0x74;
constexpr quint8 kEndOfArchive = 0x7B;
constexpr quint16 kLongBlock = 0x8000;      // a data area follows the header
constexpr quint16 kFolder = 0x00E0;         // the dictionary bits all set
constexpr quint16 kEndFlags = 0x4000;
constexpr quint8 kHostUnix = 3;
constexpr quint8 kHostWindows = 2;
constexpr quint32 kReadOnlyAttribute = 0x01;
constexpr quint32 kDirectoryAttribute = 0x10;
constexpr quint32 kArchiveAttribute = 0x20;
constexpr quint8 kVersion = 29;             // needed to extract: 2.9
constexpr quint8 kStored = 0x30;
constexpr quint32 kDosTime = (44u << 25) | (1u << 21) | (2u << 16) | (12u << 11);  // 2024-01-02 12:00

// A block: its CRC, then `body` (type, flags, size and the rest), whose size
// field (bytes 3 and 4 of the block) is filled in here.
QByteArray block(quint8 type, quint16 flags, const QByteArray &rest)
{
    QByteArray body;
    body.append(static_cast<char>(type));
    putLittle<quint16>(body, flags);
    // The size counts the whole header: 2 CRC bytes, 1 type byte, 2 flag bytes, 2 size bytes and
    // the rest; the archive header's six-byte rest gives 13.
    putLittle<quint16>(body, static_cast<quint16>(2 + 1 + 2 + 2 + rest.size()));
    body.append(rest);
    QByteArray out;
    // The CRC covers everything after itself, so it is computed on the finished body and only then
    // put in front.
    putLittle<quint16>(out, static_cast<quint16>(crc32(body) & 0xFFFF));
    return out + body;
}

QByteArray fileBlock(const RarEntry &e)
{
    QByteArray rest;
    // Entries are stored without compression, so the packed and unpacked sizes are both the data's
    // length.
    putLittle<quint32>(rest, static_cast<quint32>(e.data.size()));  // packed size
    putLittle<quint32>(rest, static_cast<quint32>(e.data.size()));  // unpacked size
    rest.append(static_cast<char>(e.windows ? kHostWindows : kHostUnix));
    putLittle<quint32>(rest, crc32(e.data));
    putLittle<quint32>(rest, kDosTime);
    rest.append(static_cast<char>(kVersion));
    rest.append(static_cast<char>(kStored));
    putLittle<quint16>(rest, static_cast<quint16>(e.name.size()));
    if (e.windows)
        putLittle<quint32>(rest, (e.folder ? kDirectoryAttribute : kArchiveAttribute) |
                                     ((e.unixMode & 0222) ? 0 : kReadOnlyAttribute));
    else
        putLittle<quint32>(rest, (e.folder ? 0040000u : 0100000u) | (e.unixMode & 07777));
    rest.append(e.name);
    return block(kFileHeader, kLongBlock | (e.folder ? kFolder : 0), rest);
}

QByteArray head()
{
    return QByteArray(kMarker, sizeof kMarker) + block(kArchiveHeader, 0, QByteArray(6, '\0'));
}

} // namespace

QByteArray storedRar(const QList<RarEntry> &entries)
{
    QByteArray out = head();
    for (const RarEntry &e : entries)
        out += fileBlock(e) + e.data;
    return out + block(kEndOfArchive, kEndFlags, {});
}

int storedRarDataOffset(const QList<RarEntry> &entries, int index)
{
    int offset = head().size();
    for (int i = 0; i < index; ++i)
        offset += fileBlock(entries[i]).size() + entries[i].data.size();
    // Adds the entry's own header, since its data starts right after it; index must be a valid
    // position in entries.
    return offset + fileBlock(entries[index]).size();
}

} // namespace archivetest
