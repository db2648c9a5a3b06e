// Stands in for the main program in the updater's tests: installed as "ZEFA"
// in a test installation, it records its start and its end and quits on
// SIGTERM, as the main program does.
//
// Each event is one line appended to the file $ZEFA_TEST_STANDIN_LOG:
//   started <pid> <the file "standin-id" beside the executable, or "-">
//   ended <pid>
// It ends by itself after two minutes, so a failed test leaves nothing
// running.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onTerm(int)
{
    g_stop = 1;
}

void logLine(const std::string &line)
{
    const char *path = std::getenv("ZEFA_TEST_STANDIN_LOG");
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

// What the installation says this copy is ("-" when nothing does).
std::string identity()
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "-";
    std::string folder(exe, size_t(n));
    folder.erase(folder.rfind('/') + 1);
    std::ifstream in(folder + "standin-id");
    std::string id;
    return std::getline(in, id) && !id.empty() ? id : "-";
}

} // namespace

int main()
{
    struct sigaction action = {};
    action.sa_handler = onTerm;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    const std::string pid = std::to_string(::getpid());
    logLine("started " + pid + " " + identity());
    for (int i = 0; i < 1200 && !g_stop; ++i)
        ::usleep(100 * 1000);
    logLine("ended " + pid);
    return 0;
}
