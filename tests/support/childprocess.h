// Starting a helper program as a child of the test, with its standard output
// on a pipe the test reads.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

// Starts the program `args[0]` with the arguments `args` and the test's
// environment, its standard output going into a pipe whose reading end is
// put in `*output` (-1 when nothing started). Returns the child's process
// id, or 0 when it could not be started.
inline pid_t spawnWithOutput(std::vector<std::string> args, int *output)
{
    *output = -1;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return 0;
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (pid == 0)
        ::close(out[0]);
    else
        *output = out[0];
    return pid;
}
