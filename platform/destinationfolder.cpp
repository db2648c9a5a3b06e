#include "platform/destinationfolder.h"

#include "platform/removetree.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

using Kind = DestinationFolder::Failure::Kind;
using Write = DestinationFolder::Write;

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isSpaceError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

QByteArray joined(const QByteArray &relative, const QByteArray &part)
{
    return relative.isEmpty() ? part : relative + '/' + part;
}

// The process's umask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t processUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:"))
                    return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

UniqueFd duplicate(const UniqueFd &fd)
{
    return UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
}

DestinationFolder::WriteProbe &writeProbe()
{
    static DestinationFolder::WriteProbe probe;
    return probe;
}

void callWriteProbe(DestinationFolder::Write write)
{
    if (writeProbe())
        writeProbe()(write);
}

} // namespace

DestinationFolder::PendingFile::PendingFile(DestinationFolder *folder, UniqueFd parent, QByteArray relativeParent,
                                            QByteArray name, QByteArray temporaryName, UniqueFd file)
    : m_folder(folder), m_parent(std::move(parent)), m_relativeParent(std::move(relativeParent)),
      m_name(std::move(name)), m_temporaryName(std::move(temporaryName)), m_file(std::move(file))
{
}

DestinationFolder::PendingFile::~PendingFile()
{
    if (!m_committed && m_parent.isValid())
        ::unlinkat(m_parent.get(), m_temporaryName.constData(), 0);
}

void DestinationFolder::PendingFile::write(const void *data, size_t size, qint64 offset)
{
    callWriteProbe(Write::Block);
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_file.get(), bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_folder->fail(n < 0 ? errno : ENOSPC, QStringLiteral("write"), joined(m_relativeParent, m_name));
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    m_end = std::max(m_end, offset);
}

void DestinationFolder::PendingFile::commit(qint64 size, mode_t mode, const timespec *mtime)
{
    const QByteArray relative = joined(m_relativeParent, m_name);
    if (size > m_end && ::ftruncate(m_file.get(), size) != 0)
        m_folder->fail(errno, QStringLiteral("write"), relative);
    // The file was made with mode 0600, so a read-only mode cannot stand in
    // the way of writing it; the umask applies as at any creation.
    if (::fchmod(m_file.get(), mode & 0777 & ~processUmask()) != 0)
        m_folder->fail(errno, QStringLiteral("set the mode of"), relative);
    if (mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        ::futimens(m_file.get(), times);  // a time it cannot keep is no reason to fail
    }
    if (m_folder->m_sync && ::fsync(m_file.get()) != 0)
        m_folder->fail(errno, QStringLiteral("sync"), relative);
    if (::close(m_file.release()) != 0)
        m_folder->fail(errno, QStringLiteral("write"), relative);
    if (!m_folder->putIntoPlace(m_parent, m_temporaryName, m_name))
        m_folder->fail(errno, QStringLiteral("put into place"), relative);
    m_committed = true;
    m_folder->m_changedFolders.insert(m_relativeParent);
    m_folder->tell(relative, false);
}

DestinationFolder::DestinationFolder(const QString &path, bool sync, bool replaceOtherKinds, Landed landed)
    : m_path(QDir::cleanPath(QDir::current().absoluteFilePath(path))), m_sync(sync),
      m_replaceOtherKinds(replaceOtherKinds), m_landed(std::move(landed))
{
    // Made part by part for the system's reason when a part cannot be made
    // (a regular file where a folder should be, a read-only file system).
    const QStringList parts = m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        const QString parent = current.isEmpty() ? QStringLiteral("/") : current;
        current += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(current).constData(), 0755) == 0) {
            if (m_sync) {
                UniqueFd folder(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (folder.isValid())
                    ::fsync(folder.get());
            }
        } else if (errno != EEXIST) {
            failWith(errno, QStringLiteral("Cannot make the folder \"%1\": %2")
                                .arg(current, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    m_root.reset(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_root.isValid())
        failWith(errno, QStringLiteral("Cannot open the folder \"%1\": %2")
                            .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
}

void DestinationFolder::makeFolder(const QList<QByteArray> &parts, mode_t mode)
{
    callWriteProbe(Write::Folder);
    walk(parts, parts.size(), true, mode);
}

DestinationFolder::PendingFile DestinationFolder::createFile(const QList<QByteArray> &parts)
{
    QByteArray relative;
    UniqueFd parent = openParent(parts, true, &relative);
    for (;;) {
        const QByteArray temporaryName = nextTemporaryName();
        const int fd = ::openat(parent.get(), temporaryName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return PendingFile(this, std::move(parent), relative, parts.last(), temporaryName, UniqueFd(fd));
        if (errno != EEXIST)
            fail(errno, QStringLiteral("create"), joined(relative, parts.last()));
    }
}

void DestinationFolder::makeSymlink(const QList<QByteArray> &parts, const QByteArray &target)
{
    QByteArray relative;
    UniqueFd parent = openParent(parts, true, &relative);
    QByteArray temporaryName = nextTemporaryName();
    while (::symlinkat(target.constData(), parent.get(), temporaryName.constData()) != 0) {
        if (errno != EEXIST)
            fail(errno, QStringLiteral("make the link"), joined(relative, parts.last()));
        temporaryName = nextTemporaryName();
    }
    placeLink(parent, relative, temporaryName, parts.last());
}

void DestinationFolder::makeHardLink(const QList<QByteArray> &parts, const QList<QByteArray> &targetParts)
{
    QByteArray targetRelative;
    const UniqueFd targetParent = openParent(targetParts, false, &targetRelative);
    // A second name for a symbolic link would be a copy of it in another
    // folder, where its relative target may lead out: plain files only.
    struct stat st {};
    if (::fstatat(targetParent.get(), targetParts.last().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        fail(errno, QStringLiteral("link to"), joined(targetRelative, targetParts.last()));
    if (!S_ISREG(st.st_mode))
        throw Failure{Kind::Refused, QStringLiteral("\"%1/%2\" is not a plain file to link to")
                                         .arg(m_path, QFile::decodeName(joined(targetRelative, targetParts.last())))};
    QByteArray relative;
    UniqueFd parent = openParent(parts, true, &relative);
    QByteArray temporaryName = nextTemporaryName();
    while (::linkat(targetParent.get(), targetParts.last().constData(), parent.get(), temporaryName.constData(), 0)
           != 0) {
        if (errno != EEXIST)
            fail(errno, QStringLiteral("link to"), joined(targetRelative, targetParts.last()));
        temporaryName = nextTemporaryName();
    }
    placeLink(parent, relative, temporaryName, parts.last());
}

DestinationFolder::WriteProbe DestinationFolder::setWriteProbe(WriteProbe probe)
{
    return std::exchange(writeProbe(), std::move(probe));
}

void DestinationFolder::syncFolders()
{
    if (!m_sync)
        return;
    for (const QByteArray &relative : qAsConst(m_changedFolders)) {
        const QList<QByteArray> parts = relative.isEmpty() ? QList<QByteArray>() : relative.split('/');
        const UniqueFd folder = walk(parts, parts.size(), false, 0);
        if (::fsync(folder.get()) != 0)
            fail(errno, QStringLiteral("sync"), relative);
    }
}

UniqueFd DestinationFolder::openParent(const QList<QByteArray> &parts, bool create, QByteArray *relative)
{
    const QList<QByteArray> folders = parts.mid(0, parts.size() - 1);
    *relative = folders.join('/');
    return walk(parts, parts.size() - 1, create, 0755);
}

UniqueFd DestinationFolder::walk(const QList<QByteArray> &parts, int count, bool create, mode_t lastMode)
{
    UniqueFd current = duplicate(m_root);
    if (!current.isValid())
        fail(errno, QStringLiteral("open the folder"), QByteArray());
    QByteArray relative;
    for (int i = 0; i < count; ++i) {
        const QByteArray &part = parts.at(i);
        const QByteArray parentRelative = relative;
        relative = joined(relative, part);
        int fd = ::openat(current.get(), part.constData(), kDirectoryFlags);
        int error = fd < 0 ? errno : 0;
        if (create && m_replaceOtherKinds && (error == ENOTDIR || error == ELOOP)) {
            // A file or a link where a folder goes. Another thread of the
            // same extraction may have replaced it already (EISDIR, ENOENT).
            if (::unlinkat(current.get(), part.constData(), 0) != 0 && errno != ENOENT && errno != EISDIR)
                fail(errno, QStringLiteral("remove"), relative);
            m_changedFolders.insert(parentRelative);
            error = ENOENT;
        }
        if (error == ENOENT && create) {
            const mode_t mode = i == count - 1 ? lastMode : 0755;
            // Another thread of the same extraction may have made it
            // (EEXIST); that one tells of it.
            if (::mkdirat(current.get(), part.constData(), (mode & 0777) | 0700) == 0)
                tell(relative, true);
            else if (errno != EEXIST)
                fail(errno, QStringLiteral("make the folder"), relative);
            m_changedFolders.insert(parentRelative);
            fd = ::openat(current.get(), part.constData(), kDirectoryFlags);
            error = fd < 0 ? errno : 0;
        }
        if (fd < 0) {
            struct stat st {};
            if (::fstatat(current.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                throw Failure{Kind::Refused, QStringLiteral("the path passes through the link \"%1/%2\"")
                                                 .arg(m_path, QFile::decodeName(relative))};
            fail(error, QStringLiteral("open the folder"), relative);
        }
        current.reset(fd);
    }
    return current;
}

QByteArray DestinationFolder::nextTemporaryName()
{
    // One count for the process: several folder objects may write into one
    // folder at once (an extraction on several threads).
    static std::atomic<unsigned> counter{0};
    return ".zefa-" + QByteArray::number(static_cast<qlonglong>(::getpid())) + '-' + QByteArray::number(++counter)
           + ".part";
}

bool DestinationFolder::putIntoPlace(const UniqueFd &parent, const QByteArray &temporaryName, const QByteArray &name)
{
    if (::renameat(parent.get(), temporaryName.constData(), parent.get(), name.constData()) == 0)
        return true;
    // A file or link is never renamed over a folder: the folder goes first.
    if (errno != EISDIR || !m_replaceOtherKinds || !removeTreeAt(parent.get(), name.constData()))
        return false;
    return ::renameat(parent.get(), temporaryName.constData(), parent.get(), name.constData()) == 0;
}

void DestinationFolder::placeLink(const UniqueFd &parent, const QByteArray &relative, const QByteArray &temporaryName,
                                  const QByteArray &name)
{
    if (!putIntoPlace(parent, temporaryName, name)) {
        const int error = errno;
        ::unlinkat(parent.get(), temporaryName.constData(), 0);
        fail(error, QStringLiteral("put into place"), joined(relative, name));
    }
    m_changedFolders.insert(relative);
    tell(joined(relative, name), false);
}

void DestinationFolder::tell(const QByteArray &relative, bool folder) const
{
    if (m_landed)
        m_landed(QFile::decodeName(relative), folder);
}

void DestinationFolder::fail(int error, const QString &what, const QByteArray &relative) const
{
    const QString where = relative.isEmpty() ? m_path : m_path + QLatin1Char('/') + QFile::decodeName(relative);
    failWith(error, QStringLiteral("Cannot %1 \"%2\": %3").arg(what, where, QString::fromLocal8Bit(std::strerror(error))));
}

void DestinationFolder::failWith(int error, const QString &message)
{
    throw Failure{isSpaceError(error) ? Kind::DiskFull : Kind::WriteFailed, message};
}

} // namespace platform
