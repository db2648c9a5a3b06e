#pragma once
// What the updater does first at its start, before anything else: it puts
// in order what earlier updates that did not end as they should left beside
// the installation.
//
// Only staging folders of ended updates of this user count (see
// StagingFolder; those kept on purpose stay as they are). Each one's lock is
// held while it is looked at:
//  - a move-in that its journal (MoveJournal) shows cut short before the new
//    version was recorded is undone, so that the installation is wholly the
//    old one again and matches the recorded version. A version recorded
//    already (the journal says so, or the store holds the journal's new
//    version: the run ended between the two) keeps the new files.
//  - a folder whose move-in cannot be undone whole (or whose journal cannot
//    be read) holds the only copy of files of the installation: it is kept
//    (StagingFolder::keepFolder);
//  - every other folder is removed with everything in it.
//
// Thread: any thread; one updater runs at a time.

#include <QString>
#include <QStringList>

// Cleans up beside `installFolder` as above; returns the folders kept
// because what they hold could not be put back.
QStringList CleanUpEarlierRuns(const QString &installFolder);
