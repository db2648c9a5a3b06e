#pragma once
// Lays one folder tree over another by renaming, so that it can be undone.
//
//   TreeOverlay overlay(stagingTree, installFolder, stagingBackup);
//   if (!overlay.apply()) { ... overlay.errorString() ... }  // already undone
//   ...
//   if (later step failed) overlay.undo();
//
// Every entry of `source` ends up at the same relative place in `target`:
// folders that exist on both sides are merged, anything else in `target` that
// an entry replaces (a file, a link, or a folder where the package has a file)
// is first moved to the same relative place under `backup`. Entries of
// `target` that the source does not name are left alone. Links are moved as
// links, never followed. All three folders must lie on one file system.
//
// apply() stops at the first rename that fails and puts back everything it
// had done; undo() does the same after a successful apply. Both leave the
// moved entries in `source` and `backup` again, so removing those folders
// afterwards is always safe.

#include <QString>

#include <vector>

class TreeOverlay
{
public:
    TreeOverlay(const QString &source, const QString &target, const QString &backup);

    bool apply();
    void undo();
    QString errorString() const { return m_error; }

private:
    struct Move
    {
        QString from;
        QString to;
    };

    bool overlay(const QString &relative);
    bool move(const QString &from, const QString &to);

    QString m_source;
    QString m_target;
    QString m_backup;
    std::vector<Move> m_done; // in order, undone in reverse
    QString m_error;
};
