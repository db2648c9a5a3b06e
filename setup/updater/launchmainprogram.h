#pragma once
// Starting the main program from the install folder.

#include <QString>

// Starts "ZEFA" in `installFolder` (the updater's own folder, ending in "/")
// as a process of its own that outlives the updater. False (with a line on
// standard error) when it could not be started: missing, not executable, not
// a program.
bool LaunchMainProgram(const QString &installFolder);
