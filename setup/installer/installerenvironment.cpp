#include "setup/installer/installerenvironment.h"

#include "platform/archiveentries.h"
#include "platform/archiveextractor.h"
#include "platform/freespace.h"
#include "platform/procprocesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <mutex>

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

decltype(InstallJobEnvironment::extractPayload) InstallerEnvironment::payloadExtractor(const char *data, qint64 size)
{
    return [data, size](const QString &folder, bool repair, const std::atomic<bool> &stop, QStringList *made,
                        QString *error) {
        if (!data || size <= 0) {
            *error = QStringLiteral("the program carries no payload");
            return false;
        }
        platform::ArchiveExtractor::Options options;
        options.cancel = &stop;
        options.sync = true;
        // Only an earlier installation of the product is the payload's to
        // repair (a folder where the main program goes, say); in any other
        // folder what stands in the way stays, and the unpacking fails.
        options.replaceOtherKinds = repair;
        // Told from the extraction's threads.
        std::mutex mutex;
        QStringList entries;
        options.landed = [&](const QString &path, bool isFolder) {
            const std::lock_guard<std::mutex> lock(mutex);
            entries << (isFolder ? path + QLatin1Char('/') : path);
        };
        platform::ArchiveExtractor extractor(options);
        const bool extracted = extractor.extractData(data, size, folder);
        *made += entries;
        if (!extracted)
            *error = extractor.errorString();
        return extracted;
    };
}

decltype(InstallerEnvironment::payloadEntries) InstallerEnvironment::payloadLister(const char *data, qint64 size)
{
    return [data, size]() -> std::optional<QStringList> {
        if (!data || size <= 0)
            return std::nullopt;
        QString error;
        const std::optional<QStringList> names = platform::archiveEntryNames(data, size, &error);
        if (!names)
            std::fprintf(stderr, "Installation: %s\n", qPrintable(error));
        return names;
    };
}
