#pragma once
// Lays one folder tree over another by renaming, so that it can be undone.
//
//   TreeOverlay overlay(stagingTree, installFolder, stagingBackup);
//   if (!overlay.apply()) { ... overlay.errorString() ... }  // already undone
//   ...
//   if (later step failed) overlay.undo();
//
// Every entry of `source` ends up at the same relative place in `target`:
// folders that exist on both sides are merged; a file or link in `target`
// that an entry (a file or link) replaces is swapped with the entry in one
// atomic rename (RENAME_EXCHANGE), so its path never stands empty, not even
// when the process is killed halfway; the replaced entry then waits at the
// entry's old place in `source`. An entry that would change the kind of what
// `target` holds at its place (a folder where a file or link is, or a file or
// link where a folder is) is refused before anything is moved. Where the
// file system cannot swap, the replaced entry is first moved to the same
// relative place under `backup` and the entry moved in after it. Entries of
// `target` that the source does not name are left alone. Links are moved as
// links, never followed. All three folders must lie on one file system.
//
// apply() stops at the first rename that fails and puts back everything it
// had done; undo() does the same after a successful apply. Both leave the
// moved entries in `source` and `backup` again, so removing those folders
// afterwards is safe as long as isRestored() holds. Should a rename back
// fail, the rest is still put back, but what it concerned is left in
// `source` or `backup`, and the caller must keep those folders.
//
// With a journal (setJournal) every rename is recorded in it before it is
// made, so that a process killed halfway can be undone from the journal; a
// record that cannot be written fails apply() like a failed rename. An entry
// named by moveLast() is moved in after all others.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MoveJournal;

class TreeOverlay
{
public:
    // Called before each rename of apply() (once it is recorded in the
    // journal) with `renamed` false, and after it with `renamed` true;
    // `to` is where the rename puts its entry.
    using Probe = std::function<void(const QString &to, bool renamed)>;

    // `swap` false: always move aside first, as where the file system cannot
    // swap (tests use it to run that way).
    TreeOverlay(const QString &source, const QString &target, const QString &backup, bool swap = true);

    // The journal apply() records its renames in (not owned; null: none).
    void setJournal(MoveJournal *journal) { m_journal = journal; }
    // The entry `name` at the top of the source, when there is one, is
    // moved in last.
    void moveLast(const QString &name) { m_last = name; }
    // Test seam: see Probe.
    void setProbe(Probe probe) { m_probe = std::move(probe); }

    bool apply();
    // Whether the last apply() was refused because an entry would change
    // the kind of what the target holds at its place (nothing moved then).
    bool isKindConflict() const { return m_kindConflict; }
    // Whether the last apply() failed because a rename could not be
    // recorded in the journal (that rename not made).
    bool isJournalFailure() const { return m_journalFailed; }
    // False when something could not be put back (see above).
    bool undo();
    // False when the putting back of a failed apply() or of undo() left
    // something behind.
    bool isRestored() const { return m_restored; }
    QString errorString() const { return m_error; }

private:
    struct Move
    {
        QString from;
        QString to;
        bool swapped; // both exist, exchanged; else `from` moved to `to`
    };

    // The names in the source folder `relative`, sorted.
    QStringList entriesOf(const QString &relative) const;
    // The first entry below `relative` whose kind differs from that of the
    // target's entry at its place, relative to `source`; empty when none.
    QString kindConflict(const QString &relative) const;
    bool overlay(const QString &relative);
    // Lays the entry `name` of the source folder `relative` over the target.
    bool overlayEntry(const QString &relative, const QString &name);
    bool move(const QString &from, const QString &to);
    // Exchanges `from` and `to`; false with errno when it could not, or with
    // the error set when its record could not be written.
    bool swap(const QString &from, const QString &to);

    QString m_source;
    QString m_target;
    QString m_backup;
    bool m_swap;
    bool m_restored = true;
    bool m_kindConflict = false;
    bool m_journalFailed = false;
    MoveJournal *m_journal = nullptr;
    QString m_last;
    Probe m_probe;
    std::vector<Move> m_done; // in order, undone in reverse
    QString m_error;
};
