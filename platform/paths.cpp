#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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

// The XDG folder in `variable` when it is absolute, else `fallback` under
// the home folder.
QString xdgFolder(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}

const char *const kXdgVariables[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};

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

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString cacheHome()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QString configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

void ignoreRelativeXdgFolders()
{
    for (const char *variable : kXdgVariables) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && !QDir::isAbsolutePath(value))
            qunsetenv(variable);
    }
}

QString appDataDir()
{
    return dataHome() + QStringLiteral("/ZEFA");
}

QString cacheDir()
{
    return cacheHome() + QStringLiteral("/ZEFA");
}

QString looksDir()
{
    return tempDir() + QStringLiteral("/ZEFA");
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
