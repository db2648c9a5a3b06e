// The single-instance lock on Linux: flock() on a file in the per-user runtime
// folder. The lock belongs to the open file description, so the kernel drops it
// when the holder's last descriptor closes, which also happens when it dies.
#include "platform/singleinstance_p.h"

#include "platform/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// $XDG_RUNTIME_DIR is the place for such files, but only when it is an
// absolute path to a real folder of ours; otherwise any user could
// pre-create lock files there and keep ours from starting.
bool isOwnRuntimeFolder(const QString &dir, uid_t user)
{
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return false;
    struct stat st {};
    return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user;
}

// Makes the folders of `path` that are missing, private to the user as the
// XDG Base Directory rules ask for new base folders; those that stand are
// left as they are. A failure shows when the lock file is opened.
void makeMissingFolders(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0 || errno != ENOENT)
        return;
    const QString parent = QFileInfo(path).path();
    if (parent == path)
        return;
    makeMissingFolders(parent);
    ::mkdir(name.constData(), 0700);
}

} // namespace

QString SingleInstancePrivate::lockFolder()
{
    return lockFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), ::geteuid());
}

QString SingleInstancePrivate::lockFolder(const QString &runtimeDir, uid_t user)
{
    if (isOwnRuntimeFolder(runtimeDir, user))
        return QDir::cleanPath(runtimeDir);
    return tempDir();
}

SingleInstance::Status SingleInstancePrivate::acquire(Lock &lock, QString *why)
{
    if (lock.makeParent)
        makeMissingFolders(QFileInfo(lock.path).path());
    const QByteArray name = QFile::encodeName(lock.path);
    // O_NOFOLLOW: a link planted under our name is refused, never followed.
    const int file = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        *why = QStringLiteral("Cannot open the lock file \"%1\": %2").arg(lock.path, systemReason(errno));
        return SingleInstance::Status::Failed;
    }
    // Where others may write (a shared temporary folder), anyone could have
    // put something there first and hold its lock.
    struct stat st {};
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(file);
        *why = QStringLiteral("Cannot use the lock file \"%1\": it is not a file of ours").arg(lock.path);
        return SingleInstance::Status::Failed;
    }
    int rc;
    do {
        rc = ::flock(file, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int reason = errno;
        ::close(file);
        if (reason == EWOULDBLOCK)
            return SingleInstance::Status::AlreadyRunning;
        *why = QStringLiteral("Cannot obtain the lock for file \"%1\": %2").arg(lock.path, systemReason(reason));
        return SingleInstance::Status::Failed;
    }
    // Only the holder writes, and only once it holds the lock; the id is for
    // people, so a failed write does not matter.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    if (::ftruncate(file, 0) == 0)
        (void)!::pwrite(file, pid.constData(), static_cast<size_t>(pid.size()), 0);
    lock.fd = file;
    return SingleInstance::Status::Acquired;
}

void SingleInstancePrivate::release(Lock &lock)
{
    if (lock.fd < 0)
        return;
    ::flock(lock.fd, LOCK_UN);
    ::close(lock.fd);
    lock.fd = -1;
}

} // namespace platform
