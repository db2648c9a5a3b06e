#include "freespace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace platform {

std::optional<quint64> freeSpaceAt(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    QString folder = QDir::cleanPath(path);
    // Walk up to the first part of the path that exists.
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    // f_bavail: the blocks an unprivileged user may still use.
    return static_cast<quint64>(fs.f_bavail) * static_cast<quint64>(fs.f_frsize);
}

} // namespace platform
