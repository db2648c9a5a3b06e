#include "setup/updater/launchmainprogram.h"

#include "setup/common/setupconstants.h"

#include "platform/paths.h"

#include <QProcess>

#include <cstdio>

void LaunchMainProgram(const QString &installFolder)
{
    const QString program = installFolder + platform::executableName(kMainProgramName);
    if (!QProcess::startDetached(program, QStringList()))
        std::fprintf(stderr, "update: %s could not be started\n", qPrintable(program));
}
