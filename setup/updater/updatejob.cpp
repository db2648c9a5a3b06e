#include "setup/updater/updatejob.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/stagingfolder.h"
#include "setup/updater/treeoverlay.h"

#include "platform/archiveextractor.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Flushes the renames in the installation's file system to disk before the
// new version is recorded.
void syncFileSystem(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// Unpacks the package into `tree` with the archive layer's secure
// extraction, synced to disk; Installed when every entry was written.
UpdateResult unpackPackage(const QString &package, const QString &tree, const std::atomic<bool> *cancel,
                           QString *error)
{
    platform::ArchiveExtractor::Options options;
    options.cancel = cancel;
    options.sync = true;
    platform::ArchiveExtractor extractor(options);
    if (extractor.extractFile(package, tree))
        return UpdateResult::Installed;
    *error = extractor.errorString();
    switch (extractor.error()) {
    case platform::ArchiveExtractor::Error::DiskFull:
    case platform::ArchiveExtractor::Error::WriteFailed:
        return UpdateResult::SaveFailed;
    case platform::ArchiveExtractor::Error::Cancelled:
        return UpdateResult::Cancelled;
    default:
        return UpdateResult::BadPackage;
    }
}

UpdateResult downloadFailure(DownloadStatus status)
{
    switch (status) {
    case DownloadStatus::WriteFailed:
        return UpdateResult::SaveFailed;
    case DownloadStatus::Cancelled:
        return UpdateResult::Cancelled;
    default:
        return UpdateResult::DownloadFailed;
    }
}

} // namespace

QByteArray MainProgramProcessName()
{
    return platform::executableName(kMainProgramName).toUtf8();
}

UpdateJob::UpdateJob(platform::Processes &processes, const QString &installFolder)
    : m_processes(processes), m_installFolder(QDir::cleanPath(installFolder))
{
}

void UpdateJob::setDownloadLimits(const HttpGetLimits &limits, int stallSeconds)
{
    m_download.limits = limits;
    m_download.stallSeconds = stallSeconds;
}

bool UpdateJob::mainProgramRunning() const
{
    return m_processes.FindProcessByName(MainProgramProcessName()) != 0;
}

void UpdateJob::stopMainProgram()
{
    const QByteArray name = MainProgramProcessName();
    for (;;) {
        const qint64 pid = m_processes.FindProcessByName(name);
        if (pid == 0 || !m_processes.CloseProcessGracefully(pid))
            return;
    }
}

UpdateResult UpdateJob::run(const QString &address, const QString &newVersion,
                            const std::function<void(int)> &progress, const std::atomic<bool> *cancel)
{
    m_error.clear();
    auto fail = [this](UpdateResult result, const QString &error) {
        m_error = error;
        std::fprintf(stderr, "update: %s\n", qPrintable(error));
        return result;
    };
    auto cancelled = [cancel] { return cancel && cancel->load(); };

    if (address.isEmpty())
        return fail(UpdateResult::NoAddress, QStringLiteral("the reply names no package address"));

    stopMainProgram();
    if (mainProgramRunning())
        return fail(UpdateResult::MainProgramRunning, QStringLiteral("the main program could not be ended"));

    StagingFolder staging(m_installFolder);
    if (!staging.isValid())
        return fail(UpdateResult::SaveFailed, staging.errorString());
    const QString package = staging.path() + QStringLiteral("/package");
    std::fprintf(stderr, "update: downloading %s into %s\n", qPrintable(address), qPrintable(package));

    DownloadOptions download = m_download;
    download.progress = progress;
    download.cancel = cancel;
    const DownloadResult fetched = DownloadFile(address, package, download);
    if (fetched.status != DownloadStatus::Done)
        return fail(downloadFailure(fetched.status), fetched.error);

    const QString tree = staging.path() + QStringLiteral("/tree");
    QString error;
    const UpdateResult unpacked = unpackPackage(package, tree, cancel, &error);
    if (unpacked != UpdateResult::Installed)
        return fail(unpacked, error);
    QFile::remove(package);

    if (cancelled())
        return fail(UpdateResult::Cancelled, QStringLiteral("cancelled"));
    if (mainProgramRunning())
        return fail(UpdateResult::MainProgramRunning, QStringLiteral("the main program was started again"));

    TreeOverlay overlay(tree, m_installFolder, staging.path() + QStringLiteral("/backup"));
    // What could not be put back after a failure exists only in the staging
    // folder then: it stays, and the message says where.
    auto keepUnrestored = [&](const QString &error) {
        if (overlay.isRestored())
            return error;
        staging.keep();
        return QStringLiteral("%1; what could not be put back is kept in %2").arg(error, staging.path());
    };
    if (!overlay.apply())
        return fail(UpdateResult::InstallFailed, keepUnrestored(overlay.errorString()));
    syncFileSystem(m_installFolder);
    if (!CRegistryHelper(CRegistryHelper::kUpdaterStringBuffer)
             .WriteString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), newVersion)) {
        overlay.undo();
        return fail(UpdateResult::InstallFailed,
                    keepUnrestored(QStringLiteral("DisplayVersion could not be recorded")));
    }
    return UpdateResult::Installed;
}
