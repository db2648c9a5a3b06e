// A file that is written piece by piece (a download) or in one go (see
// platform/atomicfile.h) and takes the place of its destination only once it
// is whole: readers see the old content or the new one, never a mixture or a
// short file.
//
//     platform::PartFile file(destination);
//     bool ok = file.open();
//     while (ok && more())
//         ok = file.write(data, size);
//     ok = ok && file.commit();       // otherwise the pieces are removed
//     if (!ok)
//         report(file.errorString());
//
// open() makes a temporary file of a fresh hidden name in the destination's
// folder (".<name>.<random>.part", the destination's name cut short where
// the whole would be too long), with O_EXCL and O_NOFOLLOW: it is never a
// file that was there before, nor a link. The folder is held open from then
// on, so the file lands in the folder it was started in. A new file gets
// 0666 less the umask; with Permissions::OfReplacedFile, a regular file
// standing at the destination when open() runs hands its permission bits on.
// commit() puts the bytes on the disk and renames the file over the
// destination: whatever stood there, a link included, is replaced (a link's
// target is never written to), and a folder standing there makes the commit
// fail. The folder is then synced too, so the new name itself is on the disk.
//
// On every failure, and when the object goes without a commit, the temporary
// file is removed, and only while it is still the file this object made (the
// same device and inode): nothing partial is left, and nothing else is removed.
//
// Thread: an object is used by one thread at a time; objects are independent.
#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <sys/types.h>

namespace platform {

class PartFile
{
public:
    // The permission bits the new file gets.
    enum class Permissions {
        Default,        // 0666 less the umask
        OfReplacedFile, // those of a regular file it replaces, else Default
    };

    explicit PartFile(const QString &destination, Permissions permissions = Permissions::Default);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Creates the temporary file; false when the folder cannot be opened or
    // the file cannot be made there. Once anything has failed, open() and
    // commit() fail too: a file is never begun again.
    bool open();
    bool isOpen() const { return m_fd.isValid(); }
    // Appends `size` bytes; false (and the file removed) when they cannot all
    // be written, as on a full disk.
    bool write(const char *data, size_t size);
    // Opens the file first when no byte came (an empty file), writes it to
    // disk and renames it over the destination. False (and the file removed)
    // on any failure; the destination then stays as it was.
    bool commit();
    // Removes the temporary file, if it is still ours; the destination stays.
    void discard();

    // The path of the temporary file while there is one, else empty.
    QString temporaryPath() const;
    // What failed, on which file, and the system's reason; empty before a failure.
    QString errorString() const { return m_error; }
    // The system's error number of the failure (ENOSPC, EFBIG, EISDIR, ...).
    int systemError() const { return m_systemError; }

private:
    bool fail(const char *what, const QByteArray &name, int error);
    bool isStillOurs() const;

    QString m_destination;
    Permissions m_permissions;
    QByteArray m_folder;
    QByteArray m_name;
    QByteArray m_temporaryName; // empty while there is no temporary file
    UniqueFd m_folderFd;
    UniqueFd m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_failed = false;
    QString m_error;
    int m_systemError = 0;
};

} // namespace platform
