// Archives as tools on Windows make them: no Unix modes, only Windows'
// attributes (folder, read-only). Built byte by byte with the entries
// stored: our writer (libarchive's) always records Unix modes.
#pragma once

#include <QByteArray>
#include <QList>

namespace archivetest {

struct WindowsEntry
{
    QByteArray name;  // "/"-separated; a folder's without the trailing "/"
    QByteArray data;  // a file's bytes (not empty)
    bool folder = false;
    bool readOnly = false;
};

enum class WindowsFormat { Zip, SevenZip, Rar };

// A zip whose entries name FAT as the system they were made on ("version
// made by" 0), a 7z whose attributes lack the Unix extension, or a rar 4
// made on Windows.
QByteArray windowsArchive(WindowsFormat format, const QList<WindowsEntry> &entries);

// A short name for test output ("zip", "7z", "rar").
const char *windowsFormatName(WindowsFormat format);

} // namespace archivetest
