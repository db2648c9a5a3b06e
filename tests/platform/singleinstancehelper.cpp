// A second program taking the single-instance lock in the lock tests.
//
//   helper KEY [--hold] [--spawn-child] [--folder FOLDER]...
// Prints "acquired", "running" or "failed <reason>" on one line and exits
// with 0, 1 or 2. With --hold an acquired lock is kept until the process is
// killed; --spawn-child first starts a "sleep" child that outlives the helper
// and prints its id as "child <pid>" before "acquired"; each --folder names a
// folder whose lock is taken too.
#include "platform/singleinstance.h"

#include <QStringList>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2)
        return 3;
    bool hold = false;
    bool spawnChild = false;
    QStringList folders;
    for (int i = 2; i < argc; ++i) {
        hold = hold || std::strcmp(argv[i], "--hold") == 0;
        spawnChild = spawnChild || std::strcmp(argv[i], "--spawn-child") == 0;
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folders << QString::fromUtf8(argv[++i]);
    }
    platform::SingleInstance instance(QString::fromUtf8(argv[1]), folders);
    const auto status = instance.tryAcquire();
    if (status == platform::SingleInstance::Status::Failed) {
        std::printf("failed %s\n", qPrintable(instance.errorString()));
        return 2;
    }
    if (status == platform::SingleInstance::Status::AlreadyRunning) {
        std::puts("running");
        return 1;
    }
    if (spawnChild) {
        char sleepArg[] = "sleep";
        char seconds[] = "60";
        char *childArgv[] = {sleepArg, seconds, nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "sleep", nullptr, nullptr, childArgv, environ) != 0)
            return 4;
        std::printf("child %d\n", static_cast<int>(child));
    }
    std::puts("acquired");
    std::fflush(stdout);
    while (hold)
        ::pause();
    return 0;
}
