#include "setup/updater/updatejob.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/installlist.h"
#include "setup/common/movejournal.h"
#include "setup/common/setupconstants.h"
#include "setup/common/stagingfolder.h"
#include "setup/updater/treeoverlay.h"

#include "platform/archiveextractor.h"
#include "platform/paths.h"
#include "platform/removetree.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(MoveInStep)> &testProbe()
{
    static std::function<void(MoveInStep)> probe;
    return probe;
}

void probe(MoveInStep step)
{
    if (testProbe())
        testProbe()(step);
}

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

// The result of a file or folder that could not be written: a full disk
// (or the file-size limit) says so; anything else means the folder beside
// the installation cannot be written.
UpdateResult writeFailure(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return UpdateResult::SaveFailed;
    default:
        return UpdateResult::FolderNotWritable;
    }
}

// The mode of a package file that carries none: that of the installed file
// it replaces, else 0644.
mode_t installedPermissions(const QString &installFolder, const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(installFolder + QLatin1Char('/') + path).constData(), &st) == 0 &&
        S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    return 0644;
}

// Unpacks the package into `tree` with the archive layer's secure
// extraction, synced to disk; Installed when every entry was written.
UpdateResult unpackPackage(const QString &package, const QString &tree, const QString &installFolder,
                           const std::atomic<bool> *cancel, QString *error)
{
    platform::ArchiveExtractor::Options options;
    options.cancel = cancel;
    options.sync = true;
    options.permissionsWithoutUnixMode = [installFolder](const QString &path) {
        return installedPermissions(installFolder, path);
    };
    platform::ArchiveExtractor extractor(options);
    if (extractor.extractFile(package, tree))
        return UpdateResult::Installed;
    *error = extractor.errorString();
    switch (extractor.error()) {
    case platform::ArchiveExtractor::Error::DiskFull:
        return UpdateResult::SaveFailed;
    case platform::ArchiveExtractor::Error::WriteFailed:
        return UpdateResult::FolderNotWritable;
    case platform::ArchiveExtractor::Error::Cancelled:
        return UpdateResult::Cancelled;
    default:
        return UpdateResult::BadPackage;
    }
}

// Puts the installation's list as it will be after the move-in into the
// unpacked `tree`, replacing whatever the package carries under its name:
// the installation's list (for one made before lists were kept, the
// product's own names that stand there) and every entry of the tree.
bool stageInstallList(const QString &tree, const QString &installFolder, QString *error)
{
    const QString path = tree + QLatin1Char('/') + InstallList::kFileName;
    if (!platform::removeTree(path)) {
        *error = QStringLiteral("%1: the package's entry cannot be removed").arg(path);
        return false;
    }
    std::optional<InstallList> list = InstallList::read(installFolder);
    if (!list)
        list = InstallList(payloadNames() << QStringLiteral("Cache/")).existingIn(installFolder);
    list->add(InstallList::ofTree(tree));
    return list->writeTo(path, error);
}

UpdateResult downloadFailure(const DownloadResult &download)
{
    switch (download.status) {
    case DownloadStatus::WriteFailed:
        return writeFailure(download.systemError);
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

QString FirstNotRunnableProgram(const QString &installFolder)
{
    const struct {
        QString file;
        mode_t anyOf; // one of these permission bits must be set
        int access;
    } needed[] = {
        {kMainProgramFile, 0111, X_OK},
        {kUpdaterProgramFile, 0111, X_OK},
        {kLutPackFile, 0444, R_OK},
    };
    for (const auto &n : needed) {
        const QByteArray path = QFile::encodeName(installFolder + QLatin1Char('/') + n.file);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & n.anyOf) == 0 ||
            ::access(path.constData(), n.access) != 0)
            return n.file;
    }
    return QString();
}

UpdateJob::UpdateJob(platform::Processes &processes, const QString &installFolder)
    : m_processes(processes), m_installFolder(QDir::cleanPath(installFolder))
{
}

void UpdateJob::setTestProbe(std::function<void(MoveInStep)> probe)
{
    testProbe() = std::move(probe);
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
    m_keptFolder.clear();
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
        return fail(writeFailure(staging.systemError()), staging.errorString());
    const QString package = staging.path() + QStringLiteral("/package");
    std::fprintf(stderr, "update: downloading %s into %s\n", qPrintable(address), qPrintable(package));

    DownloadOptions download = m_download;
    download.progress = progress;
    download.cancel = cancel;
    const DownloadResult fetched = DownloadFile(address, package, download);
    if (fetched.status != DownloadStatus::Done)
        return fail(downloadFailure(fetched), fetched.error);

    const QString tree = staging.path() + QStringLiteral("/tree");
    QString error;
    const UpdateResult unpacked = unpackPackage(package, tree, m_installFolder, cancel, &error);
    if (unpacked != UpdateResult::Installed)
        return fail(unpacked, error);
    QFile::remove(package);
    if (!QDir().mkpath(tree) || !stageInstallList(tree, m_installFolder, &error))
        return fail(writeFailure(errno), error);

    if (cancelled())
        return fail(UpdateResult::Cancelled, QStringLiteral("cancelled"));
    if (mainProgramRunning())
        return fail(UpdateResult::MainProgramRunning, QStringLiteral("the main program was started again"));

    CRegistryHelper store(CRegistryHelper::kUpdaterStringBuffer);
    QString oldVersion;
    store.ReadString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), oldVersion);
    MoveJournal journal;
    if (!journal.create(staging.path() + QStringLiteral("/journal"), oldVersion, newVersion, &error))
        return fail(UpdateResult::JournalNotWritten, QStringLiteral("the journal cannot be written: %1").arg(error));

    TreeOverlay overlay(tree, m_installFolder, staging.path() + QStringLiteral("/backup"));
    overlay.setJournal(&journal);
    overlay.moveLast(InstallList::kFileName); // the list never names what is not there yet
    const QString listPath = m_installFolder + QLatin1Char('/') + InstallList::kFileName;
    overlay.setProbe([&listPath](const QString &to, bool renamed) {
        if (renamed)
            probe(to == listPath ? MoveInStep::ListMovedIn : MoveInStep::Renamed);
    });
    // What could not be put back after a failure exists only in the staging
    // folder then: it stays, marked, and the result says where. Once all is
    // back, the journal has nothing left to undo.
    auto failMoved = [&](UpdateResult result, const QString &error) {
        if (overlay.isRestored()) {
            journal.discard();
            return fail(result, error);
        }
        staging.keep();
        m_keptFolder = staging.path();
        return fail(UpdateResult::NotRestored,
                    QStringLiteral("%1; what could not be put back is kept in %2").arg(error, m_keptFolder));
    };
    if (!overlay.apply()) {
        if (overlay.isJournalFailure())
            return failMoved(UpdateResult::JournalNotWritten,
                             QStringLiteral("the journal cannot be written: %1").arg(overlay.errorString()));
        return failMoved(overlay.isKindConflict() ? UpdateResult::KindConflict : UpdateResult::InstallFailed,
                         overlay.errorString());
    }
    syncFileSystem(m_installFolder);
    // Only a note for whoever reads the journal: without it the move-in
    // is undone all the same.
    if (!journal.recordDone(&error))
        std::fprintf(stderr, "update: %s\n", qPrintable(error));
    const QString notRunnable = FirstNotRunnableProgram(m_installFolder);
    if (!notRunnable.isEmpty()) {
        overlay.undo();
        return failMoved(UpdateResult::NotRunnable,
                         QStringLiteral("%1 would not be usable").arg(m_installFolder + '/' + notRunnable));
    }
    if (!store.WriteString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), newVersion)) {
        overlay.undo();
        return failMoved(UpdateResult::VersionNotRecorded, QStringLiteral("DisplayVersion could not be recorded"));
    }
    probe(MoveInStep::VersionRecorded);
    // Should this note be missing, the recorded version tells the same.
    if (!journal.recordVersionRecorded(&error))
        std::fprintf(stderr, "update: %s\n", qPrintable(error));
    return UpdateResult::Installed;
}
