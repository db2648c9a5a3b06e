// Where the looks' LUT files lie.
//
// The LUT pack is unpacked at start into "<temporary folder>/ZEFA", one
// folder per category holding "<n>.CUBE" for the look files n = 0..19 (the
// button id plus its group's offset, common/lookslot.h).
#pragma once

#include <QString>

// "<per-user temporary folder>/ZEFA" (platform::tempDir(), productName).
QString lutFolder();

// "<folder>/<category>/<fileNumber>.CUBE", numbers in decimal. Nothing is
// checked: a category of -1 names the folder "-1".
QString lutFilePath(const QString &folder, int category, int fileNumber);
