// File systems mounted for one test alone: work done in a child process in
// a mount namespace of its own (and, when the test does not run as root, a
// user namespace mapping the child's own ids), so that nothing mounted there
// reaches the test or the machine.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace privatemount {

inline QByteArray skipReason(const char *what)
{
    return QByteArray("skip ") + what + ": " + QByteArray(std::strerror(errno));
}

// Moves this (forked) process into namespaces of its own; empty when done,
// else why not, as skipReason() says it.
inline QByteArray enter()
{
    const auto writeId = [](const char *file, const QByteArray &line) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, line.constData(), size_t(line.size())) == line.size();
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
        return skipReason("unshare");
    if (uid != 0
        && (!writeId("/proc/self/setgroups", "deny")
            || !writeId("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeId("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")))
        return skipReason("user namespace");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return skipReason("private mounts");
    return QByteArray();
}

} // namespace privatemount

// Runs `work` in a forked child in namespaces of its own and returns what it
// says; "skip <what failed>: <the system's reason>" when the machine refuses
// them (the test skips then). Descriptors opened before still see the
// test's mounts: `work` opens what it needs itself.
inline QByteArray saidInPrivateMounts(const std::function<QByteArray()> &work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "error: pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "error: fork";
    if (child == 0) {
        ::close(pipeFds[0]);
        QByteArray said = privatemount::enter();
        if (said.isEmpty())
            said = work();
        (void)!::write(pipeFds[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray said;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, int(n));
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

// Mounts a tmpfs of 1 MiB at the folder `point`, from `work` above. Empty
// when done, else why not, as there.
inline QByteArray mountTmpfs(const QByteArray &point)
{
    if (::mount("zefa-test", point.constData(), "tmpfs", 0, "size=1m") != 0)
        return privatemount::skipReason("tmpfs");
    return QByteArray();
}

// Shows the folder `source` at the folder `point` too (a bind mount: the
// same file system and device, another mount), from `work` above. Empty when
// done, else why not, as there.
inline QByteArray mountBind(const QByteArray &source, const QByteArray &point)
{
    if (::mount(source.constData(), point.constData(), nullptr, MS_BIND, nullptr) != 0)
        return privatemount::skipReason("bind mount");
    return QByteArray();
}
