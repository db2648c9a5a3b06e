// Whether clearing a folder would take an installation of the product with
// it.
//
// The programs clear folders they name by their place (the application-data
// folder, the web engine's cache, the unpacked looks). Installed in one of
// those places, or around one, the program would remove itself; so would a
// copy run from elsewhere remove the installation recorded in the store
// there (written by an installer, or left by an older one). Such a folder is
// left alone. Folders are compared by the file system's identity
// (platform/folderrelation.h), so no link or second name hides the overlap.
//
// Thread: any thread, once setRecordedInstallFolder() has been called (at
// start, before other threads).
#pragma once

#include <QString>

#include <functional>

namespace platform {

// True when `folder` may be cleared: it neither is, holds, nor lies inside
// the folder of the running program (programDir()), nor the recorded
// installation (setRecordedInstallFolder()). When it may not, false is
// returned with the reason in `reason`; without `reason`, the folder is
// named on standard error in one line saying it is left alone.
bool isClearableFolder(const QString &folder, QString *reason = nullptr);

// How isClearableFolder() learns where the product is recorded as installed:
// `recordedFolder` is asked afresh at every check, and what it gives counts
// only when it is an absolute path to an existing folder. A program that
// clears folders sets it at start; unset or null, only the program's own
// folder is guarded.
void setRecordedInstallFolder(std::function<QString()> recordedFolder);

} // namespace platform
