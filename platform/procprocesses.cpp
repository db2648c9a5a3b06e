#include "platform/procprocesses.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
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

constexpr char kDeletedSuffix[] = " (deleted)";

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

// True when `path` names the very file `pid` runs. The kernel marks the link
// of an executable whose file was removed or replaced with " (deleted)"; a
// file whose own name ends so is still in place, and is the running file.
bool isRunningFile(qint64 pid, const QByteArray &path)
{
    struct stat running {};
    struct stat named {};
    return ::stat(procPath(pid, "exe").c_str(), &running) == 0 && ::stat(path.constData(), &named) == 0
        && running.st_dev == named.st_dev && running.st_ino == named.st_ino;
}

// The entry of `pid` when it is a live process of the caller's user whose
// executable lies under `folderPrefix` (a canonical folder ending in "/").
std::optional<ProcessEntry> readEntry(qint64 pid, const QByteArray &folderPrefix)
{
    if (pid <= 0 || pid == ::getpid() || folderPrefix.isEmpty())
        return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink(procPath(pid, "exe").c_str(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
        return std::nullopt;
    QByteArray exe(buffer, static_cast<int>(n));
    if (exe.endsWith(kDeletedSuffix) && !isRunningFile(pid, exe))
        exe.chop(int(sizeof kDeletedSuffix) - 1);
    if (!exe.startsWith(folderPrefix) || exe.size() == folderPrefix.size())
        return std::nullopt;
    if (hasEnded(pid) || !ownedByCaller(pid))
        return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    entry.name = exe.mid(exe.lastIndexOf('/') + 1);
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

std::vector<ProcessEntry> matching(const QByteArray &folderPrefix,
                                   const std::function<bool(const QByteArray &)> &nameMatches)
{
    std::vector<ProcessEntry> found;
    const auto ids = listProcessIds();
    if (!ids)
        return found;
    for (qint64 pid : *ids) {
        if (auto entry = readEntry(pid, folderPrefix); entry && nameMatches(entry->name))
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

QByteArray prefixOf(const QString &canonicalFolder)
{
    if (canonicalFolder.isEmpty())
        return {};
    QByteArray prefix = QFile::encodeName(canonicalFolder);
    if (!prefix.endsWith('/'))
        prefix += '/';
    return prefix;
}

} // namespace

namespace platform {

ProcProcesses::ProcProcesses(const QString &installFolder)
    : m_installFolder(QFileInfo(installFolder).canonicalFilePath())
{
}

qint64 ProcProcesses::FindProcessByName(const QByteArray &name) const
{
    if (name.isEmpty())
        return 0;
    const QByteArray withSuffix = name + ".exe";
    const auto found = matching(prefixOf(m_installFolder), [&](const QByteArray &exe) {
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
    return !matching(prefixOf(m_installFolder), [&](const QByteArray &exe) {
                return QString::fromUtf8(exe).compare(name, Qt::CaseInsensitive) == 0;
            }).empty();
}

bool ProcProcesses::CloseProcessGracefully(qint64 pid)
{
    if (pid <= 0)
        return true;
    const QByteArray prefix = prefixOf(m_installFolder);
    const PidFd fd(pid);
    switch (openChecked(fd, [&] { return readEntry(pid, prefix).has_value(); })) {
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
    const QByteArray prefix = prefixOf(m_installFolder);
    const auto nameMatches = [&](const QByteArray &exe) {
        return QString::fromUtf8(exe).compare(name, Qt::CaseInsensitive) == 0;
    };
    std::vector<std::unique_ptr<PidFd>> killed;
    for (const ProcessEntry &entry : matching(prefix, nameMatches)) {
        auto fd = std::make_unique<PidFd>(entry.pid);
        const auto state = openChecked(*fd, [&] {
            const auto again = readEntry(entry.pid, prefix);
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
