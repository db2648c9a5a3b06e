// Writing an archive: from a folder tree (the installer's payload) or entry
// by entry (the LUT pack, test fixtures).
//
// Usage
//   platform::ArchiveWriter writer(platform::ArchiveWriter::Format::SevenZip);
//   if (!writer.open(outPath) || !writer.addTree(stagingFolder) || !writer.close())
//       qWarning() << writer.errorString();
//
// Entries are written as given, in the order given: the writer does not judge
// names or kinds (tests write hostile archives with it); ArchiveExtractor is
// what refuses them. Owners are never stored.
//
// The archive is written to a hidden temporary file beside `path` and renamed
// into place by a successful close(), so a failed or abandoned writer never
// leaves a short archive under the real name; the temporary file is removed
// when the writer goes without a successful close().
//
// Thread: one object belongs to one thread. Nothing throws; a failing call
// returns false, sets errorString() (the archive, the entry and libarchive's
// or the system's reason), and every later call fails too.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/stat.h>

struct archive;
class QSaveFile;

namespace platform {

class ArchiveWriter
{
public:
    enum class Format {
        SevenZip,  // 7z, LZMA2
        Zip,       // files Deflate (stored at level 0), folders and links stored
        Tar,       // POSIX tar (pax where a name or value needs it)
        TarGzip,
        TarXz,
    };

    struct Entry
    {
        QString name;                 // "/"-separated, stored as UTF-8 exactly as given
        mode_t mode = S_IFREG | 0644; // the kind (S_IFREG, S_IFDIR, S_IFLNK, S_IFCHR, ...) and permission bits
        QByteArray data;              // a file's content, unless sourceFile is set
        QString sourceFile;           // a file whose content is streamed in instead
        QByteArray linkTarget;        // the target of a symbolic link
        QString hardLinkTarget;       // when set, the entry is a hard link to this earlier entry's name
        qint64 mtime = 0;             // modification time, seconds since 1970 UTC
    };

    // `level`: 0 to 9, or -1 for the format's default.
    explicit ArchiveWriter(Format format, int level = -1);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    bool open(const QString &path);
    bool add(const Entry &entry);

    // Adds `folder`'s content (not the folder itself) under `prefix` ("" or a
    // "/"-separated folder name), names sorted byte-wise, folders before
    // their content: folders, files and symbolic links with their permission
    // bits and modification times. Any other kind of file fails.
    bool addTree(const QString &folder, const QString &prefix = QString());

    // Finishes the archive and puts it in place.
    bool close();

    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString &what, const QString &reason);
    bool failArchive(const QString &what);
    bool addFolderContent(const QString &folder, const QString &prefix);
    bool writeData(const Entry &entry);

    Format m_format;
    int m_level;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<archive, int (*)(archive *)> m_archive;
    bool m_failed = false;
    QString m_errorString;
};

} // namespace platform
