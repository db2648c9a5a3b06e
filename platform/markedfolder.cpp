#include "platform/markedfolder.h"

#include "platform/folderentries.h"
#include "platform/mountid.h"
#include "platform/removetree.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char kMarker[] = ".zefa-marker";
const char kMarkerBeingMade[] = ".zefa-marker-new";
// The name of a folder being made: this, then six letters or digits.
const char kFolderBeingMade[] = ".zefa-new-";
const int kNameLetters = 6;
// How often a name is drawn afresh, or the making started again after a
// clean-up took the folder, before it counts as failed.
const int kAttempts = 100;

QByteArray randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray drawn(kNameLetters, '\0');
    for (char &c : drawn)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return drawn;
}

bool isBeingMadeName(const QByteArray &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1String(kFolderBeingMade)) + QStringLiteral("[A-Za-z0-9]{6}")));
    return pattern.match(QFile::decodeName(name)).hasMatch();
}

bool isWholeMatch(const QRegularExpression &pattern, const QString &name)
{
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == name.size();
}

bool lockNow(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// The folder `name` in `parent` when it is a real folder of this user (a
// link is not followed) and no mount point (neither a file system nor a
// folder bind-mounted there, whatever it holds, is ours); its descriptor and
// what it is.
UniqueFd openOwnFolderAt(int parent, const char *name, struct stat *st)
{
    UniqueFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid() || ::fstat(folder.get(), st) != 0 || st->st_uid != ::geteuid()
        || isMountPoint(folder.get()))
        return UniqueFd();
    return folder;
}

// The marker `name` in the open folder `folder`, locked: a regular file of
// this user whose lock is free. Invalid otherwise.
UniqueFd lockMarkerAt(int folder, const char *name)
{
    UniqueFd marker(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!marker.isValid() || ::fstat(marker.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !lockNow(marker.get()))
        return UniqueFd();
    return marker;
}

// Whether `name` in the open folder `folder` is the file open as `fd`.
bool isFileAt(int folder, const char *name, int fd)
{
    struct stat held, there;
    return fd >= 0 && ::fstat(fd, &held) == 0 && ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0
           && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

enum class Removal { Gone, InUse, Stuck };

// Removes the marked folder open as `folder`, `name` in `parent` (a
// descriptor or AT_FDCWD), whose marker is the file open and locked as
// `marker`: everything in it but the marker, then the marker, then the
// folder. Whatever cannot go keeps the marker with it (Stuck); a mount point
// in it (a file system or a bind mount) is never entered and stays.
// Without a marker of its own (`marker` -1) the folder held nothing, or only
// a marker being made, open and locked as `beingMade`: only that goes, and
// whatever else is found in it now (a run making it meanwhile) keeps it
// (InUse).
Removal removeMarkedFolderAt(int parent, const QByteArray &name, int folder, int marker, int beingMade = -1)
{
    QByteArrayList names;
    if (!folderEntryNames(folder, &names))
        return Removal::Stuck;
    const bool markerThere = names.removeAll(kMarker) > 0;
    const bool hollow = names.isEmpty()
                        || (names == QByteArrayList{kMarkerBeingMade} && isFileAt(folder, kMarkerBeingMade, beingMade));
    if (markerThere ? !isFileAt(folder, kMarker, marker) : marker < 0 && !hollow)
        return Removal::InUse;
    bool removed = true;
    for (const QByteArray &entry : names)
        removed = removeTreeAt(folder, entry.constData()) && removed;
    if (!removed || (markerThere && ::unlinkat(folder, kMarker, 0) != 0 && errno != ENOENT))
        return Removal::Stuck;
    if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return Removal::Gone;
    return marker < 0 && (errno == ENOTEMPTY || errno == EEXIST) ? Removal::InUse : Removal::Stuck;
}

enum class Outcome { Done, Again, Failed };

// Makes a folder under a fresh temporary name in `parent` with its marker
// locked; `temp` names it once it is made, `folder` and `marker` hold them.
// Again when the name was taken or a clean-up took the folder meanwhile; on
// Failed errno tells why.
Outcome makeUnnamed(int parent, QByteArray *temp, UniqueFd *folder, UniqueFd *marker)
{
    const QByteArray name = kFolderBeingMade + randomLetters();
    if (::mkdirat(parent, name.constData(), 0700) != 0)
        return errno == EEXIST ? Outcome::Again : Outcome::Failed;
    *temp = name;
    folder->reset(::openat(parent, temp->constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder->isValid())
        return errno == ENOENT ? Outcome::Again : Outcome::Failed;
    // While the folder is empty, or its marker is not locked yet, a clean-up
    // may take them: making the marker in a folder that is gone, locking it
    // or giving it its name then fails, and the making starts again.
    marker->reset(::openat(folder->get(), kMarkerBeingMade, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!marker->isValid())
        return errno == ENOENT ? Outcome::Again : Outcome::Failed;
    if (!lockNow(marker->get()))
        return errno == EWOULDBLOCK ? Outcome::Again : Outcome::Failed;
    if (::renameat(folder->get(), kMarkerBeingMade, folder->get(), kMarker) != 0)
        return errno == ENOENT ? Outcome::Again : Outcome::Failed;
    return Outcome::Done;
}

// Renames `from` in `parent` to `to` when nothing stands there.
bool renameNoReplace(int parent, const char *from, const char *to)
{
    if (::renameat2(parent, from, parent, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename so: only to a name free just before.
    struct stat st;
    if (::fstatat(parent, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::renameat(parent, from, parent, to) == 0;
}

// Gives the folder `temp` in `parent` the name `start` + six letters or
// digits that nothing else has, in `name`.
bool giveName(int parent, const QByteArray &temp, const QByteArray &start, QByteArray *name)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        *name = start + randomLetters();
        if (renameNoReplace(parent, temp.constData(), name->constData()))
            return true;
        if (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR)
            return false;
    }
    errno = EEXIST;
    return false;
}

// What removeAbandoned() does with the entry `name` of `parent`, `path`:
// true unless it should have gone and did not.
bool removeIfLeft(int parent, const QByteArray &name, bool beingMade, const QString &path,
                  const std::function<bool(const QString &path)> &accept)
{
    struct stat st;
    const UniqueFd folder = openOwnFolderAt(parent, name.constData(), &st);
    QByteArrayList names;
    if (!folder.isValid() || !folderEntryNames(folder.get(), &names))
        return true;
    // Each marker held while the folder goes: one whose lock a live run
    // holds keeps its folder.
    UniqueFd marker, markerBeingMade;
    if (names.contains(kMarker) && !(marker = lockMarkerAt(folder.get(), kMarker)).isValid())
        return true;
    if (names.contains(kMarkerBeingMade)
        && !(markerBeingMade = lockMarkerAt(folder.get(), kMarkerBeingMade)).isValid())
        return true;
    const int others = names.size() - int(marker.isValid()) - int(markerBeingMade.isValid());
    if ((others > 0 && (!marker.isValid() || beingMade)) || (accept && !accept(path)))
        return true; // not ours, more than a folder being made holds, or not to go
    return removeMarkedFolderAt(parent, name, folder.get(), marker.get(), markerBeingMade.get()) != Removal::Stuck;
}

} // namespace

MarkedFolder::MarkedFolder(const QString &prefix)
{
    const int slash = prefix.lastIndexOf(QLatin1Char('/'));
    const QString parentPath = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : prefix.left(slash);
    const QByteArray start = QFile::encodeName(prefix.mid(slash + 1));
    const auto fail = [this, &prefix](const QString &what) {
        m_errno = errno;
        m_error = QStringLiteral("%1XXXXXX: %2%3").arg(prefix, what, QString::fromLocal8Bit(std::strerror(m_errno)));
    };
    const UniqueFd parent(::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid()) {
        fail(QString());
        return;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QByteArray temp;
        UniqueFd folder, marker;
        const Outcome made = makeUnnamed(parent.get(), &temp, &folder, &marker);
        if (made == Outcome::Again)
            continue;
        QByteArray name;
        if (made == Outcome::Done && giveName(parent.get(), temp, start, &name)) {
            m_folder = std::move(folder);
            m_lock = std::move(marker);
            m_path = prefix + QFile::decodeName(name.mid(start.size()));
            return;
        }
        fail(made == Outcome::Done || temp.isEmpty() ? QString() : QStringLiteral("the marker cannot be made: "));
        if (folder.isValid()) {
            ::unlinkat(folder.get(), kMarkerBeingMade, 0);
            ::unlinkat(folder.get(), kMarker, 0);
        }
        if (!temp.isEmpty())
            ::unlinkat(parent.get(), temp.constData(), AT_REMOVEDIR);
        return;
    }
    errno = EAGAIN;
    fail(QStringLiteral("the folder keeps being taken away while it is made: "));
}

bool MarkedFolder::remove()
{
    if (!isValid())
        return false;
    return removeMarkedFolderAt(AT_FDCWD, QFile::encodeName(m_path), m_folder.get(), m_lock.get()) == Removal::Gone;
}

QString MarkedFolder::markerName()
{
    return QString::fromLatin1(kMarker);
}

bool MarkedFolder::isAbandoned(const QString &path, UniqueFd *lock)
{
    struct stat st;
    const UniqueFd folder = openOwnFolderAt(AT_FDCWD, QFile::encodeName(path).constData(), &st);
    if (!folder.isValid())
        return false;
    UniqueFd marker = lockMarkerAt(folder.get(), kMarker);
    if (!marker.isValid())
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
        const QString path = dir.filePath(entry);
        if (isWholeMatch(name, entry) && isAbandoned(path))
            found << path;
    }
    return found;
}

QStringList MarkedFolder::removeAbandoned(const QString &parent, const QRegularExpression &name,
                                          const std::function<bool(const QString &path)> &accept)
{
    const UniqueFd dir(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QByteArrayList names;
    if (!dir.isValid() || !folderEntryNames(dir.get(), &names))
        return {};
    QStringList failures;
    for (const QByteArray &entry : names) {
        const bool beingMade = isBeingMadeName(entry);
        if (!beingMade && !isWholeMatch(name, QFile::decodeName(entry)))
            continue;
        const QString path = QDir(parent).filePath(QFile::decodeName(entry));
        if (!removeIfLeft(dir.get(), entry, beingMade, path, accept))
            failures << QStringLiteral("%1: not everything in it could be removed").arg(path);
    }
    return failures;
}

} // namespace platform
