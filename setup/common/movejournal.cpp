#include "setup/common/movejournal.h"

#include "platform/folderrelation.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHeading = "ZEFA move-in journal 1";

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path).toPercentEncoding("/");
}

QString decodedPath(const QByteArray &field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArray encodedText(const QString &text)
{
    return text.toUtf8().toPercentEncoding();
}

QString decodedText(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// What stands at `path`, links not followed; nothing when nothing does.
std::optional<MoveJournal::Identity> identityAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return MoveJournal::Identity{st.st_dev, st.st_ino};
}

QByteArray encodedIdentity(const MoveJournal::Identity &id)
{
    return QByteArray::number(quint64(id.device)) + ':' + QByteArray::number(quint64(id.inode));
}

std::optional<MoveJournal::Identity> decodedIdentity(const QByteArray &field)
{
    const QList<QByteArray> parts = field.split(':');
    bool deviceOk = false;
    bool inodeOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    const MoveJournal::Identity id{dev_t(parts[0].toULongLong(&deviceOk)), ino_t(parts[1].toULongLong(&inodeOk))};
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    return id;
}

bool writeWhole(int fd, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool syncFolder(const QString &folder)
{
    const platform::UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.isValid() && ::fsync(fd.get()) == 0;
}

bool syncFolderOf(const QString &path)
{
    return syncFolder(QFileInfo(path).absolutePath());
}

bool isWithin(const QString &path, const QStringList &folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString &folder) { return platform::isInsideFolder(path, folder); });
}

int exchange(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE);
}

int renameNoReplace(const QString &from, const QString &to)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                       RENAME_NOREPLACE);
}

// Puts back one rename if it stands made, setting `renamed` when it did;
// false with `error` when it stands made but cannot be reversed, or when
// neither of its states stands.
bool undoRename(const MoveJournal::Rename &r, bool *renamed, QString *error)
{
    const auto atFrom = identityAt(r.from);
    const auto atTo = identityAt(r.to);
    if (atTo != r.moved) {
        // Not made, or put back already: what was moved still stands where
        // it stood, and for a swap what was replaced too.
        if (atFrom == r.moved && (!r.swap || atTo == r.replaced))
            return true;
        *error = QStringLiteral("%1 -> %2: neither moved nor where it was").arg(r.from, r.to);
        return false;
    }
    if (r.swap ? atFrom != r.replaced : atFrom.has_value()) {
        *error = QStringLiteral("%1 -> %2: %1 is not as it was left").arg(r.from, r.to);
        return false;
    }
    if ((r.swap ? exchange(r.to, r.from) : renameNoReplace(r.to, r.from)) != 0) {
        *error = QStringLiteral("%1 -> %2: %3").arg(r.to, r.from, systemError(errno));
        return false;
    }
    *renamed = true;
    return true;
}

} // namespace

bool MoveJournal::create(const QString &path, const QString &oldVersion, const QString &newVersion,
                         QString *error)
{
    m_path = path;
    m_oldVersion = oldVersion;
    m_newVersion = newVersion;
    m_renames.clear();
    m_done = false;
    m_versionRecorded = false;
    m_file.reset(::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_file.isValid()) {
        *error = QStringLiteral("%1: %2").arg(path, systemError(errno));
        return false;
    }
    if (!append(kHeading + "\nversions\t" + encodedText(oldVersion) + '\t' + encodedText(newVersion), error))
        return false;
    if (!syncFolderOf(path)) {
        *error = QStringLiteral("%1: its folder cannot be synced: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

bool MoveJournal::append(const QByteArray &line, QString *error)
{
    if (!m_file.isValid() || !writeWhole(m_file.get(), line + '\n') || ::fdatasync(m_file.get()) != 0) {
        *error = QStringLiteral("%1: %2").arg(m_path, systemError(m_file.isValid() ? errno : EBADF));
        return false;
    }
    return true;
}

bool MoveJournal::recordSwap(const QString &from, const QString &to, QString *error)
{
    const auto moved = identityAt(from);
    const auto replaced = identityAt(to);
    if (!moved || !replaced) {
        *error = QStringLiteral("%1 <-> %2: %3").arg(from, to, systemError(ENOENT));
        return false;
    }
    if (!append("swap\t" + encodedIdentity(*moved) + '\t' + encodedIdentity(*replaced) + '\t' + encodedPath(from) +
                    '\t' + encodedPath(to),
                error))
        return false;
    m_renames << Rename{true, from, to, *moved, *replaced};
    return true;
}

bool MoveJournal::recordMove(const QString &from, const QString &to, QString *error)
{
    const auto moved = identityAt(from);
    if (!moved) {
        *error = QStringLiteral("%1: %2").arg(from, systemError(ENOENT));
        return false;
    }
    if (!append("move\t" + encodedIdentity(*moved) + '\t' + encodedPath(from) + '\t' + encodedPath(to), error))
        return false;
    m_renames << Rename{false, from, to, *moved, {}};
    return true;
}

bool MoveJournal::recordDone(QString *error)
{
    if (!append("done", error))
        return false;
    m_done = true;
    return true;
}

bool MoveJournal::recordVersionRecorded(QString *error)
{
    if (!append("recorded", error))
        return false;
    m_versionRecorded = true;
    return true;
}

void MoveJournal::discard()
{
    m_file.reset();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

std::optional<MoveJournal> MoveJournal::read(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // torn, or the empty rest after the last line end
    MoveJournal journal;
    journal.m_path = path;
    if (lines.isEmpty())
        return journal;
    if (lines.takeFirst() != kHeading)
        return std::nullopt;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f[0] == "versions" && f.size() == 3 && journal.m_renames.isEmpty()) {
            journal.m_oldVersion = decodedText(f[1]);
            journal.m_newVersion = decodedText(f[2]);
        } else if (f[0] == "swap" && f.size() == 5 && decodedIdentity(f[1]) && decodedIdentity(f[2])) {
            journal.m_renames << Rename{true, decodedPath(f[3]), decodedPath(f[4]), *decodedIdentity(f[1]),
                                        *decodedIdentity(f[2])};
        } else if (f[0] == "move" && f.size() == 4 && decodedIdentity(f[1])) {
            journal.m_renames << Rename{false, decodedPath(f[2]), decodedPath(f[3]), *decodedIdentity(f[1]), {}};
        } else if (f[0] == "done" && f.size() == 1) {
            journal.m_done = true;
        } else if (f[0] == "recorded" && f.size() == 1) {
            journal.m_versionRecorded = true;
        } else {
            return std::nullopt;
        }
    }
    return journal;
}

bool MoveJournal::undo(const QStringList &within, QString *error) const
{
    for (const Rename &r : m_renames) {
        if (!isWithin(r.from, within) || !isWithin(r.to, within)) {
            *error = QStringLiteral("%1: %2 -> %3 lies outside the update's folders").arg(m_path, r.from, r.to);
            return false;
        }
    }
    bool restored = true;
    QSet<QString> renamedIn; // the folders whose entries changed
    for (auto it = m_renames.crbegin(); it != m_renames.crend(); ++it) {
        QString failure;
        bool renamed = false;
        if (!undoRename(*it, &renamed, &failure)) {
            if (restored)
                *error = failure;
            restored = false;
        }
        if (renamed)
            renamedIn << QFileInfo(it->from).absolutePath() << QFileInfo(it->to).absolutePath();
    }
    // On disk before anyone removes the journal: the renames are not
    // ordered with that removal otherwise.
    for (const QString &folder : qAsConst(renamedIn)) {
        if (!syncFolder(folder)) {
            if (restored)
                *error = QStringLiteral("%1: cannot be synced: %2").arg(folder, systemError(errno));
            restored = false;
        }
    }
    return restored;
}
