#include "platform/markedfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char kMarker[] = ".zefa-marker";
const char kMarkerBeingMade[] = ".zefa-marker-new";

bool lockNow(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// A real folder of this user, links not followed; its descriptor.
UniqueFd openOwnFolder(const QString &path)
{
    UniqueFd folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder.isValid() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid())
        return UniqueFd();
    return folder;
}

} // namespace

MarkedFolder::MarkedFolder(const QString &prefix)
{
    QByteArray templ = QFile::encodeName(prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        m_errno = errno;
        m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(templ), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QString path = QFile::decodeName(templ);
    UniqueFd folder(::open(templ.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Locked under a name of its own first, then named: the marker is never
    // seen unlocked while this object lives.
    UniqueFd marker(folder.isValid() ? ::openat(folder.get(), kMarkerBeingMade,
                                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                                     : -1);
    if (!marker.isValid() || !lockNow(marker.get())
        || ::renameat(folder.get(), kMarkerBeingMade, folder.get(), kMarker) != 0) {
        m_errno = errno;
        m_error = QStringLiteral("%1: the marker cannot be made: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(m_errno)));
        if (folder.isValid())
            ::unlinkat(folder.get(), kMarkerBeingMade, 0);
        ::rmdir(templ.constData());
        return;
    }
    m_lock = std::move(marker);
    m_path = path;
}

QString MarkedFolder::markerName()
{
    return QString::fromLatin1(kMarker);
}

bool MarkedFolder::isAbandoned(const QString &path, UniqueFd *lock)
{
    const UniqueFd folder = openOwnFolder(path);
    if (!folder.isValid())
        return false;
    UniqueFd marker(::openat(folder.get(), kMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!marker.isValid() || ::fstat(marker.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !lockNow(marker.get()))
        return false;
    if (lock)
        *lock = std::move(marker);
    return true;
}

QStringList MarkedFolder::abandoned(const QString &parent, const QRegularExpression &name)
{
    const QDir dir(parent);
    QStringList found;
    for (const QString &entry :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch() || match.capturedStart() != 0 || match.capturedLength() != entry.size())
            continue;
        const QString path = dir.filePath(entry);
        if (isAbandoned(path))
            found << path;
    }
    return found;
}

} // namespace platform
