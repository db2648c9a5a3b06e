#include "setup/common/stagingfolder.h"

#include "platform/removetree.h"
#include "platform/uniquefd.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKeptSuffix = QStringLiteral("-kept");
const QString kKeptMarker = QStringLiteral(".kept");

// The real install folder, links resolved; empty when it does not exist or
// is the root.
QFileInfo realInstallFolder(const QString &installFolder)
{
    const QString canonical = QFileInfo(installFolder).canonicalFilePath();
    return canonical.isEmpty() || canonical == QLatin1String("/") ? QFileInfo() : QFileInfo(canonical);
}

QString prefixOf(const QFileInfo &install)
{
    return QStringLiteral(".") + install.fileName() + QStringLiteral("-update-");
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names in the open folder `folder`.
QList<QByteArray> entryNames(int folder)
{
    QList<QByteArray> names;
    platform::UniqueFd copy(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    DIR *dir = copy.isValid() ? ::fdopendir(copy.get()) : nullptr;
    if (!dir)
        return names;
    copy.release();
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool isSameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the marked folder `path`, open as `folder`, with everything in it,
// the marker last: a folder that cannot be removed whole stays recognisable
// as ours. Everything in it goes through the descriptor, so a folder renamed
// meanwhile is still the one emptied; the emptied folder itself goes by its
// name only while that still names it.
bool removeMarkedFolder(const QString &path, int folder)
{
    const QByteArray marker = QFile::encodeName(platform::MarkedFolder::markerName());
    bool removed = true;
    for (const QByteArray &entry : entryNames(folder)) {
        if (entry != marker)
            removed = platform::removeTreeAt(folder, entry.constData()) && removed;
    }
    if (!removed || (::unlinkat(folder, marker.constData(), 0) != 0 && errno != ENOENT))
        return false;
    struct stat held;
    struct stat there;
    const QByteArray name = QFile::encodeName(path);
    return ::fstat(folder, &held) == 0 && ::lstat(name.constData(), &there) == 0 && isSameEntry(held, there)
        && ::rmdir(name.constData()) == 0;
}

// The marked folder `path` opened as it is, when it is the one whose marker
// `lock` holds (found as ours by MarkedFolder::isAbandoned).
platform::UniqueFd openCheckedFolder(const QString &path, const platform::UniqueFd &lock)
{
    platform::UniqueFd folder(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat own;
    struct stat locked;
    struct stat marker;
    if (!folder.isValid() || ::fstat(folder.get(), &own) != 0 || own.st_uid != ::geteuid()
        || ::fstat(lock.get(), &locked) != 0
        || ::fstatat(folder.get(), QFile::encodeName(platform::MarkedFolder::markerName()).constData(), &marker,
                     AT_SYMLINK_NOFOLLOW) != 0
        || !isSameEntry(locked, marker))
        return platform::UniqueFd();
    return folder;
}

} // namespace

StagingFolder::StagingFolder(const QString &installFolder)
{
    // Beside the real folder, should the installation be reached through a
    // link: only there are renames into it sure to stay on one file system.
    const QFileInfo install = realInstallFolder(installFolder);
    if (install.fileName().isEmpty()) {
        m_errno = ENOENT;
        m_error = QStringLiteral("%1 does not exist or has no parent folder").arg(installFolder);
        return;
    }
    m_folder = std::make_unique<platform::MarkedFolder>(install.absolutePath() + QLatin1Char('/') + prefixOf(install));
    if (!m_folder->isValid()) {
        m_errno = m_folder->systemError();
        m_error = m_folder->errorString();
    }
}

StagingFolder::~StagingFolder()
{
    // Removed while its lock is still held: no one takes it meanwhile.
    if (isValid() && !m_keep) {
        const platform::UniqueFd folder(::open(QFile::encodeName(m_folder->path()).constData(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.isValid())
            removeMarkedFolder(m_folder->path(), folder.get());
    }
}

void StagingFolder::keep()
{
    m_keep = true;
    if (isValid())
        m_folder->setPath(keepFolder(m_folder->path()));
}

QString StagingFolder::keepFolder(const QString &path)
{
    if (isKept(path))
        return path;
    const QString kept = path + kKeptSuffix;
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(kept).constData(),
                    RENAME_NOREPLACE) == 0)
        return kept;
    std::fprintf(stderr, "update: %s could not be renamed (%s); a marker inside keeps it\n", qPrintable(path),
                 std::strerror(errno));
    const platform::UniqueFd marker(::open(QFile::encodeName(path + QLatin1Char('/') + kKeptMarker).constData(),
                                           O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!marker.isValid() || ::fsync(marker.get()) != 0)
        std::fprintf(stderr, "update: %s cannot be marked as kept: %s\n", qPrintable(path), std::strerror(errno));
    return path;
}

bool StagingFolder::isKept(const QString &path)
{
    return path.endsWith(kKeptSuffix) || isRegularFile(path + QLatin1Char('/') + kKeptMarker);
}

QStringList StagingFolder::leftovers(const QString &installFolder, bool withKept)
{
    const QFileInfo install = realInstallFolder(installFolder);
    if (install.fileName().isEmpty())
        return {};
    const QRegularExpression name(QStringLiteral("%1[A-Za-z0-9]{6}(%2)?")
                                      .arg(QRegularExpression::escape(prefixOf(install)),
                                           QRegularExpression::escape(kKeptSuffix)));
    QStringList found;
    for (const QString &path : platform::MarkedFolder::abandoned(install.absolutePath(), name)) {
        if (withKept || !isKept(path))
            found << path;
    }
    return found;
}

QStringList StagingFolder::removeLeftovers(const QString &installFolder, bool withKept)
{
    QStringList failures;
    for (const QString &path : leftovers(installFolder, withKept)) {
        // Held while it goes, and looked at again under the lock.
        platform::UniqueFd lock;
        if (!platform::MarkedFolder::isAbandoned(path, &lock))
            continue;
        // Removed through the folder that holds the marker locked, not by
        // its name again: a rename meanwhile cannot redirect the removal.
        const platform::UniqueFd folder = openCheckedFolder(path, lock);
        if (!folder.isValid() || !removeMarkedFolder(path, folder.get()))
            failures << QStringLiteral("%1: not everything in it could be removed").arg(path);
    }
    return failures;
}
