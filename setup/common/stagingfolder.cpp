#include "setup/common/stagingfolder.h"

#include "platform/removetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

bool isRealFolder(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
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
    QByteArray templ = QFile::encodeName(install.absolutePath() + QLatin1Char('/') + prefixOf(install) +
                                         QStringLiteral("XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        m_errno = errno;
        m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(templ), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_path = QFile::decodeName(templ);
}

StagingFolder::~StagingFolder()
{
    if (!m_path.isEmpty() && !m_keep)
        platform::removeTree(m_path);
}

void StagingFolder::keep()
{
    m_keep = true;
    if (m_path.isEmpty() || isKept(m_path))
        return;
    const QString kept = m_path + kKeptSuffix;
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(kept).constData()) == 0) {
        m_path = kept;
        return;
    }
    std::fprintf(stderr, "update: %s could not be renamed (%s); a marker inside keeps it\n", qPrintable(m_path),
                 std::strerror(errno));
    const int fd = ::open(QFile::encodeName(m_path + QLatin1Char('/') + kKeptMarker).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

bool StagingFolder::isKept(const QString &path)
{
    return path.endsWith(kKeptSuffix) || QFileInfo::exists(path + QLatin1Char('/') + kKeptMarker);
}

QStringList StagingFolder::leftovers(const QString &installFolder, bool withKept)
{
    const QFileInfo install = realInstallFolder(installFolder);
    if (install.fileName().isEmpty())
        return {};
    const QRegularExpression name(QStringLiteral("^%1[A-Za-z0-9]{6}(%2)?$")
                                      .arg(QRegularExpression::escape(prefixOf(install)),
                                           QRegularExpression::escape(kKeptSuffix)));
    const QDir parent(install.absolutePath());
    QStringList found;
    for (const QString &entry : parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name)) {
        const QString path = parent.filePath(entry);
        if (!name.match(entry).hasMatch() || !isRealFolder(path))
            continue;
        if (withKept || !isKept(path))
            found << path;
    }
    return found;
}

QStringList StagingFolder::removeLeftovers(const QString &installFolder, bool withKept)
{
    QStringList failures;
    for (const QString &path : leftovers(installFolder, withKept)) {
        if (!platform::removeTree(path))
            failures << QStringLiteral("%1: not everything in it could be removed").arg(path);
    }
    return failures;
}
