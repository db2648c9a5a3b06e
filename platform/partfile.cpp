#include "platform/partfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int kNameAttempts = 64;
// The longest name a folder entry may have (NAME_MAX on Linux file systems).
constexpr int kLongestName = 255;

// ".<name>.<random>.part": hidden, beside the file it stands in for. A long
// name is cut (at a whole UTF-8 character) so that the whole still fits.
QByteArray freshTemporaryName(const QByteArray &name)
{
    const QByteArray tail = '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0')
                            + QByteArrayLiteral(".part");
    int kept = std::min(int(name.size()), kLongestName - 1 - int(tail.size()));
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name.at(kept)) & 0xC0) == 0x80)
        --kept;
    return '.' + name.left(kept) + tail;
}

} // namespace

PartFile::PartFile(const QString &destination, Permissions permissions)
    : m_destination(destination), m_permissions(permissions)
{
    const QByteArray path = QFile::encodeName(destination);
    const int slash = path.lastIndexOf('/');
    m_name = path.mid(slash + 1);
    m_folder = slash < 0 ? QByteArrayLiteral(".") : path.left(slash);
    if (slash >= 0 && m_folder.isEmpty())
        m_folder = QByteArrayLiteral("/");
}

PartFile::~PartFile()
{
    discard();
}

bool PartFile::open()
{
    if (isOpen())
        return true;
    // After a failure the pieces are gone: the file is not begun again.
    if (m_failed)
        return false;
    if (m_name.isEmpty() || m_name == "." || m_name == "..")
        return fail("create", m_name, EISDIR);
    // The folder may be reached through links (the user chose it); the
    // files in it never are.
    m_folderFd.reset(::open(m_folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_folderFd.isValid())
        return fail("open the folder", QByteArray(), errno);
    // The permission bits to hand on, when a regular file stands there now.
    struct stat old;
    const bool keepsMode = m_permissions == Permissions::OfReplacedFile
                           && ::fstatat(m_folderFd.get(), m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = freshTemporaryName(m_name);
        const int fd = ::openat(m_folderFd.get(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail("create", name, errno);
        }
        m_fd.reset(fd);
        m_temporaryName = name;
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return fail("create", name, errno);
        m_device = st.st_dev;
        m_inode = st.st_ino;
        if (keepsMode && ::fchmod(fd, old.st_mode & 0777) != 0)
            return fail("create", name, errno);
        return true;
    }
    return fail("create", freshTemporaryName(m_name), EEXIST);
}

bool PartFile::write(const char *data, size_t size)
{
    if (!isOpen())
        return fail("write", m_temporaryName, EBADF);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd.get(), data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("write", m_temporaryName, n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PartFile::commit()
{
    if (!open())
        return false;
    // On the disk before the rename, so that a crash right after it cannot
    // leave an empty picture under the destination's name.
    if (::fsync(m_fd.get()) != 0)
        return fail("write", m_temporaryName, errno);
    if (::close(m_fd.release()) != 0)
        return fail("write", m_temporaryName, errno);
    if (!isStillOurs())
        return fail("replace", m_temporaryName, ENOENT);
    if (::renameat(m_folderFd.get(), m_temporaryName.constData(), m_folderFd.get(), m_name.constData()) != 0)
        return fail("replace", m_name, errno);
    m_temporaryName.clear();
    // The new name reaches the disk with its folder. The file is in place
    // already: a folder that cannot be synced (or opened to be) fails nothing.
    const UniqueFd folder(::openat(m_folderFd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        ::fsync(folder.get());
    m_folderFd.reset();
    return true;
}

void PartFile::discard()
{
    m_fd.reset();
    if (!m_temporaryName.isEmpty() && isStillOurs())
        ::unlinkat(m_folderFd.get(), m_temporaryName.constData(), 0);
    m_temporaryName.clear();
    m_folderFd.reset();
}

QString PartFile::temporaryPath() const
{
    if (m_temporaryName.isEmpty())
        return QString();
    return QFile::decodeName(m_folder + '/' + m_temporaryName);
}

bool PartFile::isStillOurs() const
{
    struct stat st;
    return m_folderFd.isValid() &&
           ::fstatat(m_folderFd.get(), m_temporaryName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_dev == m_device && st.st_ino == m_inode;
}

bool PartFile::fail(const char *what, const QByteArray &name, int error)
{
    m_failed = true;
    m_systemError = error;
    const QString file = name.isEmpty() ? QFile::decodeName(m_folder) : QFile::decodeName(m_folder + '/' + name);
    m_error = QStringLiteral("Cannot %1 \"%2\" for \"%3\": %4")
                  .arg(QLatin1String(what), file, m_destination, QString::fromLocal8Bit(std::strerror(error)));
    discard();
    return false;
}

} // namespace platform
