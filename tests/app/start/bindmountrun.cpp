// Runs a program in a mount namespace of its own, where one folder is
// bind-mounted over another first: what the program does through the mount
// reaches the source folder, while the test's own namespace never sees the
// mount.
//
//   bindmountrun SOURCE TARGET PROGRAM
// The program is run with no arguments (exec, so it keeps this process's
// id). When the namespace or the mount cannot be made (not root, a machine
// that refuses), one line on standard error says why and the exit code is 77.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

int refused(const char *what)
{
    std::fprintf(stderr, "bindmountrun: %s: %s\n", what, std::strerror(errno));
    return 77;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bindmountrun SOURCE TARGET PROGRAM\n");
        return 2;
    }
    if (::unshare(CLONE_NEWNS) != 0)
        return refused("unshare");
    // Nothing of what follows reaches the namespace of the test.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused("private mounts");
    if (::mount(argv[1], argv[2], nullptr, MS_BIND, nullptr) != 0)
        return refused("bind mount");
    char *const programArgv[] = {argv[3], nullptr};
    ::execv(argv[3], programArgv);
    std::fprintf(stderr, "bindmountrun: cannot start %s: %s\n", argv[3], std::strerror(errno));
    return 2;
}
