#pragma once
// The record an update keeps in its staging folder while it moves the
// unpacked tree into the installation, so that a move-in cut short (the
// process killed, the power gone) can be undone later: at the updater's next
// start, or by the installer or the uninstaller (settleEndedUpdates).
//
//   MoveJournal journal;
//   journal.create(staging + "/journal", oldVersion, newVersion, &error);
//   journal.recordSwap(from, to) / journal.recordMove(from, to);  // before each rename
//   journal.recordDone();              // every rename made
//   ... DisplayVersion written ...
//   journal.recordVersionRecorded();
//
//   // later, in an abandoned staging folder:
//   if (auto found = MoveJournal::read(path + "/journal"))
//       if (!found->isVersionRecorded()) found->undo({path, installFolder}, &error);
//
// The file is text, one record a line, tab-separated fields, paths and
// versions percent-encoded:
//
//   ZEFA move-in journal 1
//   versions <old> <new>
//   swap <from's dev:ino> <to's dev:ino> <from> <to>    exchanged (RENAME_EXCHANGE)
//   move <from's dev:ino> <from> <to>                   renamed
//   done                                                every rename made
//   recorded                                            DisplayVersion written
//
// Each line is written whole by one write() and flushed to disk (fdatasync)
// before the rename it describes is made, so after a crash the journal names
// every rename that may have happened; the last one may or may not have.
// A torn last line (no line end) was never flushed and counts as unwritten.
// Whether a rename was made is told by what stands at its two places: the
// entry it moves keeps its device and inode numbers. undo() reverses, last
// first, exactly the renames that stand made, so running it again, or after
// the update's own putting back, changes nothing.
//
// Thread: any thread; one object is used by one thread at a time.

#include "platform/uniquefd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

class MoveJournal
{
public:
    // An entry as the file system knows it.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity &other) const { return device == other.device && inode == other.inode; }
        bool operator!=(const Identity &other) const { return !(*this == other); }
    };
    struct Rename
    {
        bool swap = false; // exchanged; else `from` renamed to `to`
        QString from;
        QString to;
        Identity moved;    // what stood at `from` before
        Identity replaced; // what stood at `to` before (swaps only)
    };

    MoveJournal() = default;
    MoveJournal(MoveJournal &&) = default;
    MoveJournal &operator=(MoveJournal &&) = default;

    // Starts the journal as the new file `path` for a move-in from
    // `oldVersion` to `newVersion`; synced with its folder.
    bool create(const QString &path, const QString &oldVersion, const QString &newVersion, QString *error);
    // Record a rename before it is made: the exchange of `from` and `to`,
    // or the renaming of `from` to `to` (nothing there). False with `error`
    // when the record cannot be written; the rename must not be made then.
    bool recordSwap(const QString &from, const QString &to, QString *error);
    bool recordMove(const QString &from, const QString &to, QString *error);
    bool recordDone(QString *error);
    bool recordVersionRecorded(QString *error);
    // Removes the file: there is nothing left to undo.
    void discard();

    // The journal in the file `path`; nothing when the file cannot be read
    // or is not a journal (a file with no whole line yet is an empty
    // journal: no rename was made).
    static std::optional<MoveJournal> read(const QString &path);

    QString oldVersion() const { return m_oldVersion; }
    QString newVersion() const { return m_newVersion; }
    QList<Rename> renames() const { return m_renames; }
    bool isDone() const { return m_done; }
    bool isVersionRecorded() const { return m_versionRecorded; }

    // Reverses the renames that stand made, last first, and syncs the
    // folders it renamed in (fsync), so that the putting back is on disk
    // before the journal may go. Every path must lie inside one of `within`
    // (folders compared by the file system), else nothing is moved. False
    // with `error` when something could not be put back or synced; the rest
    // still is.
    bool undo(const QStringList &within, QString *error) const;

private:
    bool append(const QByteArray &line, QString *error);

    QString m_path;
    platform::UniqueFd m_file;
    QString m_oldVersion;
    QString m_newVersion;
    QList<Rename> m_renames;
    bool m_done = false;
    bool m_versionRecorded = false;
};
