// Runs a program in a mount namespace of its own, where one folder is
// bind-mounted over another first: what the program does through the mount
// reaches the source folder, while the test's own namespace never sees the
// mount.
//
//   bindmountrun SOURCE TARGET PROGRAM
// The program is run with no arguments (exec, so it keeps this process's
// id). When the namespace or the mount cannot be made (a machine that
// refuses), one line on standard error says why and the exit code is 77.
#include "support/privatemount.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// `why` as privatemount.h words it: "skip <what failed>: <reason>".
int refused(const QByteArray &why)
{
    std::fprintf(stderr, "bindmountrun: %s\n", why.mid(why.startsWith("skip ") ? 5 : 0).constData());
    return 77;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bindmountrun SOURCE TARGET PROGRAM\n");
        return 2;
    }
    // Nothing of what follows reaches the namespace of the test.
    QByteArray why = privatemount::enter();
    if (why.isEmpty())
        why = mountBind(argv[1], argv[2]);
    if (!why.isEmpty())
        return refused(why);
    char *const programArgv[] = {argv[3], nullptr};
    ::execv(argv[3], programArgv);
    std::fprintf(stderr, "bindmountrun: cannot start %s: %s\n", argv[3], std::strerror(errno));
    return 2;
}
