#pragma once
// The updater program: what its main() runs.

#include <QString>

// The single-instance key of the updater: a second updater started while one
// runs ends at once, silently, with exit code 0.
inline const QString kUpdaterInstanceKey = QStringLiteral("Morvik升级程序");

// Creates the application, takes the single-instance lock, removes the
// staging folders that killed runs left beside the installation (not those
// kept on purpose, see StagingFolder), runs the window (the update check,
// then the update) and returns the exit code: 0.
int RunUpdater(int argc, char **argv);
