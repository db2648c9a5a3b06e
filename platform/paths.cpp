#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A fresh private folder under `base`, the same one for the rest of the process.
QString fallbackTempDir(const QString &base)
{
    static std::mutex mutex;
    static QHash<QString, QString> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.constFind(base);
    if (it != made.constEnd())
        return it.value();
    QString reason;
    const QString dir = makeFreshPrivateFolder(QStringLiteral("%1/zefa-%2").arg(base).arg(::geteuid()), &reason);
    if (dir.isEmpty()) {
        std::fprintf(stderr, "zefa: cannot create a private temporary folder under %s: %s\n", qPrintable(base),
                     qPrintable(reason));
        return QString();
    }
    return made[base] = dir;
}

// `path` made absolute and clean, with the links of its longest existing
// leading part resolved; the parts that do not exist yet are appended as given.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (!canonical.isEmpty())
        existing = canonical;
    if (missing.isEmpty())
        return existing;
    return QDir::cleanPath(existing + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

} // namespace

QString tempDir()
{
    const QString fromEnv = qEnvironmentVariable("TMPDIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return privateTempDirUnder(QStringLiteral("/tmp"));
}

QString privateTempDirUnder(const QString &base)
{
    const QString dir = QStringLiteral("%1/zefa-%2").arg(base).arg(::geteuid());
    QString reason;
    if (makePrivateFolder(dir, &reason))
        return dir;
    std::fprintf(stderr, "zefa: temporary folder %s is unusable (%s); using a private one\n", qPrintable(dir),
                 qPrintable(reason));
    return fallbackTempDir(base);
}

bool makePrivateFolder(const QString &path, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return fail(S_ISLNK(st.st_mode) ? QStringLiteral("a link") : QStringLiteral("not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("owned by another user"));
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

QString makeFreshPrivateFolder(const QString &prefix, QString *reason)
{
    QByteArray templ = QFile::encodeName(prefix + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    return QFile::decodeName(templ);
}

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString appDataDir()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/ZEFA");
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = resolvedPath(path);
    const QString outer = resolvedPath(folder);
    if (outer == QLatin1String("/"))
        return true;
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

QString executableSuffix()
{
    return QString();
}

QString executableName(const QString &baseName)
{
    return baseName + executableSuffix();
}

} // namespace platform
