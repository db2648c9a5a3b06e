#include "platform/atomicfile.h"

#include "platform/uniquefd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name for the temporary file beside `path` that nothing uses yet.
QString temporaryNameBeside(const QFileInfo &target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
         + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) + QStringLiteral(".part");
}

} // namespace

bool writeFileAtomically(const QString &path, const char *data, qint64 size, QString *error)
{
    const auto fail = [&](const char *what, const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(what), path, reason);
        return false;
    };
    const QFileInfo target(path);
    const QByteArray encodedPath = QFile::encodeName(target.absoluteFilePath());
    // A regular file standing there keeps its permission bits; whatever else
    // stands there (a link too) is replaced by a new file.
    struct stat old {};
    const bool keepsMode = ::lstat(encodedPath.constData(), &old) == 0 && S_ISREG(old.st_mode);

    // Made anew, exclusively: a name that something else took meanwhile,
    // a link included, is never opened. Never written in place: that is
    // what loses the old content when the write fails halfway.
    QFile file;
    for (int attempt = 1;; ++attempt) {
        file.setFileName(temporaryNameBeside(target));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Only a name taken meanwhile is worth another try.
        const QFileInfo taken(file.fileName());
        if ((!taken.exists() && !taken.isSymLink()) || attempt == 100)
            return fail("create", file.errorString());
    }
    const QByteArray temporary = QFile::encodeName(file.fileName());
    const auto dropTemporary = [&](const char *what, const QString &reason) {
        file.close();
        ::unlink(temporary.constData());
        return fail(what, reason);
    };
    if (size > 0 && file.write(data, size) != size)
        return dropTemporary("write", file.errorString());
    if (!file.flush())
        return dropTemporary("write", file.errorString());
    if (keepsMode && ::fchmod(file.handle(), old.st_mode & 0777) != 0)
        return dropTemporary("write", systemReason(errno));
    if (::fsync(file.handle()) != 0)
        return dropTemporary("write", systemReason(errno));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return dropTemporary("write", file.errorString());
    // The rename replaces what stands at the path, a link as a link.
    if (::rename(temporary.constData(), encodedPath.constData()) != 0)
        return dropTemporary("replace", systemReason(errno));
    // The new name itself reaches the disk with its folder.
    const UniqueFd folder(::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        ::fsync(folder.get());
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    return writeFileAtomically(path, content.constData(), content.size(), error);
}

} // namespace platform
