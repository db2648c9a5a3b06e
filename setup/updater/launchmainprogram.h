#pragma once
// Starting the main program from the install folder.

#include <QString>

// Starts "ZEFA" in `installFolder` (the updater's own folder, ending in "/")
// as a process of its own that outlives the updater. The result is not
// examined by the callers: a missing program only writes a line to standard
// error.
void LaunchMainProgram(const QString &installFolder);
