#include "sevenzipfixture.h"

#include "archivefixtures.h"
#include "fixturebytes.h"

#include <QList>
#include <QString>

namespace archivetest {

namespace {

using namespace sevenzipid;

constexpr quint32 kUnixExtension = 0x8000;  // the high 16 bits of the attributes hold a Unix mode
constexpr quint32 kDirectoryAttribute = 0x10;

// Program bytes: no E8/E9 bytes but the planted calls, each far from the next.
QByteArray programBytes()
{
    QByteArray bytes = noise(90000, 31);
    for (char &c : bytes) {
        if ((static_cast<quint8>(c) & 0xFE) == 0xE8)
            c = 0x11;
    }
    for (int at = 100, n = 0; at + 5 < bytes.size() - 8; at += 997, ++n) {
        bytes[at] = static_cast<char>(0xE8);
        const quint32 relative = 0x1000 + static_cast<quint32>(n) * 16;  // a near call forward
        for (int k = 0; k < 4; ++k)
            bytes[at + 1 + k] = static_cast<char>((relative >> (8 * k)) & 0xFF);
    }
    return bytes;
}

// The x86 BCJ encoding of `plain` (stream position 0): each planted call's
// operand becomes the absolute address operand + (position + 5). With the
// calls far apart and small operands this is the whole of the filter.
QByteArray bcjEncode(QByteArray plain)
{
    for (int at = 0; at + 5 <= plain.size() - 4; ++at) {
        if ((static_cast<quint8>(plain[at]) & 0xFE) != 0xE8)
            continue;
        quint32 operand = 0;
        for (int k = 0; k < 4; ++k)
            operand |= static_cast<quint32>(static_cast<quint8>(plain[at + 1 + k])) << (8 * k);
        const quint32 absolute = operand + static_cast<quint32>(at + 5);
        for (int k = 0; k < 3; ++k)
            plain[at + 1 + k] = static_cast<char>((absolute >> (8 * k)) & 0xFF);
        plain[at + 4] = static_cast<char>(0 - ((absolute >> 24) & 1));
        at += 4;
    }
    return plain;
}

// LZMA2 of uncompressed chunks: control 1 (dictionary reset) for the first,
// 2 for the others, the size less one big-endian, the bytes; then 0.
QByteArray lzma2Stored(const QByteArray &data)
{
    QByteArray out;
    for (int at = 0; at < data.size(); at += 65536) {
        const int n = std::min(65536, data.size() - at);
        out.append(at == 0 ? '\x01' : '\x02');
        out.append(static_cast<char>(((n - 1) >> 8) & 0xFF));
        out.append(static_cast<char>((n - 1) & 0xFF));
        out.append(data.mid(at, n));
    }
    out.append('\0');
    return out;
}

} // namespace

BcjSevenZip bcjSevenZip()
{
    BcjSevenZip result;
    result.program = programBytes();
    result.readme = "Runs the tool.\n";
    const QByteArray plain = result.program + result.readme;
    const QByteArray packed = lzma2Stored(bcjEncode(plain));

    QByteArray h;
    putSevenZipOnePackedStreamAndFolder(h, static_cast<quint64>(packed.size()));
    putSevenZipNumber(h, 2);  // coders: LZMA2, then BCJ on its output
    h.append(static_cast<char>(0x21));  // id size 1, with properties
    h.append(static_cast<char>(0x21));  // LZMA2
    putSevenZipNumber(h, 1);
    h.append(static_cast<char>(16));     // dictionary 1 MiB
    h.append(static_cast<char>(0x04));  // id size 4, simple coder
    h.append(QByteArray::fromHex("03030103"));  // x86 BCJ
    // The one bind pair (their count is implied): BCJ's input (in 1) takes
    // LZMA2's output (out 0); the packed stream feeds in 0, implied too.
    putSevenZipNumber(h, 1);
    putSevenZipNumber(h, 0);
    h.append(kCodersUnPackSize);
    putSevenZipNumber(h, static_cast<quint64>(plain.size()));  // LZMA2 out
    putSevenZipNumber(h, static_cast<quint64>(plain.size()));  // BCJ out
    h.append(kEnd);

    h.append(kSubStreamsInfo);
    h.append(kNumUnPackStream);
    putSevenZipNumber(h, 2);
    h.append(kSize);
    putSevenZipNumber(h, static_cast<quint64>(result.program.size()));
    h.append(kCrc);
    h.append('\x01');  // all defined
    putLittle<quint32>(h, crc32(result.program));
    putLittle<quint32>(h, crc32(result.readme));
    h.append(kEnd);
    h.append(kEnd);  // main streams

    const QList<QString> names = {"bin", "bin/tool", "bin/readme.txt"};
    const quint32 attributes[] = {
        kDirectoryAttribute | kUnixExtension | (0040755u << 16),
        kUnixExtension | (0100755u << 16),
        kUnixExtension | (0100644u << 16),
    };
    h.append(kFilesInfo);
    putSevenZipNumber(h, static_cast<quint64>(names.size()));
    h.append(kEmptyStream);
    putSevenZipNumber(h, 1);
    h.append(static_cast<char>(0x80));  // the first entry, the folder, has no data
    QByteArray nameBytes(1, '\0');      // not external
    for (const QString &name : names)
        nameBytes += sevenZipName(name);
    h.append(kName);
    putSevenZipNumber(h, static_cast<quint64>(nameBytes.size()));
    h.append(nameBytes);
    h.append(kAttributes);
    putSevenZipNumber(h, 2 + 4 * 3);
    h.append('\x01');  // all defined
    h.append('\0');    // not external
    for (const quint32 a : attributes)
        putLittle<quint32>(h, a);
    h.append(kEnd);  // files
    h.append(kEnd);  // header

    result.archive = sevenZipArchive(packed, h);
    return result;
}

} // namespace archivetest
