// Handing over to the updater when the service offers another version.
//
// Thread: GUI thread (startUpdater may show a message box).
#pragma once

#include <QString>

// "<InstallLocation>//update", or "<the program's own folder>//update" when
// InstallLocation is empty; InstallLocation is read afresh from the store.
QString updaterProgramPath();

// Starts the updater as a process of its own that outlives this one: no
// arguments, this process's working folder. True when it runs. When it cannot
// be started (missing, not executable) the user is told in a message box
// (updaterFailedTitle, updaterFailedText) and false is returned, so the
// program can go on with the installed version instead of ending at every
// start.
bool startUpdater();

inline const QString updaterFailedTitle = QStringLiteral("更新失败");
inline const QString updaterFailedText =
    QStringLiteral("升级程序无法启动，本次继续使用当前版本。请重新安装Morvik以获取新版本。");
