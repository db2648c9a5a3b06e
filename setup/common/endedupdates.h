#pragma once
// Putting in order what updates that did not end as they should left beside
// an installation. The updater does it first at its start, the installer
// before it installs and the uninstaller before it removes the installation,
// so that all three treat a cut update alike.
//
// Only staging folders of ended updates of this user count (see
// StagingFolder); each one's lock is held while it is looked at:
//  - a move-in that its journal (MoveJournal) shows cut short before the new
//    version was recorded is undone, so that the installation is wholly the
//    old one again and matches the recorded version. A version recorded
//    already (the journal says so, or the store holds the journal's new
//    version: the run ended between the two) keeps the new files.
//  - a folder whose move-in cannot be undone whole (or whose journal cannot
//    be read) holds the only copy of files of the installation: it is kept
//    (StagingFolder::keepFolder);
//  - every other folder is removed with everything in it, and with
//    `withKept` the kept ones too (they are not undone: their journal names
//    the folder by its name before it was kept).
// What was undone, and why a folder was kept, goes to standard error, each
// line starting with "<program>: ".
//
// Thread: any thread.

#include <QString>
#include <QStringList>

struct SettledUpdates
{
    // Folders kept now because what they hold could not all be put back.
    QStringList kept;
    // The folders that could not be removed (as "<path>: <reason>").
    QStringList failures;
};

SettledUpdates settleEndedUpdates(const QString &installFolder, bool withKept, const char *program);
