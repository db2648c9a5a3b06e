#include "app/start/updaterhandover.h"

#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/messagebox.h"
#include "platform/paths.h"

#include <QProcess>
#include <QStringList>

#include <cstdio>

QString updaterProgramPath()
{
    const QString installFolder = readSetting(uninstallRegPath, installLocationKey);
    const QString folder = installFolder.isEmpty() ? platform::programDir() : installFolder;
    return QStringLiteral("%1//%2").arg(folder, updaterExeName);
}

bool startUpdater()
{
    const QString program = updaterProgramPath();
    if (QProcess::startDetached(program, QStringList()))
        return true;
    std::fprintf(stderr, "ZEFA: cannot start the updater %s\n", qPrintable(program));
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, updaterFailedTitle, updaterFailedText, QMessageBox::Yes);
    return false;
}
