// openat() and open64() are defined here; the C library's own inline
// versions must not be.
#undef _FORTIFY_SOURCE

#include "support/openhook.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

std::atomic<OpenHook> openHook{nullptr};

namespace {

// The mode argument, present when the call may make a file.
mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// The hook's answer: 0 to go on, else the call fails with that error.
int hooked(int folder, const char *path, int flags)
{
    const OpenHook hook = openHook.load();
    return hook ? hook(folder, path, flags) : 0;
}

} // namespace

// The program's own definitions come before the C library's, for the code
// linked into the program and (the dynamic linker looks in the program
// first) for the libraries it loads, Qt included.
extern "C" int openat(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (const int error = hooked(folder, path, flags)) {
        errno = error;
        return -1;
    }
    using OpenAt = int (*)(int, const char *, int, ...);
    static const OpenAt next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    return next(folder, path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (const int error = hooked(AT_FDCWD, path, flags)) {
        errno = error;
        return -1;
    }
    using Open = int (*)(const char *, int, ...);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    return next(path, flags, mode);
}
