// ProcProcesses against the real process table: copies of a small helper
// program run under the names each test needs.
#include "platform/procprocesses.h"
#include "support/childprocess.h"

using platform::ProcProcesses;

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One running copy of the helper, started as our child. It is killed and
// reaped when the object goes, whatever the test did to it.
class Helper
{
public:
    Helper(const QString &exe, const std::vector<std::string> &args, bool waitReady = true)
    {
        std::vector<std::string> all{exe.toStdString()};
        all.insert(all.end(), args.begin(), args.end());
        int out = -1;
        m_pid = spawnWithOutput(all, &out);
        if (m_pid > 0 && waitReady) {
            m_output = readAll(out);
            ::close(out);
        } else {
            m_outputFd = out;
        }
    }
    ~Helper()
    {
        if (m_outputFd >= 0)
            ::close(m_outputFd);
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
    }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    pid_t pid() const { return m_pid; }
    bool ready() const { return m_output.rfind("ready", 0) == 0; }
    // Everything the helper printed (for modes that end by themselves).
    std::string output()
    {
        if (m_outputFd >= 0) {
            m_output = readAll(m_outputFd, /*untilReady=*/false);
            ::close(m_outputFd);
            m_outputFd = -1;
        }
        return m_output;
    }

    // Still running (not yet ended): never blocks.
    bool running()
    {
        if (m_reaped)
            return false;
        const pid_t r = ::waitpid(m_pid, &m_status, WNOHANG);
        if (r == m_pid)
            m_reaped = true;
        return r == 0;
    }
    // The wait status once ended; call only when the process has ended.
    int status()
    {
        if (!m_reaped) {
            ::waitpid(m_pid, &m_status, 0);
            m_reaped = true;
        }
        return m_status;
    }
    // Waits until the process has ended without reaping it (it stays a zombie).
    bool waitZombie()
    {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) == 0;
    }

private:
    static std::string readAll(int fd, bool untilReady = true)
    {
        std::string text;
        char buffer[256];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            if (untilReady && text.find('\n') != std::string::npos)
                break;
        }
        return text;
    }

    pid_t m_pid = 0;
    int m_status = 0;
    int m_outputFd = -1;
    bool m_reaped = false;
    std::string m_output;
};

std::string readFile(const QString &path)
{
    std::ifstream in(path.toStdString());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The grace a program gets between the polite request and the forced end.
constexpr long kGraceMs = 2000;

bool killedBy(int status, int sig)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

class ProcProcessesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_base.isValid());
        m_install = m_base.filePath("opt/ZEFA");
        ASSERT_TRUE(QDir().mkpath(m_install));
    }

    // Copies the helper into `folder` as `name`; returns its path.
    QString install(const QString &name, QString folder = {})
    {
        if (folder.isEmpty())
            folder = m_install;
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(ZEFA_PROC_TEST_HELPER, path)) << path.toStdString();
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return path;
    }

    std::unique_ptr<Helper> start(const QString &name, std::vector<std::string> args = {}, QString folder = {})
    {
        auto helper = std::make_unique<Helper>(install(name, folder), args);
        EXPECT_TRUE(helper->ready()) << name.toStdString();
        return helper;
    }

    QTemporaryDir m_base;
    QString m_install;
};

TEST_F(ProcProcessesTest, FindProcessByNameMatchesTheExactNameOrTheNameWithExe)
{
    auto zefa = start("ZEFA");
    auto update = start("update.exe");
    ProcProcesses processes(m_install);
    const struct { const char *name; pid_t expected; } cases[] = {
        {"ZEFA", zefa->pid()},       {"update", update->pid()}, {"update.exe", update->pid()},
        {"zefa", 0},                 {"ZEF", 0},                {"ZEFA.exe", 0},
        {"Update.exe", 0},           {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(processes.FindProcessByName(c.name), c.expected);
    }
}

TEST_F(ProcProcessesTest, IsProcessRunningComparesTheWholeNameIgnoringCase)
{
    auto update = start("update");
    ProcProcesses processes(m_install);
    const struct { const char *name; bool expected; } cases[] = {
        {"update", true}, {"Update", true},      {"UPDATE", true}, {"updat", false},
        {"pdate", false}, {"update.exe", false}, {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(processes.IsProcessRunning(QString::fromUtf8(c.name)), c.expected);
    }
}

TEST_F(ProcProcessesTest, OnlyProgramsInsideTheInstallFolderAreSeen)
{
    // Same name, but outside the folder: in another folder and in a sibling
    // whose name merely starts with the install folder's.
    auto elsewhere = start("ZEFA", {}, m_base.filePath("elsewhere"));
    auto sibling = start("ZEFA", {}, m_install + "2");
    ProcProcesses processes(m_install);

    EXPECT_EQ(processes.FindProcessByName("ZEFA"), 0);
    EXPECT_FALSE(processes.IsProcessRunning("ZEFA"));
    processes.KillProcessByName("ZEFA");
    EXPECT_FALSE(processes.CloseProcessGracefully(elsewhere->pid()));
    EXPECT_TRUE(elsewhere->running());
    EXPECT_TRUE(sibling->running());

    // The same install folder named through a symbolic link is the same folder.
    auto inside = start("ZEFA");
    const QString link = m_base.filePath("link");
    ASSERT_TRUE(QFile::link(m_install, link));
    EXPECT_EQ(ProcProcesses(link).FindProcessByName("ZEFA"), inside->pid());
    // A folder that does not exist holds nothing.
    EXPECT_EQ(ProcProcesses(m_base.filePath("missing")).FindProcessByName("ZEFA"), 0);
}

TEST_F(ProcProcessesTest, ProcessesOfAnotherUserAreNeverMatched)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    auto other = start("ZEFA", {"--drop-uid", "65534"});
    ProcProcesses processes(m_install);
    EXPECT_EQ(processes.FindProcessByName("ZEFA"), 0);
    EXPECT_FALSE(processes.IsProcessRunning("zefa"));
    processes.KillProcessByName("ZEFA");
    EXPECT_FALSE(processes.CloseProcessGracefully(other->pid()));
    EXPECT_TRUE(other->running());
}

TEST_F(ProcProcessesTest, KillProcessByNameEndsEveryExactMatchAndNothingElse)
{
    auto first = start("ZEFA");
    auto second = start("zefa");
    auto longer = start("xZEFA");
    auto other = start("update");
    ProcProcesses processes(m_install);

    processes.KillProcessByName("ZEFA");

    EXPECT_TRUE(killedBy(first->status(), SIGKILL));
    EXPECT_TRUE(killedBy(second->status(), SIGKILL));
    EXPECT_TRUE(longer->running());
    EXPECT_TRUE(other->running());

    processes.KillProcessByName("");
    EXPECT_TRUE(longer->running());
}

TEST_F(ProcProcessesTest, CloseProcessGracefullyAsksFirstAndForcesAfterTheGracePeriod)
{
    const struct { const char *name; bool ignoresTerm; } cases[] = {
        {"quits on request", false},
        {"ignores the request", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString marker = m_base.filePath(QString("marker-%1").arg(c.ignoresTerm));
        std::vector<std::string> args{"--marker", marker.toStdString()};
        if (c.ignoresTerm)
            args.push_back("--ignore-term");
        auto zefa = start("ZEFA", args);
        ProcProcesses processes(m_install);

        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(processes.CloseProcessGracefully(zefa->pid()));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);

        // A program that ignores the request gets its whole grace of 2000 ms
        // before it is forced; one that quits is not waited for that long.
        if (c.ignoresTerm) {
            EXPECT_GE(elapsed.count(), kGraceMs) << "forced before the grace was over";
            EXPECT_LT(elapsed.count(), kGraceMs + 4000) << "kept waiting long after the grace";
        } else {
            EXPECT_LT(elapsed.count(), kGraceMs) << "waited the whole grace for a program that quit";
        }
        EXPECT_FALSE(zefa->running());
        EXPECT_EQ(readFile(marker), "term");
        if (c.ignoresTerm)
            EXPECT_TRUE(killedBy(zefa->status(), SIGKILL));
        else
            EXPECT_TRUE(WIFEXITED(zefa->status()) && WEXITSTATUS(zefa->status()) == 0);
    }
}

TEST_F(ProcProcessesTest, CloseProcessGracefullyOfAnEndedProcessIsTrue)
{
    ProcProcesses processes(m_install);
    Helper zombie(install("ZEFA"), {"--exit"}, /*waitReady=*/false);
    ASSERT_TRUE(zombie.waitZombie());
    EXPECT_TRUE(processes.CloseProcessGracefully(zombie.pid()));
    const pid_t gone = zombie.pid();
    zombie.status();
    EXPECT_TRUE(processes.CloseProcessGracefully(gone));
    // 0 means "none" and must never reach the signal call (it would hit our own group).
    EXPECT_TRUE(processes.CloseProcessGracefully(0));
}

TEST_F(ProcProcessesTest, EndedProcessesAreNeverMatched)
{
    Helper zombie(install("ZEFA"), {"--exit"}, /*waitReady=*/false);
    ASSERT_TRUE(zombie.waitZombie());
    ProcProcesses processes(m_install);
    EXPECT_EQ(processes.FindProcessByName("ZEFA"), 0);
    EXPECT_FALSE(processes.IsProcessRunning("ZEFA"));
}

TEST_F(ProcProcessesTest, TheCallerNeverFindsItself)
{
    Helper self(install("update"), {"--find-self"}, /*waitReady=*/false);
    EXPECT_EQ(self.output(), "0 0\n");
    EXPECT_TRUE(WIFEXITED(self.status()));
}

// Only the installation's own file is the installation's program: a process
// running another file of that name, wherever it lies, or a file the
// installation no longer holds, is never seen, asked to end or killed.
TEST_F(ProcProcessesTest, AProcessNotRunningTheInstallationsOwnFileIsNeverMatched)
{
    const struct
    {
        const char *name;
        // Starts the process to leave alone; the installation holds its own ZEFA.
        std::function<std::unique_ptr<Helper>()> start;
    } rows[] = {
        {"a file of that name in a folder below the installation",
         [this] {
             install("ZEFA");
             return start("ZEFA", {}, m_install + "/Cache");
         }},
        {"its file replaced since it started",
         [this] {
             auto zefa = start("ZEFA");
             install("ZEFA"); // removes the running file and puts a new one in its place
             return zefa;
         }},
        {"its file removed since it started",
         [this] {
             auto zefa = start("ZEFA");
             QFile::remove(m_install + "/ZEFA");
             return zefa;
         }},
        {"a link in the installation leads to its file",
         [this] {
             auto zefa = start("ZEFA", {}, m_base.filePath("elsewhere"));
             QFile::remove(m_install + "/ZEFA");
             EXPECT_TRUE(QFile::link(m_base.filePath("elsewhere/ZEFA"), m_install + "/ZEFA"));
             return zefa;
         }},
        {"a file of that name elsewhere, with the installation's own beside it",
         [this] {
             install("ZEFA");
             return start("ZEFA", {}, m_base.filePath("elsewhere"));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_install).removeRecursively();
        QDir().mkpath(m_install);
        auto other = row.start();
        ASSERT_TRUE(other->ready());
        ProcProcesses processes(m_install);
        EXPECT_EQ(processes.FindProcessByName("ZEFA"), 0);
        EXPECT_FALSE(processes.IsProcessRunning("ZEFA"));
        processes.KillProcessByName("ZEFA");
        EXPECT_FALSE(processes.CloseProcessGracefully(other->pid()));
        EXPECT_TRUE(other->running());
    }
}

TEST_F(ProcProcessesTest, AFileNamedWithTheDeletedMarkerIsNotTheProgramWithoutIt)
{
    // The kernel marks a removed executable with " (deleted)"; a file that is
    // merely named so is another program.
    auto impostor = start("ZEFA (deleted)");
    ProcProcesses processes(m_install);
    EXPECT_EQ(processes.FindProcessByName("ZEFA"), 0);
    EXPECT_FALSE(processes.IsProcessRunning("ZEFA"));
    processes.KillProcessByName("ZEFA");
    EXPECT_TRUE(impostor->running());
    EXPECT_EQ(processes.FindProcessByName("ZEFA (deleted)"), impostor->pid());

    // The installation's own ZEFA beside it is found, and only it is ended.
    auto zefa = start("ZEFA");
    EXPECT_EQ(processes.FindProcessByName("ZEFA"), zefa->pid());
    processes.KillProcessByName("ZEFA");
    EXPECT_TRUE(killedBy(zefa->status(), SIGKILL));
    EXPECT_TRUE(impostor->running());
}

TEST_F(ProcProcessesTest, TheUpdaterLoopEndsEveryCopyAndStops)
{
    // Two copies of the one installed file.
    const QString zefa = install("ZEFA");
    auto first = std::make_unique<Helper>(zefa, std::vector<std::string>{});
    auto second = std::make_unique<Helper>(zefa, std::vector<std::string>{"--ignore-term"});
    ASSERT_TRUE(first->ready() && second->ready());
    ProcProcesses processes(m_install);

    int rounds = 0;
    while (qint64 pid = processes.FindProcessByName("ZEFA")) {
        ASSERT_LT(++rounds, 10) << "the loop keeps finding pid " << pid;
        if (!processes.CloseProcessGracefully(pid))
            break;
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(first->running());
    EXPECT_FALSE(second->running());
}

} // namespace
