#include "setup/installer/installerenvironment.h"

#include "platform/freespace.h"
#include "platform/procprocesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

InstallerEnvironment InstallerEnvironment::system()
{
    InstallerEnvironment environment;
    environment.processes = [](const QString &installFolder) -> std::unique_ptr<platform::Processes> {
        return std::make_unique<platform::ProcProcesses>(installFolder);
    };
    environment.freeSpace = platform::freeSpaceAt;
    environment.defaultFolder = QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
    environment.job.installerFile = QCoreApplication::applicationFilePath();
    environment.job.startProgram = [](const QString &program) { return QProcess::startDetached(program, {}); };
    return environment;
}
