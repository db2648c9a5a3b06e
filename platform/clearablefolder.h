// Whether clearing a folder would take the running program with it.
//
// The programs clear folders they name by their place (the application-data
// folder, the web engine's cache, the unpacked looks). Installed in one of
// those places, or around one, the program would remove itself: such a
// folder is left alone. Folders are compared by the file system's identity
// (platform/folderrelation.h), so no link or second name hides the overlap.
//
// Thread: any thread.
#pragma once

#include <QString>

namespace platform {

// True when `folder` may be cleared: it neither is, holds, nor lies inside
// the folder of the running program (programDir()). When it may not, false
// is returned with the reason in `reason`; without `reason`, the folder is
// named on standard error in one line saying it is left alone.
bool isClearableFolder(const QString &folder, QString *reason = nullptr);

} // namespace platform
