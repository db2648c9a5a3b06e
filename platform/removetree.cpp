#include "platform/removetree.h"

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool removeEntry(int parent, const char *name);

// Removes everything in the open folder `folder` (its descriptor is taken).
bool emptyFolder(UniqueFd folder)
{
    DIR *dir = ::fdopendir(folder.get());
    if (!dir)
        return false;
    folder.release();
    // The names first: a folder changed while it is read may list entries
    // twice or not at all.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    bool removed = true;
    for (const QByteArray &name : names)
        removed = removeEntry(::dirfd(dir), name.constData()) && removed;
    ::closedir(dir);
    return removed;
}

// Removes `name` in the folder `parent` (a descriptor, or AT_FDCWD for a
// path). The entry is opened as a folder only when it is one and not a link
// (O_NOFOLLOW | O_DIRECTORY), so whatever it is at that moment, a link is
// never followed: a link or anything else that is not a folder is unlinked.
bool removeEntry(int parent, const char *name)
{
    UniqueFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid()) {
        if (errno == ENOENT)
            return true;
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT || errno == ENOTDIR;
        // A folder that cannot be opened (no permission to read it) can
        // still go when it is empty.
        return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
    }
    const bool emptied = emptyFolder(std::move(folder));
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return emptied;
    return false;
}

} // namespace

bool removeTree(const QString &path)
{
    if (path.isEmpty())
        return true;
    return removeEntry(AT_FDCWD, QFile::encodeName(path).constData());
}

bool removeTreeAt(int parent, const char *name)
{
    return removeEntry(parent, name);
}

} // namespace platform
