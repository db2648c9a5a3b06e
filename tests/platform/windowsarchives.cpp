#include "windowsarchives.h"

#include "fixturebytes.h"
#include "rarfixture.h"

#include <QString>

namespace archivetest {

namespace {

constexpr quint32 kReadOnlyAttribute = 0x01;
constexpr quint32 kDirectoryAttribute = 0x10;
constexpr quint32 kArchiveAttribute = 0x20;
constexpr quint16 kDosTime = 12u << 11;                           // 12:00
constexpr quint16 kDosDate = (44u << 9) | (1u << 5) | 2u;         // 2024-01-02

quint32 attributes(const WindowsEntry &e)
{
    return (e.folder ? kDirectoryAttribute : kArchiveAttribute) | (e.readOnly ? kReadOnlyAttribute : 0);
}

QByteArray zip(const QList<WindowsEntry> &entries)
{
    QByteArray out;
    QByteArray directory;
    for (const WindowsEntry &e : entries) {
        const QByteArray name = e.folder ? e.name + '/' : e.name;
        const QByteArray data = e.folder ? QByteArray() : e.data;
        const quint32 offset = static_cast<quint32>(out.size());
        // Both headers share: needed version 2.0, no flags, stored, time,
        // date, CRC, sizes, name length, no extra field.
        QByteArray common;
        putLittle<quint16>(common, 20);
        putLittle<quint16>(common, 0);
        putLittle<quint16>(common, 0);
        putLittle<quint16>(common, kDosTime);
        putLittle<quint16>(common, kDosDate);
        putLittle<quint32>(common, crc32(data));
        putLittle<quint32>(common, static_cast<quint32>(data.size()));
        putLittle<quint32>(common, static_cast<quint32>(data.size()));
        putLittle<quint16>(common, static_cast<quint16>(name.size()));
        putLittle<quint16>(common, 0);

        putLittle<quint32>(out, 0x04034b50);
        out += common + name + data;

        putLittle<quint32>(directory, 0x02014b50);
        putLittle<quint16>(directory, 20);  // made by: FAT (0) in the high byte, version 2.0
        directory += common;
        putLittle<quint16>(directory, 0);   // no comment
        putLittle<quint16>(directory, 0);   // disk
        putLittle<quint16>(directory, 0);   // internal attributes
        putLittle<quint32>(directory, attributes(e));
        putLittle<quint32>(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    putLittle<quint32>(out, 0x06054b50);
    putLittle<quint16>(out, 0);
    putLittle<quint16>(out, 0);
    putLittle<quint16>(out, static_cast<quint16>(entries.size()));
    putLittle<quint16>(out, static_cast<quint16>(entries.size()));
    putLittle<quint32>(out, static_cast<quint32>(directory.size()));
    putLittle<quint32>(out, directoryOffset);
    putLittle<quint16>(out, 0);
    return out;
}

// One folder with the Copy coder holds the files' bytes one after another;
// folders are entries without a stream.
QByteArray sevenZip(const QList<WindowsEntry> &entries)
{
    using namespace sevenzipid;
    QByteArray packed;
    QList<QByteArray> streams;
    QByteArray emptyStreams((entries.size() + 7) / 8, '\0');
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].folder) {
            emptyStreams[i / 8] = static_cast<char>(emptyStreams[i / 8] | (0x80 >> (i % 8)));
            continue;
        }
        streams << entries[i].data;
        packed += entries[i].data;
    }

    QByteArray h;
    putSevenZipOnePackedStreamAndFolder(h, static_cast<quint64>(packed.size()));
    putSevenZipNumber(h, 1);  // one coder
    h.append('\x01');         // id size 1, simple, no properties
    h.append('\x00');         // Copy
    h.append(kCodersUnPackSize);
    putSevenZipNumber(h, static_cast<quint64>(packed.size()));
    h.append(kEnd);
    h.append(kSubStreamsInfo);
    h.append(kNumUnPackStream);
    putSevenZipNumber(h, static_cast<quint64>(streams.size()));
    if (streams.size() > 1) {
        h.append(kSize);
        for (int i = 0; i + 1 < streams.size(); ++i)
            putSevenZipNumber(h, static_cast<quint64>(streams[i].size()));
    }
    h.append(kCrc);
    h.append('\x01');  // all defined
    for (const QByteArray &s : qAsConst(streams))
        putLittle<quint32>(h, crc32(s));
    h.append(kEnd);
    h.append(kEnd);  // main streams

    h.append(kFilesInfo);
    putSevenZipNumber(h, static_cast<quint64>(entries.size()));
    if (streams.size() < entries.size()) {
        h.append(kEmptyStream);
        putSevenZipNumber(h, static_cast<quint64>(emptyStreams.size()));
        h.append(emptyStreams);
    }
    QByteArray names(1, '\0');  // not external
    for (const WindowsEntry &e : entries)
        names += sevenZipName(QString::fromUtf8(e.name));
    h.append(kName);
    putSevenZipNumber(h, static_cast<quint64>(names.size()));
    h.append(names);
    h.append(kAttributes);
    putSevenZipNumber(h, static_cast<quint64>(2 + 4 * entries.size()));
    h.append('\x01');  // all defined
    h.append('\0');    // not external
    for (const WindowsEntry &e : entries)
        putLittle<quint32>(h, attributes(e));  // no Unix extension (0x8000), no mode above
    h.append(kEnd);  // files
    h.append(kEnd);  // header

    return sevenZipArchive(packed, h);
}

QByteArray rar(const QList<WindowsEntry> &entries)
{
    QList<RarEntry> rarEntries;
    for (const WindowsEntry &e : entries)
        rarEntries << RarEntry{e.name, e.folder ? QByteArray() : e.data, e.folder, e.readOnly ? 0444u : 0644u, true};
    return storedRar(rarEntries);
}

} // namespace

QByteArray windowsArchive(WindowsFormat format, const QList<WindowsEntry> &entries)
{
    switch (format) {
    case WindowsFormat::Zip:
        return zip(entries);
    case WindowsFormat::SevenZip:
        return sevenZip(entries);
    case WindowsFormat::Rar:
        return rar(entries);
    }
    return QByteArray();
}

const char *windowsFormatName(WindowsFormat format)
{
    switch (format) {
    case WindowsFormat::Zip:
        return "zip";
    case WindowsFormat::SevenZip:
        return "7z";
    case WindowsFormat::Rar:
        return "rar";
    }
    return "";
}

} // namespace archivetest
