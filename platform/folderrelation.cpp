#include "platform/folderrelation.h"

#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

struct FolderId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId &other) const { return device == other.device && inode == other.inode; }
};

// Where a path stands: the folder its longest existing part names, with
// every folder above it up to the root, and the names below that folder
// that do not exist (yet).
struct Location
{
    std::vector<FolderId> folders; // the existing part first, the root last
    QStringList missing;
};

bool idOf(int fd, FolderId *id)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

// Empty `folders` when not even the root can be opened.
Location locate(const QString &path)
{
    Location location;
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    UniqueFd here(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!here.isValid())
        return location;
    for (const QString &name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        if (!location.missing.isEmpty()) {
            // Below a missing name, ".." can only lead back up the names.
            if (name == QLatin1String(".."))
                location.missing.removeLast();
            else
                location.missing << name;
            continue;
        }
        UniqueFd next(::openat(here.get(), QFile::encodeName(name).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (next.isValid())
            here = std::move(next);
        else
            location.missing << name; // missing, not a folder, or not to be entered: a name only
    }
    FolderId id;
    if (!idOf(here.get(), &id))
        return location;
    location.folders.push_back(id);
    for (;;) {
        UniqueFd parent(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        FolderId parentId;
        if (!parent.isValid() || !idOf(parent.get(), &parentId) || parentId == id)
            break; // the root is its own parent
        location.folders.push_back(parentId);
        here = std::move(parent);
        id = parentId;
    }
    return location;
}

bool startsWith(const QStringList &list, const QStringList &prefix)
{
    if (prefix.size() > list.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i) {
        if (list.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

bool inside(const Location &inner, const Location &outer)
{
    if (inner.folders.empty() || outer.folders.empty())
        return false;
    if (outer.missing.isEmpty()) {
        // An existing folder holds whatever lies below one of the folders
        // it is itself, or holds.
        for (const FolderId &id : inner.folders) {
            if (id == outer.folders.front())
                return true;
        }
        return false;
    }
    // A folder that does not exist yet holds only what is named through it.
    return inner.folders.front() == outer.folders.front() && startsWith(inner.missing, outer.missing);
}

} // namespace

bool isInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    return inside(locate(path), locate(folder));
}

bool foldersOverlap(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const Location first = locate(a);
    const Location second = locate(b);
    return inside(first, second) || inside(second, first);
}

} // namespace platform
