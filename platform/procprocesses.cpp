#include "platform/procprocesses.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProcessEntry
{
    qint64 pid = 0;
    QByteArray name; // base name of the executable
};

std::string procPath(qint64 pid, const char *leaf)
{
    return "/proc/" + std::to_string(pid) + "/" + leaf;
}

bool hasEnded(qint64 pid)
{
    std::ifstream in(procPath(pid, "stat"));
    std::string line;
    if (!std::getline(in, line))
        return true;
    // The command name in parentheses may itself hold ")" and blanks: the
    // state is the first field after the last ")".
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

bool ownedByCaller(qint64 pid)
{
    std::ifstream in(procPath(pid, "status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            unsigned long realUid = 0;
            if (std::sscanf(line.c_str() + 4, "%lu", &realUid) != 1)
                return false;
            return realUid == static_cast<unsigned long>(::getuid());
        }
    }
    return false;
}

// The entry of `pid` when it is a live process of the caller's user whose
// executable is the installation's own file of that name: the regular file
// (not a link) standing under the executable's base name directly in the
// folder `folder`, the same by device and inode. The kernel names a removed
// or replaced executable "<path> (deleted)"; no file of that name stands in
// the folder as the running one, so such a process never matches.
std::optional<ProcessEntry> readEntry(qint64 pid, int folder)
{
    if (pid <= 0 || pid == ::getpid() || folder < 0)
        return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink(procPath(pid, "exe").c_str(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
        return std::nullopt;
    const QByteArray exe(buffer, static_cast<int>(n));
    const QByteArray name = exe.mid(exe.lastIndexOf('/') + 1);
    if (name.isEmpty())
        return std::nullopt;
    struct stat own {};
    struct stat running {};
    if (::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(own.st_mode)
        || ::stat(procPath(pid, "exe").c_str(), &running) != 0 || running.st_dev != own.st_dev
        || running.st_ino != own.st_ino)
        return std::nullopt;
    if (hasEnded(pid) || !ownedByCaller(pid))
        return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    entry.name = name;
    return entry;
}

// Every process id in the table, lowest first; nullopt when /proc cannot be read.
std::optional<std::vector<qint64>> listProcessIds()
{
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return std::nullopt;
    std::vector<qint64> ids;
    while (const dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            ids.push_back(std::stoll(name));
    }
    ::closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<ProcessEntry> matching(int folder, const std::function<bool(const QByteArray &)> &nameMatches)
{
    std::vector<ProcessEntry> found;
    const auto ids = listProcessIds();
    if (!ids)
        return found;
    for (qint64 pid : *ids) {
        if (auto entry = readEntry(pid, folder); entry && nameMatches(entry->name))
            found.push_back(*entry);
    }
    return found;
}

class PidFd
{
public:
    // The C library's declarations lack C linkage in some versions: use the
    // system calls directly.
    explicit PidFd(qint64 pid) : m_fd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0))) {}
    ~PidFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PidFd(const PidFd &) = delete;
    PidFd &operator=(const PidFd &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // True once the process has ended, waiting up to `ms`.
    bool waitForEnd(int ms) const
    {
        pollfd p{m_fd, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }

    // 0 on success, else errno.
    int signal(int sig) const
    {
        return ::syscall(SYS_pidfd_send_signal, m_fd, sig, nullptr, 0) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Opens `pid` and confirms that the process the descriptor refers to is still
// the one described by `stillMatches`: the check runs after the descriptor
// exists, and a process that is still alive afterwards is the same process.
enum class Open { Gone, NotOurs, Ok };
Open openChecked(const PidFd &fd, const std::function<bool()> &stillMatches)
{
    if (!fd.isOpen())
        return errno == ESRCH ? Open::Gone : Open::NotOurs;
    const bool matches = stillMatches();
    if (fd.waitForEnd(0))
        return Open::Gone;
    return matches ? Open::Ok : Open::NotOurs;
}

} // namespace

namespace platform {

ProcProcesses::ProcProcesses(const QString &installFolder)
    : m_installFolder(installFolder.isEmpty()
                          ? -1
                          : ::open(QFile::encodeName(installFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

qint64 ProcProcesses::FindProcessByName(const QByteArray &name) const
{
    if (name.isEmpty())
        return 0;
    const QByteArray withSuffix = name + ".exe";
    const auto found = matching(m_installFolder.get(), [&](const QByteArray &exe) {
        return exe == name || exe == withSuffix;
    });
    return found.empty() ? 0 : found.front().pid;
}

bool ProcProcesses::IsProcessRunning(const QString &name) const
{
    if (!listProcessIds()) {
        std::fputs("CreatToolhelp32Snapeshot调用失败!\n", stdout);
        return false;
    }
    if (name.isEmpty())
        return false;
    return !matching(m_installFolder.get(), [&](const QByteArray &exe) {
                return QString::fromUtf8(exe).compare(name, Qt::CaseInsensitive) == 0;
            }).empty();
}

bool ProcProcesses::CloseProcessGracefully(qint64 pid)
{
    if (pid <= 0)
        return true;
    const PidFd fd(pid);
    switch (openChecked(fd, [&] { return readEntry(pid, m_installFolder.get()).has_value(); })) {
    case Open::Gone:
        return true;
    case Open::NotOurs:
        return false;
    case Open::Ok:
        break;
    }
    if (const int err = fd.signal(SIGTERM))
        return err == ESRCH;
    if (fd.waitForEnd(kGraceMs))
        return true;
    if (const int err = fd.signal(SIGKILL))
        return err == ESRCH;
    return fd.waitForEnd(kKillWaitMs);
}

void ProcProcesses::KillProcessByName(const QString &name)
{
    if (name.isEmpty())
        return;
    const int folder = m_installFolder.get();
    const auto nameMatches = [&](const QByteArray &exe) {
        return QString::fromUtf8(exe).compare(name, Qt::CaseInsensitive) == 0;
    };
    std::vector<std::unique_ptr<PidFd>> killed;
    for (const ProcessEntry &entry : matching(folder, nameMatches)) {
        auto fd = std::make_unique<PidFd>(entry.pid);
        const auto state = openChecked(*fd, [&] {
            const auto again = readEntry(entry.pid, folder);
            return again && nameMatches(again->name);
        });
        if (state == Open::Ok && fd->signal(SIGKILL) == 0)
            killed.push_back(std::move(fd));
    }
    // The caller replaces the files of what it ended next: wait until they
    // are really gone.
    for (const auto &fd : killed)
        fd->waitForEnd(kKillWaitMs);
}

} // namespace platform
