#include "setup/uninstaller/uninstaller.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"
#include "setup/common/stagingfolder.h"

#include "platform/autostartentry.h"
#include "platform/desktopentry.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/removetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// `inner` is `outer` or lies below it.
bool isWithin(const QString &inner, const QString &outer)
{
    const QString o = QDir::cleanPath(outer);
    const QString i = QDir::cleanPath(inner);
    return i == o || i.startsWith(o.endsWith(QLatin1Char('/')) ? o : o + QLatin1Char('/'));
}

// `folder` is the home folder or holds it, as the file system resolves both.
bool holdsHome(const QString &folder)
{
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return !home.isEmpty() && isWithin(home, folder);
}

// The product's own data of this user: its application-data folder (the web
// profile with its cookies) and its cache folder, both named after the main
// program, as the web engine names them.
QStringList productDataFolders()
{
    return {platform::appDataDir(), platform::cacheDir()};
}

} // namespace

Uninstaller::Uninstaller(const QString &installFolder, RemoveFolder removeFolder)
    : m_folder(QDir::cleanPath(QFileInfo(installFolder).absoluteFilePath())), m_removeFolder(std::move(removeFolder))
{
    // Links, at the folder's place or inside it, are removed as links.
    if (!m_removeFolder)
        m_removeFolder = &platform::removeTree;
}

bool Uninstaller::isRemovableFolder() const
{
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return false;
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    // Never the root, the home folder or a folder that holds it; and only a
    // folder the installer made: named "ZEFA", holding the uninstaller.
    if (folder == QLatin1String("/") || holdsHome(folder))
        return false;
    return QFileInfo(folder).fileName() == QLatin1String("ZEFA")
        && QFileInfo(folder + QLatin1Char('/') + kUninstallerFile).isFile();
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

bool Uninstaller::run(QStringList *failures) const
{
    QStringList problems;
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
    }
    // The updater's folders beside it go too, kept ones included (found
    // while the folder, through which they are named, still stands).
    problems << StagingFolder::removeLeftovers(m_folder, true);
    if (!m_removeFolder(m_folder))
        problems << QStringLiteral("Cannot remove everything in \"%1\"").arg(m_folder);
    // The options go last, and only once the folder is gone: an installation
    // that is still partly there stays recorded.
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
    if (!m_removeFolder(path))
        problems << QStringLiteral("Cannot remove everything in \"%1\"").arg(path);
}
