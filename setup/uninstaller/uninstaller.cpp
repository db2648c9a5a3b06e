#include "setup/uninstaller/uninstaller.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/endedupdates.h"
#include "setup/common/installlist.h"
#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"

#include "common/constants.h"

#include "platform/autostartentry.h"
#include "platform/desktopentry.h"
#include "platform/folderrelation.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/removetree.h"
#include "platform/singleinstance.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString machineKey(const QString &path)
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + path;
}

// Both folders the same, compared as the file system resolves them.
bool sameFolder(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// `folder` is the home folder or holds it, as the file system resolves both.
bool holdsHome(const QString &folder)
{
    return platform::isInsideFolder(QDir::homePath(), folder);
}

// The product's own data of this user: its application-data folder (the web
// profile with its cookies) and its cache folder, both named after the main
// program, as the web engine names them.
QStringList productDataFolders()
{
    return {platform::appDataDir(), platform::cacheDir()};
}

// The folders beside which the main program keeps a lock file while it runs
// (platform::SingleInstance): its data folders and its looks folder.
QStringList lockedFolders()
{
    return productDataFolders() << platform::looksDir();
}

QString cannotRemove(const QString &path, int error)
{
    return QStringLiteral("Cannot remove \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The error says the entry is not there as listed: it is gone, or one of
// the folders on its way is now a link or no folder.
bool isNotThere(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// Opens the folder `name` in `parent` as it is: not when it is a link.
platform::UniqueFd openRealFolder(int parent, const QString &name)
{
    return platform::UniqueFd(
        ::openat(parent, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Removes the listed `entry` of the install folder `folder`, open as `root`
// on the file system `device`, as it is listed. The way to it is opened
// part by part, never through a link and never onto another file system;
// what stands there as another kind, or on another file system, stays, and
// so does a folder that is not empty. The working folder "Cache" goes with
// everything in it (through `removeFolder`). What stays against our will is
// added to `problems`.
void removeListedEntry(int root, dev_t device, const QString &folder, const QString &entry,
                       const Uninstaller::RemoveFolder &removeFolder, QStringList &problems)
{
    const bool isFolder = isFolderEntry(entry);
    const QString relative = isFolder ? entry.chopped(1) : entry;
    const QString path = folder + QLatin1Char('/') + relative;
    const QStringList parts = relative.split(QLatin1Char('/'));
    platform::UniqueFd held;
    int parent = root;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        held = openRealFolder(parent, parts.at(i));
        if (!held.isValid()) {
            if (!isNotThere(errno))
                problems << cannotRemove(path, errno);
            return;
        }
        parent = held.get();
        struct stat st;
        if (::fstat(parent, &st) != 0) {
            problems << cannotRemove(path, errno);
            return;
        }
        if (st.st_dev != device)
            return;
    }
    const QByteArray name = QFile::encodeName(parts.last());
    struct stat st;
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!isNotThere(errno))
            problems << cannotRemove(path, errno);
        return;
    }
    if (S_ISDIR(st.st_mode) != isFolder || st.st_dev != device)
        return;
    if (isFolder && relative == cacheDirName) {
        // Through the folder it was checked in, not by its path again.
        if (!removeFolder(parent, parts.last(), path))
            problems << QStringLiteral("Cannot remove everything in \"%1\"").arg(path);
        return;
    }
    if (::unlinkat(parent, name.constData(), isFolder ? AT_REMOVEDIR : 0) == 0)
        return;
    // Gone, changed its kind meanwhile, or (a folder) holds what is not the
    // product's.
    const int error = errno;
    if (isNotThere(error) || error == EISDIR || (isFolder && (error == ENOTEMPTY || error == EEXIST)))
        return;
    problems << cannotRemove(path, error);
}

} // namespace

Uninstaller::Uninstaller(const QString &installFolder, RemoveFolder removeFolder)
    : m_folder(QDir::cleanPath(QFileInfo(installFolder).absoluteFilePath())), m_removeFolder(std::move(removeFolder))
{
    // Links, at the folder's place or inside it, are removed as links.
    if (!m_removeFolder)
        m_removeFolder = [](int parent, const QString &name, const QString &) {
            return platform::removeTreeAt(parent, QFile::encodeName(name).constData());
        };
}

bool Uninstaller::isRemovableFolder() const
{
    // Never the root, the home folder or a folder that holds it; and only an
    // installation of the product.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty() || folder == QLatin1String("/") || holdsHome(folder))
        return false;
    return isProductInstallation(m_folder);
}

bool Uninstaller::isRecordedInstallation() const
{
    QString recorded;
    if (!CRegistryHelper(CRegistryHelper::kInstallerStringBuffer)
             .ReadString(kUninstallKeyPath, QStringLiteral("InstallLocation"), recorded)
        || recorded.isEmpty())
        return true;
    return sameFolder(recorded, m_folder);
}

void Uninstaller::endRunningPrograms(platform::Processes &processes) const
{
    // The updater first, as it may start the main program again. Each copy
    // is asked to end, so the main program removes its unpacked looks from
    // the temporary folder; what will not end is ended outright.
    for (const QString &program : {kUpdaterProgramFile, kMainProgramFile}) {
        const QByteArray name = program.toUtf8();
        while (const qint64 pid = processes.FindProcessByName(name)) {
            if (!processes.CloseProcessGracefully(pid))
                break;
        }
        if (processes.IsProcessRunning(program))
            processes.KillProcessByName(program);
    }
}

bool Uninstaller::run(QStringList *failures, bool *folderKept) const
{
    QStringList problems;
    if (folderKept)
        *folderKept = false;
    if (!isRemovableFolder()) {
        problems << QStringLiteral("\"%1\" is not a folder that can be removed").arg(m_folder);
        if (failures)
            *failures = problems;
        return false;
    }
    const bool recorded = isRecordedInstallation();
    QString error;
    if (recorded) {
        // The auto start goes only when it starts this installation: the
        // entry first, so that the Run value stays while the entry does.
        const QString run = machineKey(kAutoRunKeyPath);
        const auto runValue = platform::RegistryStore().value(run, kProductName);
        const QString command = runValue ? runValue->text().value_or(QString()) : QString();
        if (!command.isEmpty() && sameFolder(QFileInfo(QDir::cleanPath(command)).path(), m_folder)) {
            if (!platform::removeAutostartEntry(kProductName, &error)
                || !platform::RegistryStore().removeValue(run, kProductName, &error))
                problems << error;
        }
        for (const QString &entry : productshortcuts::allEntries())
            if (!platform::removeDesktopEntry(entry, &error))
                problems << error;
        const QString menu = productshortcuts::menuFolder();
        if (!menu.isEmpty())
            QDir().rmdir(menu); // only when nothing else is in it
        for (const QString &data : productDataFolders())
            removeProductData(data, problems);
        for (const QString &locked : lockedFolders())
            removeFolderLock(locked, problems);
    }
    // The updater's folders beside it go too, kept ones included (found
    // while the folder, through which they are named, still stands); a
    // move-in an update left cut short is undone first, as the updater's
    // next start would, so that what it moved in goes with the rest.
    problems << settleEndedUpdates(m_folder, true, "Uninstall").failures;
    const bool kept = removeInstalledFiles(problems);
    if (folderKept)
        *folderKept = kept;
    // The options go last, and only once the product's files are gone: an
    // installation that is still partly there stays recorded.
    if (recorded && problems.isEmpty() && !platform::RegistryStore().removeKey(machineKey(kUninstallKeyPath), &error))
        problems << error;
    if (failures)
        *failures = problems;
    return problems.isEmpty();
}

void Uninstaller::removeProductData(const QString &path, QStringList &problems) const
{
    const QFileInfo info(path);
    // A link goes as a link: what it points to is not the product's.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (!QFile::remove(path))
            problems << QStringLiteral("Cannot remove \"%1\"").arg(path);
        return;
    }
    if (!info.exists())
        return;
    if (holdsHome(info.canonicalFilePath())) {
        problems << QStringLiteral("\"%1\" holds the home folder: it stays").arg(path);
        return;
    }
    if (!m_removeFolder(AT_FDCWD, path, path))
        problems << QStringLiteral("Cannot remove everything in \"%1\"").arg(path);
}

void Uninstaller::removeFolderLock(const QString &folder, QStringList &problems)
{
    const QString path = platform::SingleInstance::folderLockPath(folder);
    if (path.isEmpty())
        return;
    const QFileInfo lock(path);
    // The parent folder as the main program reached it; the lock file
    // itself never through a link.
    const platform::UniqueFd parent(
        ::open(QFile::encodeName(lock.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid()) {
        if (!isNotThere(errno))
            problems << cannotRemove(path, errno);
        return;
    }
    const QByteArray name = QFile::encodeName(lock.fileName());
    struct stat st;
    if (::fstatat(parent.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!isNotThere(errno))
            problems << cannotRemove(path, errno);
        return;
    }
    // A link, a folder or another user's file under that name is not ours.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (::unlinkat(parent.get(), name.constData(), 0) != 0 && errno != ENOENT)
        problems << cannotRemove(path, errno);
}

bool Uninstaller::removeInstalledFiles(QStringList &problems) const
{
    const std::optional<InstallList> list = InstallList::read(m_folder);
    const QStringList entries = (list ? *list : listOfUnlistedInstallation()).entries();
    platform::UniqueFd root = openRealFolder(AT_FDCWD, m_folder);
    struct stat st;
    if (!root.isValid() || ::fstat(root.get(), &st) != 0) {
        problems << cannotRemove(m_folder, errno);
        return true;
    }
    const int problemsBefore = problems.size();
    // Files and links first; then the folders, deepest first (the list has
    // a folder before what lies in it), so that each is empty when its turn
    // comes unless it holds what is not the product's.
    for (const QString &entry : entries) {
        if (!isFolderEntry(entry))
            removeListedEntry(root.get(), st.st_dev, m_folder, entry, m_removeFolder, problems);
    }
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (isFolderEntry(*it))
            removeListedEntry(root.get(), st.st_dev, m_folder, *it, m_removeFolder, problems);
    }
    // The list goes once nothing it names is left against our will, so that
    // another try still knows what is the product's.
    if (list && problems.size() == problemsBefore
        && ::unlinkat(root.get(), QFile::encodeName(InstallList::kFileName).constData(), 0) != 0 && errno != ENOENT)
        problems << cannotRemove(m_folder + QLatin1Char('/') + InstallList::kFileName, errno);
    root.reset();
    if (::rmdir(QFile::encodeName(m_folder).constData()) == 0 || errno == ENOENT)
        return false;
    if (errno != ENOTEMPTY && errno != EEXIST)
        problems << cannotRemove(m_folder, errno);
    return true;
}
