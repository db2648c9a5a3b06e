#pragma once
// The updater program: what its main() runs.

#include <QString>

// The single-instance key of the updater: a second updater started while one
// runs ends at once, silently, with exit code 0.
inline const QString kUpdaterInstanceKey = QStringLiteral("Morvik升级程序");

// Creates the application, takes the single-instance lock, puts in order
// what earlier updates left beside the installation (settleEndedUpdates:
// a move-in cut short undone, the staging folders of ended updates removed,
// not those kept on purpose), runs the window (the update check, then the
// update; or, when a folder had to be kept, what it holds) and returns the
// exit code: 0.
int RunUpdater(int argc, char **argv);
