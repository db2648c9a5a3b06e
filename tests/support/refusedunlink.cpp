#include "support/refusedunlink.h"

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

const char *refusedUnlinkName = nullptr;

extern "C" int unlinkat(int folder, const char *name, int flags) noexcept
{
    if (refusedUnlinkName && std::strcmp(name, refusedUnlinkName) == 0) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_unlinkat, folder, name, flags));
}
