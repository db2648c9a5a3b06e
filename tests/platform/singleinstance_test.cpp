// The single-instance lock across real processes: a helper program takes the
// lock, the test asks for it, kills the helper (SIGKILL included) and asks
// again.
#include "platform/paths.h"
#include "platform/singleinstance.h"
#include "platform/singleinstance_p.h"
#include "support/childprocess.h"

using platform::SingleInstance;
using platform::SingleInstancePrivate;
using Status = platform::SingleInstance::Status;

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The helper program run as a child; killed and reaped when the object goes.
class LockHelper
{
public:
    explicit LockHelper(const QString &key, std::vector<std::string> options = {})
    {
        std::vector<std::string> args{ZEFA_SINGLE_INSTANCE_HELPER, key.toStdString()};
        args.insert(args.end(), options.begin(), options.end());
        m_pid = spawnWithOutput(args, &m_out);
    }
    ~LockHelper()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    LockHelper(const LockHelper &) = delete;
    LockHelper &operator=(const LockHelper &) = delete;

    // The next line the helper prints, without its line feed ("" at its end).
    std::string line()
    {
        std::string text;
        char c;
        for (;;) {
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::read(m_out, &c, 1) != 1 || c == '\n')
                return text;
            text += c;
        }
    }
    // The exit code once the helper has ended by itself, -1 otherwise.
    int exitCode()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Ends the helper with `signal` and waits until it is gone.
    bool kill(int signal)
    {
        int status = 0;
        if (::kill(m_pid, signal) != 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return false;
        m_reaped = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    bool m_reaped = false;
};

// What a fresh process learns when it asks for `key` now (with the
// helper's `options`, such as "--folder F").
std::string askFromAnotherProcess(const QString &key, const std::vector<std::string> &options = {})
{
    LockHelper helper(key, options);
    const std::string answer = helper.line();
    const int code = helper.exitCode();
    EXPECT_EQ(code, answer == "acquired" ? 0 : answer == "running" ? 1 : 2) << answer;
    return answer;
}

const QString kKey = QStringLiteral("ZEFA主程序");

TEST(SingleInstanceTest, ASecondProcessLearnsAtOnceThatTheFirstRuns)
{
    LockHelper first(kKey, {"--hold"});
    ASSERT_EQ(first.line(), "acquired");

    EXPECT_EQ(askFromAnotherProcess(kKey), "running");
    SingleInstance here(kKey);
    EXPECT_EQ(here.tryAcquire(), Status::AlreadyRunning);
    EXPECT_FALSE(here.isAcquired());
    EXPECT_TRUE(here.errorString().isEmpty());
    // Another key is another lock.
    EXPECT_EQ(askFromAnotherProcess(QStringLiteral("ZEFAEXE")), "acquired");
}

TEST(SingleInstanceTest, AHolderEndedBySigkillOrSigtermNeverLocksTheNextOneOut)
{
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        LockHelper first(kKey, {"--hold"});
        ASSERT_EQ(first.line(), "acquired");
        ASSERT_TRUE(first.kill(signal));

        SingleInstance next(kKey);
        EXPECT_EQ(next.tryAcquire(), Status::Acquired) << next.errorString().toStdString();
        EXPECT_EQ(askFromAnotherProcess(kKey), "running");
    }
}

TEST(SingleInstanceTest, ReleaseAndDestructionHandTheLockOn)
{
    {
        SingleInstance holder(kKey);
        ASSERT_EQ(holder.tryAcquire(), Status::Acquired);
        EXPECT_EQ(holder.tryAcquire(), Status::Acquired);  // asking again keeps it
        EXPECT_EQ(askFromAnotherProcess(kKey), "running");
        holder.release();
        EXPECT_FALSE(holder.isAcquired());
        EXPECT_EQ(askFromAnotherProcess(kKey), "acquired");
        ASSERT_EQ(holder.tryAcquire(), Status::Acquired);
        EXPECT_EQ(askFromAnotherProcess(kKey), "running");
    }
    EXPECT_EQ(askFromAnotherProcess(kKey), "acquired");
}

TEST(SingleInstanceTest, TwoObjectsInOneProcessExcludeEachOther)
{
    SingleInstance first(kKey);
    SingleInstance second(kKey);
    ASSERT_EQ(first.tryAcquire(), Status::Acquired);
    EXPECT_EQ(second.tryAcquire(), Status::AlreadyRunning);
    first.release();
    EXPECT_EQ(second.tryAcquire(), Status::Acquired);
}

TEST(SingleInstanceTest, AtStartOnlyAnotherHolderCountsAndAFailureIsSaidAndLetThrough)
{
    SingleInstance first(kKey);
    SingleInstance second(kKey);
    EXPECT_FALSE(first.anotherInstanceRuns("first"));
    EXPECT_TRUE(first.isAcquired());
    EXPECT_TRUE(second.anotherInstanceRuns("second"));

    SingleInstance broken(QString{});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(broken.anotherInstanceRuns("update"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "update: " + broken.errorString().toStdString() + "\n");
}

TEST(SingleInstanceTest, ProgramsStartedByTheHolderDoNotKeepTheLock)
{
    LockHelper first(kKey, {"--hold", "--spawn-child"});
    const std::string childLine = first.line();
    ASSERT_EQ(childLine.rfind("child ", 0), 0u) << childLine;
    const pid_t child = static_cast<pid_t>(std::stol(childLine.substr(6)));
    ASSERT_EQ(first.line(), "acquired");
    ASSERT_TRUE(first.kill(SIGKILL));

    ASSERT_EQ(::kill(child, 0), 0) << "the child should outlive the holder";
    EXPECT_EQ(askFromAnotherProcess(kKey), "acquired");
    ::kill(child, SIGKILL);
}

TEST(SingleInstanceTest, TheLockFileLivesInTheRuntimeFolderAndHoldsTheHoldersId)
{
    SingleInstance holder(kKey);
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    EXPECT_EQ(holder.lockFilePath(), runtime + "/zefa-instance-ZEFA%E4%B8%BB%E7%A8%8B%E5%BA%8F.lock");
    ASSERT_EQ(holder.tryAcquire(), Status::Acquired);

    QFile file(holder.lockFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(::getpid()) + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(holder.lockFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(SingleInstanceTest, WithoutAUsableRuntimeFolderTheTemporaryFolderServes)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString temp = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    // A working folder holding a folder "run" of ours, and a regular file.
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir("run"));
    QFile plain(work.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString savedCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("relative/run"),               // relative, missing
        QByteArray("run"),                        // relative, a folder of ours
        QByteArray("/nonexistent/run"),
        QFile::encodeName(work.filePath("plain")),  // no folder
    };
    for (const QByteArray &runtime : cases) {
        SCOPED_TRACE(runtime.toStdString());
        if (runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        SingleInstance instance(QStringLiteral("ZEFAEXE"));
        EXPECT_EQ(instance.lockFilePath(), temp + "/zefa-instance-ZEFAEXE.lock");
        EXPECT_EQ(instance.tryAcquire(), Status::Acquired);
        // Both sides of a program pair see the same environment, so they meet.
        EXPECT_EQ(askFromAnotherProcess(QStringLiteral("ZEFAEXE")), "running");
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QDir::setCurrent(savedCurrent);
}

TEST(SingleInstanceTest, ARuntimeFolderOfAnotherUserIsNotUsed)
{
    // The runtime folder the tests set belongs to this process's user; asked
    // for another user, it is that user's folder no more.
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    EXPECT_EQ(SingleInstancePrivate::lockFolder(runtime, ::geteuid()), runtime);
    EXPECT_EQ(SingleInstancePrivate::lockFolder(runtime, ::geteuid() + 1), platform::tempDir());
}

TEST(SingleInstanceTest, KeysBecomeOnePlainDistinctFileName)
{
    const struct { QString key; QString name; } cases[] = {
        {"ZEFAEXE", "zefa-instance-ZEFAEXE.lock"},
        {"Morvik安装向导", "zefa-instance-Morvik%E5%AE%89%E8%A3%85%E5%90%91%E5%AF%BC.lock"},
        {"../x", "zefa-instance-%2E%2E%2Fx.lock"},
        {"a/b", "zefa-instance-a%2Fb.lock"},
        {"a%2Fb", "zefa-instance-a%252Fb.lock"},
        {"with space_and-dash", "zefa-instance-with%20space_and-dash.lock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(SingleInstance::lockFileName(c.key), c.name);
    }

    // A long key is named by its digest, still one plain name.
    const QString longKey = QString(100, QChar(0x4E3B));
    const QString longName = SingleInstance::lockFileName(longKey);
    EXPECT_TRUE(longName.startsWith("zefa-instance-sha256-"));
    EXPECT_EQ(longName.size(), int(strlen("zefa-instance-sha256-") + 64 + strlen(".lock")));
    EXPECT_NE(longName, SingleInstance::lockFileName(longKey + "x"));
    SingleInstance instance(longKey);
    EXPECT_EQ(instance.tryAcquire(), Status::Acquired) << instance.errorString().toStdString();
    EXPECT_EQ(QFileInfo(instance.lockFilePath()).fileName(), longName);
}

TEST(SingleInstanceTest, FailuresAreReportedWithTheFileAndTheReason)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");

    SingleInstance empty(QString{});
    EXPECT_EQ(empty.tryAcquire(), Status::Failed);
    EXPECT_TRUE(empty.errorString().contains("empty")) << empty.errorString().toStdString();

    // A link planted under the lock's name is refused, never followed.
    const QString target = runtime + "/target";
    SingleInstance planted(QStringLiteral("planted"));
    ASSERT_TRUE(QFile::link(target, planted.lockFilePath()));
    EXPECT_EQ(planted.tryAcquire(), Status::Failed);
    EXPECT_TRUE(planted.errorString().contains(planted.lockFilePath())) << planted.errorString().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));

    // The lock file's name is taken by a folder.
    SingleInstance blocked(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked.lockFilePath()));
    EXPECT_EQ(blocked.tryAcquire(), Status::Failed);
    EXPECT_FALSE(blocked.isAcquired());
    EXPECT_TRUE(blocked.errorString().contains(blocked.lockFilePath())) << blocked.errorString().toStdString();
}

// The locks beside the folders a program clears: they meet whatever the
// session, by whatever name the folder is reached.
class FolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = qEnvironmentVariable("ZEFA_TEST_ROOT");
        m_data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA");
        m_looks = qEnvironmentVariable("TMPDIR") + QStringLiteral("/ZEFA");
        m_otherRuntime = m_root + QStringLiteral("/runtime-of-another-session");
        ASSERT_TRUE(QDir().mkpath(m_otherRuntime));
        ASSERT_TRUE(QFile::setPermissions(m_otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // What a process of another session (another runtime folder) learns.
    std::string askFromAnotherSession(const QString &key, const std::vector<std::string> &options = {})
    {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_otherRuntime));
        const std::string answer = askFromAnotherProcess(key, options);
        qputenv("XDG_RUNTIME_DIR", saved);
        return answer;
    }

    static std::vector<std::string> folderOptions(const QStringList &folders)
    {
        std::vector<std::string> options;
        for (const QString &folder : folders) {
            options.push_back("--folder");
            options.push_back(folder.toStdString());
        }
        return options;
    }

    QString m_root;
    QString m_data;
    QString m_looks;
    QString m_otherRuntime;
};

TEST_F(FolderLockTest, ACopyOfAnotherSessionThatWouldClearTheSameFolderFindsTheFirstRunning)
{
    std::vector<std::string> options{"--hold"};
    const std::vector<std::string> folders = folderOptions({m_data, m_looks});
    options.insert(options.end(), folders.begin(), folders.end());
    LockHelper first(kKey, options);
    ASSERT_EQ(first.line(), "acquired");

    const QString dataLink = m_root + QStringLiteral("/data-by-another-name");
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("XDG_DATA_HOME"), dataLink));
    const QString otherData = m_root + QStringLiteral("/other-data/ZEFA");
    const QString otherLooks = m_root + QStringLiteral("/other-tmp/ZEFA");
    const struct {
        const char *name;
        QStringList folders;
        const char *answer;
    } cases[] = {
        {"the same folders", {m_data, m_looks}, "running"},
        {"the same data folder", {m_data, otherLooks}, "running"},
        {"the same looks folder", {otherData, m_looks}, "running"},
        {"the data folder by another name", {dataLink + QStringLiteral("/ZEFA/"), otherLooks}, "running"},
        {"other folders", {otherData, otherLooks}, "acquired"},
        // The session's lock alone does not meet across sessions.
        {"no folders", {}, "acquired"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askFromAnotherSession(kKey, folderOptions(c.folders)), c.answer);
    }
    // In the same session the session's lock still meets.
    EXPECT_EQ(askFromAnotherProcess(kKey), "running");

    // Gone with the holder, whatever ended it.
    ASSERT_TRUE(first.kill(SIGKILL));
    EXPECT_EQ(askFromAnotherSession(kKey, folderOptions({m_data, m_looks})), "acquired");
}

TEST_F(FolderLockTest, AnObjectThatFindsOneFolderTakenHoldsNone)
{
    LockHelper first(QStringLiteral("another program"), {"--hold", "--folder", m_looks.toStdString()});
    ASSERT_EQ(first.line(), "acquired");
    SingleInstance second(kKey, {m_data, m_looks});
    EXPECT_EQ(second.tryAcquire(), Status::AlreadyRunning);
    EXPECT_FALSE(second.isAcquired());
    EXPECT_EQ(askFromAnotherProcess(kKey), "acquired");
    EXPECT_EQ(askFromAnotherSession(QStringLiteral("a third"), folderOptions({m_data})), "acquired");

    ASSERT_TRUE(first.kill(SIGKILL));
    EXPECT_EQ(second.tryAcquire(), Status::Acquired) << second.errorString().toStdString();
    EXPECT_TRUE(second.isAcquired());
    EXPECT_EQ(askFromAnotherSession(QStringLiteral("a third"), folderOptions({m_looks})), "running");
}

TEST_F(FolderLockTest, TheLockLiesBesideTheFolderInFoldersMadeWhenMissing)
{
    const struct { QString folder; QString lock; } names[] = {
        {QStringLiteral("/a/b"), QStringLiteral("/a/.b.lock")},
        {QStringLiteral("/a/b/"), QStringLiteral("/a/.b.lock")},
        {QStringLiteral("/a/./c/../b"), QStringLiteral("/a/.b.lock")},
        {QStringLiteral("/ZEFA"), QStringLiteral("/.ZEFA.lock")},
        {QStringLiteral("a/b"), QString()},
        {QStringLiteral("/"), QString()},
        {QString(), QString()},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.folder.toStdString());
        EXPECT_EQ(SingleInstance::folderLockPath(n.folder), n.lock);
    }

    // Missing folders above the lock are made private; the folder itself is
    // not made.
    const QString folder = m_root + QStringLiteral("/new/data/ZEFA");
    SingleInstance instance(kKey, {folder});
    EXPECT_EQ(instance.folderLockPaths(), QStringList{m_root + QStringLiteral("/new/data/.ZEFA.lock")});
    ASSERT_EQ(instance.tryAcquire(), Status::Acquired) << instance.errorString().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString &made : {m_root + QStringLiteral("/new"), m_root + QStringLiteral("/new/data")}) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made.toStdString();
    }
    QFile file(instance.folderLockPaths().first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(::getpid()) + "\n");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file.fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// What stands under a folder lock's name and is no file of ours (planted
// where others may write) makes that lock fail, never keeps the program
// out: it is said, and the other locks hold.
TEST_F(FolderLockTest, ALockFileThatIsNotOursFailsAndTheOtherLocksHold)
{
    const QString target = m_root + QStringLiteral("/target");
    const struct {
        const char *name;
        std::function<void(const QString &path)> plant;
    } cases[] = {
        {"a link", [&](const QString &path) { ASSERT_TRUE(QFile::link(target, path)); }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"a file of another user",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.close();
             ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a file of another user" && ::geteuid() != 0) {
            std::printf("skipped \"%s\": needs root to give a file to another user\n", c.name);
            continue;
        }
        const QString planted = m_root + QStringLiteral("/shared-%1/ZEFA").arg(++n);
        const QString lockPath = SingleInstance::folderLockPath(planted);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).path()));
        c.plant(lockPath);

        SingleInstance instance(kKey, {planted, m_data});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(instance.anotherInstanceRuns("ZEFA"));
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "ZEFA: " + instance.errorString().toStdString() + "\n");
        EXPECT_TRUE(instance.errorString().contains(QStringLiteral("\"") + lockPath + QStringLiteral("\"")))
            << instance.errorString().toStdString();
        EXPECT_FALSE(instance.isAcquired());
        EXPECT_FALSE(QFileInfo::exists(target));
        // The session's lock and the data folder's hold.
        EXPECT_EQ(askFromAnotherProcess(kKey), "running");
        EXPECT_EQ(askFromAnotherSession(kKey, folderOptions({m_data})), "running");
    }
}

} // namespace
