#include "setup/updater/launchmainprogram.h"

#include "setup/common/setupconstants.h"

#include "platform/paths.h"

#include <QProcess>

#include <cstdio>

bool LaunchMainProgram(const QString &installFolder)
{
    const QString program = installFolder + platform::executableName(kMainProgramName);
    if (QProcess::startDetached(program, QStringList()))
        return true;
    std::fprintf(stderr, "update: %s could not be started\n", qPrintable(program));
    return false;
}
