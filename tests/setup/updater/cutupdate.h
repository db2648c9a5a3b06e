// Updates cut short, as a killed updater leaves them beside an installation:
// for the tests of the programs that put such updates in order. Each runs in
// a child process that ends as a killed update does: nothing put back,
// nothing removed, its lock gone with it. Each returns the staging folder
// left; empty when the child could not get that far.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Killed during its download: a partial package in its folder.
QString killedDownload(const QString &installFolder);

// Lays `package` (relative path -> content; a path ending in "/" is a
// folder) over `installFolder` as the updater's move-in does: unpacked into
// a staging folder beside it, every rename written to the journal there
// before it is made, from `oldVersion` to `newVersion`; killed after
// `renames` renames (after all of them when negative).
QString cutUpdate(const QString &installFolder, const QMap<QString, QByteArray> &package,
                  const QString &oldVersion, const QString &newVersion, int renames = -1);
