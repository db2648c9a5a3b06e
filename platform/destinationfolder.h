// The folder an archive is unpacked into, written only through descriptors
// of folders inside it: every path is walked one part at a time without
// following symbolic links, so nothing is ever written outside it, whatever
// links it holds or an archive makes.
//
// Paths are lists of plain parts (see splitEntryName()); the caller checks
// them. Failures throw DestinationFolder::Failure naming the path and the
// system's reason. One object belongs to one thread; several objects may
// write into the same folder at once.
#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <time.h>

namespace platform {

class DestinationFolder
{
public:
    struct Failure
    {
        enum class Kind { Refused, WriteFailed, DiskFull };
        Kind kind;
        QString reason;
    };

    // A file being written under a hidden temporary name beside its place.
    // It is removed unless commit() puts it into place.
    class PendingFile
    {
    public:
        PendingFile(PendingFile &&) = default;
        ~PendingFile();
        // Writes `size` bytes at `offset` (archives may leave holes).
        void write(const void *data, size_t size, qint64 offset);
        // Gives the file `size` bytes when that is more than was written
        // (a hole at the end), its mode and time, syncs it when the folder
        // syncs, and renames it over its name. `mtime` null: now.
        void commit(qint64 size, mode_t mode, const timespec *mtime);

    private:
        friend class DestinationFolder;
        PendingFile(DestinationFolder *folder, UniqueFd parent, QByteArray relativeParent, QByteArray name,
                    QByteArray temporaryName, UniqueFd file);

        DestinationFolder *m_folder;
        UniqueFd m_parent;
        QByteArray m_relativeParent;
        QByteArray m_name;
        QByteArray m_temporaryName;
        UniqueFd m_file;
        qint64 m_end = 0;
        bool m_committed = false;
    };

    // Told of each name put into place inside: every file and link, and
    // every folder made (not one that stood there already); its path
    // relative to the destination, "/"-separated, and whether it is a
    // folder.
    using Landed = std::function<void(const QString &path, bool folder)>;

    // Opens `path`, making it and its parents when missing (the path itself
    // may pass through links: the caller chose it). `sync`: files and
    // folders are synced before they count as written. `replaceOtherKinds`:
    // what stands inside where a file, link or folder goes and is of another
    // kind is removed first (see the methods below); otherwise it fails.
    // `landed` (may be null) is called on the writing thread.
    DestinationFolder(const QString &path, bool sync, bool replaceOtherKinds = false, Landed landed = {});

    QString path() const { return m_path; }

    // Makes the folder `parts` (and its parents) when missing; a new folder
    // gets `mode` plus the owner's rights, less the umask. When replacing,
    // a file or link standing at any of these names is removed (a link as a
    // link) and a folder made in its place.
    void makeFolder(const QList<QByteArray> &parts, mode_t mode);

    // Starts the file `parts`; its parents are made when missing. When
    // replacing, a folder standing at its name is removed with everything
    // in it as the file is put into place.
    PendingFile createFile(const QList<QByteArray> &parts);

    // Makes `parts` a symbolic link to `target` (checked by the caller),
    // replacing a file or link of that name (and, when replacing, a folder).
    void makeSymlink(const QList<QByteArray> &parts, const QByteArray &target);

    // Makes `parts` a hard link to the existing plain file `targetParts`;
    // any other kind of target is refused.
    void makeHardLink(const QList<QByteArray> &parts, const QList<QByteArray> &targetParts);

    // Syncs every folder that got a new name, when the folder syncs.
    void syncFolders();

    // For tests: a probe called on the writing thread just before makeFolder()
    // makes a folder and before each block of a file's data is written, so a
    // test can act at a known point of an extraction and count what is
    // written after it. Several threads may call it at once; install it while
    // no extraction runs. An empty probe (the default) is none. Returns the
    // probe installed before.
    enum class Write { Folder, Block };
    using WriteProbe = std::function<void(Write)>;
    static WriteProbe setWriteProbe(WriteProbe probe);

private:
    // The folder holding the last part of `parts`, walked (and made, when
    // `create`) from the destination; its path relative to it in `relative`.
    UniqueFd openParent(const QList<QByteArray> &parts, bool create, QByteArray *relative);
    UniqueFd walk(const QList<QByteArray> &parts, int count, bool create, mode_t lastMode);
    QByteArray nextTemporaryName();
    void placeLink(const UniqueFd &parent, const QByteArray &relative, const QByteArray &temporaryName,
                   const QByteArray &name);
    // Renames `temporaryName` over `name` in `parent`; when replacing, a
    // folder standing at `name` is removed first. False with errno set.
    bool putIntoPlace(const UniqueFd &parent, const QByteArray &temporaryName, const QByteArray &name);
    void tell(const QByteArray &relative, bool folder) const;
    [[noreturn]] void fail(int error, const QString &what, const QByteArray &relative) const;
    [[noreturn]] static void failWith(int error, const QString &message);

    QString m_path;
    bool m_sync;
    bool m_replaceOtherKinds;
    Landed m_landed;
    UniqueFd m_root;
    QSet<QByteArray> m_changedFolders;
};

} // namespace platform
