#include "setup/common/stagingfolder.h"

#include "platform/uniquefd.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The names of the folders beside `install`, kept ones included.
QRegularExpression namesBeside(const QFileInfo &install)
{
    return QRegularExpression(QStringLiteral("%1[A-Za-z0-9]{6}(%2)?")
                                  .arg(QRegularExpression::escape(prefixOf(install)),
                                       QRegularExpression::escape(kKeptSuffix)));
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
    if (isValid() && !m_keep)
        m_folder->remove();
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
    QStringList found;
    for (const QString &path : platform::MarkedFolder::abandoned(install.absolutePath(), namesBeside(install))) {
        if (withKept || !isKept(path))
            found << path;
    }
    return found;
}

QStringList StagingFolder::removeLeftovers(const QString &installFolder, bool withKept)
{
    const QFileInfo install = realInstallFolder(installFolder);
    if (install.fileName().isEmpty())
        return {};
    // Kept ones only when asked for; see MarkedFolder::removeAbandoned().
    const auto wanted = [withKept](const QString &path) { return withKept || !isKept(path); };
    return platform::MarkedFolder::removeAbandoned(install.absolutePath(), namesBeside(install), wanted);
}
