#include "platform/mountid.h"

#include "platform/uniquefd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The "mnt_id:" line of the descriptor's entry in /proc/self/fdinfo.
std::optional<std::uint64_t> mountIdFromProc(int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
    UniqueFd info(::open(path, O_RDONLY | O_CLOEXEC));
    if (!info.isValid())
        return std::nullopt;
    // A few short lines, then lines of the descriptor's kind (locks, ...).
    char text[4096];
    ssize_t size;
    do {
        size = ::read(info.get(), text, sizeof text - 1);
    } while (size < 0 && errno == EINTR);
    if (size <= 0)
        return std::nullopt;
    text[size] = '\0';
    for (const char *line = text; *line;) {
        if (std::strncmp(line, "mnt_id:", 7) == 0) {
            char *end = nullptr;
            errno = 0;
            const unsigned long long id = std::strtoull(line + 7, &end, 10);
            if (errno == 0 && end != line + 7)
                return std::uint64_t(id);
            return std::nullopt;
        }
        const char *next = std::strchr(line, '\n');
        if (!next)
            break;
        line = next + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> mountIdOf(int fd)
{
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) == 0 && (st.stx_mask & STATX_MNT_ID))
        return std::uint64_t(st.stx_mnt_id);
    return mountIdFromProc(fd);
}

bool isMountPoint(int folder)
{
    const UniqueFd parent(::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat here, above;
    if (!parent.isValid() || ::fstat(folder, &here) != 0 || ::fstat(parent.get(), &above) != 0)
        return true;
    if (here.st_dev != above.st_dev)
        return true;
    const std::optional<std::uint64_t> mount = mountIdOf(folder);
    return mount && mountIdOf(parent.get()) != mount;
}

} // namespace platform
