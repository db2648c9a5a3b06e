#include "setup/installer/installerenvironment.h"

#include "platform/archiveextractor.h"
#include "platform/freespace.h"
#include "platform/procprocesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

InstallerEnvironment InstallerEnvironment::system()
{
    InstallerEnvironment environment;
    environment.processes = [](const QString &installFolder) -> std::unique_ptr<platform::Processes> {
        return std::make_unique<platform::ProcProcesses>(installFolder);
    };
    environment.freeSpace = platform::freeSpaceAt;
    environment.defaultFolder = QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
    // The name the installer was started by: where links exist, a link
    // named "Setup_abc" to it carries the channel as a copy of that name
    // would, and the resolved program file would lose it.
    const QStringList arguments = QCoreApplication::arguments();
    const QString startedAs = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    environment.job.installerFile = startedAs.isEmpty() ? QCoreApplication::applicationFilePath() : startedAs;
    environment.job.startProgram = [](const QString &program) { return QProcess::startDetached(program, {}); };
    return environment;
}

std::function<bool(const QString &, const std::atomic<bool> &, QString *)>
InstallerEnvironment::payloadExtractor(const char *data, qint64 size)
{
    return [data, size](const QString &folder, const std::atomic<bool> &stop, QString *error) {
        if (!data || size <= 0) {
            *error = QStringLiteral("the program carries no payload");
            return false;
        }
        platform::ArchiveExtractor::Options options;
        options.cancel = &stop;
        options.sync = true;
        // The payload's names are the installation's own: whatever stands
        // at one of them goes, so installing again repairs a broken
        // installation (a folder where the main program goes, say).
        options.replaceOtherKinds = true;
        platform::ArchiveExtractor extractor(options);
        if (extractor.extractData(data, size, folder))
            return true;
        *error = extractor.errorString();
        return false;
    };
}
