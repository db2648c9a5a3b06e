// Where the looks' LUT files lie.
//
// The LUT pack is unpacked at start into "<temporary folder>/ZEFA", one
// folder per category holding "<n>.CUBE" for the look files n = 0..19 (the
// button id plus its group's offset, common/lookslot.h). When that path is
// taken by something else than a folder of ours, the start unpacks the pack
// elsewhere and names that folder with setLutFolder() (app/start/lutpack.h).
#pragma once

#include <QString>

// The folder the looks are read from: the one set with setLutFolder(), else
// standardLutFolder().
QString lutFolder();

// "<per-user temporary folder>/ZEFA" (platform::tempDir(), productName).
QString standardLutFolder();

// From now on lutFolder() is `folder`; an empty one goes back to
// standardLutFolder(). Any thread.
void setLutFolder(const QString &folder);

// "<folder>/<category>/<fileNumber>.CUBE", numbers in decimal. Nothing is
// checked: a category of -1 names the folder "-1".
QString lutFilePath(const QString &folder, int category, int fileNumber);
