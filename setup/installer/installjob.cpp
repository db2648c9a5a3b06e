#include "setup/installer/installjob.h"

#include "setup/installer/installerchannel.h"

#include "setup/common/clientinitreport.h"
#include "setup/common/cregistryhelper.h"
#include "setup/common/endedupdates.h"
#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"

#include "common/constants.h"

#include "platform/desktopentry.h"
#include "platform/entrykind.h"
#include "platform/removetree.h"
#include "platform/settings.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace {

const char *const kUnpackFailedTip = "安装文件解压失败，请检查安装目录和磁盘空间后重试！";
const char *const kMenuShortcutTip = "开始程序中的快捷方式创建失败！";
const char *const kDesktopShortcutTip = "桌面快捷方式创建失败！";

void diagnostic(const QString &text)
{
    std::fprintf(stderr, "Installation: %s\n", qPrintable(text));
}

// Writes one desktop entry; the reason of a failure goes to standard error.
bool CreateShortcut(const QString &link, const QString &name, const QString &target, const QString &icon)
{
    QString error;
    if (link.isEmpty()) {
        diagnostic(QStringLiteral("no folder for the shortcut %1").arg(name));
        return false;
    }
    if (platform::writeDesktopEntry(link, productshortcuts::entryKeys(name, target, icon), &error))
        return true;
    diagnostic(error);
    return false;
}

// Marks the regular file at `path` executable (for owner, group and others);
// a link standing there is not followed.
bool makeExecutable(const QString &path)
{
    const platform::UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!file.isValid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::fchmod(file.get(), (st.st_mode & 07777) | 0111) == 0;
}

} // namespace

InstallJob::InstallJob(InstallJobHost &host, InstallJobEnvironment environment)
    : m_host(host), m_environment(std::move(environment))
{
}

bool InstallJob::run()
{
    if (stopped())
        return false;
    const QString dir = m_host.installFolder();
    // Updates that ended unfinished are put in order first (a move-in cut
    // short undone, their folders removed): no journal outlives this install.
    for (const QString &failure : settleEndedUpdates(dir, false, "Installation").failures)
        diagnostic(failure);
    if (!unpack(dir))
        return false;
    const QString exe = dir + QLatin1Char('/') + kMainProgramFile;
    const QString uninstaller = dir + QLatin1Char('/') + kUninstallerFile;
    const QString icon = dir + QLatin1Char('/') + kProductIconFile;

    if (stopped())
        return false;
    recordChannel();
    WriteUninstallValue(QStringLiteral("DisplayIcon"), exe);
    WriteUninstallValue(QStringLiteral("InstallLocation"), dir);
    WriteUninstallValue(QStringLiteral("UninstallString"), uninstaller);
    WriteUninstallValue(QStringLiteral("Publisher"), QStringLiteral("Brenholt"));
    WriteUninstallValue(QStringLiteral("DisplayVersion"), QString::fromLatin1(installation::kVersion));
    WriteUninstallValue(QStringLiteral("DisplayName"), QStringLiteral("ZEFA"));
    WriteUninstallValue(QStringLiteral("URLInfoAbout"), platform::serviceOrigin() + QLatin1Char('/'));

    if (stopped())
        return false;
    installation::ReportClientInit(QStringLiteral("install"));

    if (stopped())
        return false;
    createMenuShortcuts(exe, uninstaller, icon);
    if (stopped())
        return false;
    if (m_host.isOptionSelected(InstallOption::DesktopShortcut))
        createDesktopShortcut(exe, icon);

    // A per-user install needs no privilege, and Quick Launch and pinning
    // have no counterpart here. Nor does moving a data folder "ZEFA" out of
    // the install folder: that name is the main program's own file here.

    if (stopped())
        return false;
    m_host.setFinishText(QStringLiteral("安装完成"));
    if (stopped())
        return false;
    if (m_host.isOptionSelected(InstallOption::StartProgram) && !m_environment.startProgram(exe))
        diagnostic(QStringLiteral("cannot start %1").arg(exe));
    m_host.markFinished(true);
    return true;
}

bool InstallJob::unpack(const QString &dir)
{
    // Only an earlier installation of the product has the payload's names as
    // its own: there what stands in their way is replaced, and its list goes
    // on. In any other folder nothing of what was there is taken away.
    const bool earlier = isProductInstallation(dir);
    std::optional<InstallList> earlierList;
    if (earlier)
        earlierList = InstallList::read(dir).value_or(listOfUnlistedInstallation());
    const bool existed = QFileInfo::exists(dir) || QFileInfo(dir).isSymLink();
    QStringList made;
    QString error;
    if (!dir.isEmpty() && m_environment.extractPayload(dir, earlier, m_stop, &made, &error)
        && writeInstallList(dir, &made, earlierList, &error))
        return true;
    // A folder the job made is the job's to take away again; in another
    // folder so is what the job put there, so that it does not pass for an
    // installation afterwards. An earlier installation stays as the
    // unpacking left it.
    if (!existed && !dir.isEmpty()) {
        platform::removeTree(dir);
    } else if (!earlier) {
        removeMade(dir, made);
    }
    if (stopped())
        return false;
    diagnostic(QStringLiteral("cannot unpack into \"%1\": %2").arg(dir, error));
    // The wizard hears of the failure first, so that its progress stops
    // where the install failed while the tip is shown.
    m_host.setFinishText(QStringLiteral("安装失败"));
    m_host.markFinished(false);
    m_host.showTip(QString::fromUtf8(kUnpackFailedTip));
    return false;
}

bool InstallJob::writeInstallList(const QString &dir, QStringList *made,
                                  const std::optional<InstallList> &earlierList, QString *error)
{
    // The main program's working folder: the product's when the job makes
    // it, or when the earlier installation lists it. A folder of that name
    // that was there before is the user's, and stays out of the list.
    const QString cache = dir + QLatin1Char('/') + cacheDirName;
    const QByteArray cachePath = QFile::encodeName(cache);
    if (::mkdir(cachePath.constData(), 0755) == 0) {
        *made << cacheDirName + QLatin1Char('/');
    } else if (errno != EEXIST) {
        *error = QStringLiteral("cannot make the folder \"%1\": %2")
                     .arg(cache, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (platform::entryKindAt(cache) != platform::EntryKind::Folder) {
        *error = QStringLiteral("\"%1\" is no folder").arg(cache);
        return false;
    }
    InstallList list(*made);
    if (earlierList)
        list.add(earlierList->existingIn(dir));
    return list.write(dir, error);
}

void InstallJob::removeMade(const QString &dir, const QStringList &made)
{
    // What lies in a folder before the folder: folders only once empty.
    QStringList entries = InstallList(made).entries();
    std::reverse(entries.begin(), entries.end());
    for (const QString &entry : qAsConst(entries)) {
        const QString path = dir + QLatin1Char('/') + entry;
        const bool removed = isFolderEntry(entry) ? QDir().rmdir(path) : platform::removeTree(path);
        if (!removed)
            diagnostic(QStringLiteral("cannot remove \"%1\"").arg(path));
    }
}

void InstallJob::recordChannel()
{
    QString recorded;
    if (CRegistryHelper(CRegistryHelper::kInstallerStringBuffer)
            .ReadString(kUninstallKeyPath, QStringLiteral("channel"), recorded))
        return;
    if (const auto channel = channelFromInstallerName(m_environment.installerFile))
        CRegistryHelper(CRegistryHelper::kInstallerStringBuffer)
            .WriteString(kUninstallKeyPath, QStringLiteral("channel"), *channel);
}

void InstallJob::WriteUninstallValue(const QString &name, const QString &text)
{
    // A value the store refuses is reported on standard error by the store;
    // the installation goes on.
    CRegistryHelper(CRegistryHelper::kInstallerStringBuffer).WriteString(kUninstallKeyPath, name, text);
}

void InstallJob::createMenuShortcuts(const QString &exe, const QString &uninstaller, const QString &icon)
{
    if (!CreateShortcut(productshortcuts::menuEntry(), QStringLiteral("Morvik"), exe, icon))
        m_host.showTip(QString::fromUtf8(kMenuShortcutTip));
    if (stopped())
        return;
    if (!CreateShortcut(productshortcuts::uninstallMenuEntry(), QStringLiteral("卸载Morvik"), uninstaller, icon))
        m_host.showTip(QString::fromUtf8(kMenuShortcutTip));
}

void InstallJob::createDesktopShortcut(const QString &exe, const QString &icon)
{
    // No desktop folder, no desktop: the job does not make one.
    const QString folder = productshortcuts::desktopFolder();
    const QString link = productshortcuts::desktopEntry();
    const bool made = !folder.isEmpty() && QFileInfo(folder).isDir()
                   && CreateShortcut(link, QStringLiteral("Morvik"), exe, icon);
    if (!made) {
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            diagnostic(QStringLiteral("no desktop folder \"%1\"").arg(folder));
        m_host.showTip(QString::fromUtf8(kDesktopShortcutTip));
        return;
    }
    // Desktops launch only entries marked executable.
    if (!makeExecutable(link))
        diagnostic(QStringLiteral("cannot mark \"%1\" executable").arg(link));
}
