#include "platform/removetree.h"

#include "platform/folderentries.h"
#include "platform/mountid.h"
#include "platform/uniquefd.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Where the top of a tree lies: its device and its mount (none when the
// system does not tell mount ids).
struct Place
{
    dev_t device;
    std::optional<std::uint64_t> mount;
};

bool removeEntry(int parent, const char *name, const Place *top);

// Whether the open folder `folder` lies where the top lies: on its device
// and, when mount ids are known, in its mount. A bind mount shows a folder
// of the same file system, on the same device, in another mount.
bool liesAt(int folder, const struct stat &st, const Place &top)
{
    if (st.st_dev != top.device)
        return false;
    return !top.mount || mountIdOf(folder) == top.mount;
}

// Removes everything in the open folder `folder`, which lies at `top`.
bool emptyFolder(const UniqueFd &folder, const Place &top)
{
    QByteArrayList names;
    if (!folderEntryNames(folder.get(), &names))
        return false;
    bool removed = true;
    // An entry that stays does not keep its siblings.
    for (const QByteArray &name : names)
        removed = removeEntry(folder.get(), name.constData(), &top) && removed;
    return removed;
}

// Removes `name` in the folder `parent` (a descriptor, or AT_FDCWD for a
// path). The entry is opened as a folder only when it is one and not a link
// (O_NOFOLLOW | O_DIRECTORY), so whatever it is at that moment, a link is
// never followed: a link or anything else that is not a folder is unlinked.
// Below the top (`top` given), a folder on another device or in another
// mount than the top (a file system or a bind mount mounted there) is left
// as it is and counts as not removed. The top itself is not entered when it
// is a mount point.
bool removeEntry(int parent, const char *name, const Place *top)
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
    struct stat st;
    if (::fstat(folder.get(), &st) != 0)
        return false;
    Place here{st.st_dev, std::nullopt};
    if (top) {
        if (!liesAt(folder.get(), st, *top))
            return false;
        here = *top;
    } else {
        if (isMountPoint(folder.get()))
            return false;
        here.mount = mountIdOf(folder.get());
    }
    const bool emptied = emptyFolder(folder, here);
    folder.reset();
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return emptied;
    return false;
}

// The top of a tree: "folder/" names what "folder" points to when it is a
// link, so the name is taken without its trailing slashes and a link
// standing there goes as a link.
bool removeTop(int parent, QByteArray name)
{
    while (name.size() > 1 && name.endsWith('/'))
        name.chop(1);
    return removeEntry(parent, name.constData(), nullptr);
}

} // namespace

bool removeTree(const QString &path)
{
    if (path.isEmpty())
        return true;
    return removeTop(AT_FDCWD, QFile::encodeName(path));
}

bool removeTreeAt(int parent, const char *name)
{
    return removeTop(parent, QByteArray(name));
}

} // namespace platform
