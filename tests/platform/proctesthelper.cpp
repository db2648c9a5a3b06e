// Stand-in for a running program in the process tests. Copied under whatever
// name a test needs (ZEFA, update, ...).
//
//   helper [--marker FILE] [--ignore-term] [--drop-uid UID]
//       Writes "term" to FILE on SIGTERM and exits 0, or keeps running with
//       --ignore-term. With --drop-uid it switches to that user first. Prints
//       "ready" once the handler is in place, then waits for signals.
//   helper --exit
//       Exits at once (the parent keeps it as a zombie).
//   helper --find-self
//       Looks itself up in its own folder and prints "<pid found> <running>".
#include "platform/procprocesses.h"

using platform::ProcProcesses;

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const char *g_marker = nullptr;
bool g_ignoreTerm = false;

void onTerm(int)
{
    if (g_marker) {
        const int fd = ::open(g_marker, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            (void)!::write(fd, "term", 4);
            ::close(fd);
        }
    }
    if (!g_ignoreTerm)
        ::_exit(0);
}

std::string ownExecutable()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    long dropUid = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--exit")
            return 0;
        if (arg == "--find-self") {
            const QFileInfo self(QString::fromStdString(ownExecutable()));
            ProcProcesses processes(self.absolutePath());
            std::printf("%lld %d\n",
                        static_cast<long long>(processes.FindProcessByName(self.fileName().toUtf8())),
                        processes.IsProcessRunning(self.fileName()) ? 1 : 0);
            return 0;
        }
        if (arg == "--marker" && i + 1 < argc)
            g_marker = argv[++i];
        else if (arg == "--ignore-term")
            g_ignoreTerm = true;
        else if (arg == "--drop-uid" && i + 1 < argc)
            dropUid = std::strtol(argv[++i], nullptr, 10);
    }
    struct sigaction sa {};
    sa.sa_handler = onTerm;
    ::sigaction(SIGTERM, &sa, nullptr);
    if (dropUid >= 0 && (::setgid(static_cast<gid_t>(dropUid)) != 0 || ::setuid(static_cast<uid_t>(dropUid)) != 0))
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
