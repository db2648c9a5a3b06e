// RAR archives (version 4 layout) built byte by byte, entries stored without
// compression: nothing here writes rar, so the tests make their own.
//
// Layout: the marker block "Rar!\x1A\x07\x00", the archive header, one file
// header per entry followed by its bytes, the end-of-archive block. Each
// header starts with the low 16 bits of the CRC-32 of the rest of it; each
// file header carries the CRC-32 of the file's bytes.
#pragma once

#include <QByteArray>
#include <QList>

namespace archivetest {

struct RarEntry
{
    QByteArray name;       // stored as given ("/" or "\" as the maker chose)
    QByteArray data;       // a file's bytes
    bool folder = false;
    quint32 unixMode = 0;  // permission bits; the kind comes from `folder`
    // Made on Windows: the header names Windows as the system and carries
    // its attributes (folder, read-only when unixMode has no write bit)
    // instead of a Unix mode.
    bool windows = false;
};

QByteArray storedRar(const QList<RarEntry> &entries);

// The offset of the first byte of entry `index`'s data in storedRar(entries).
int storedRarDataOffset(const QList<RarEntry> &entries, int index);

} // namespace archivetest
