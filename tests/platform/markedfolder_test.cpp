#include "platform/markedfolder.h"

#include "platform/removetree.h"
#include "support/privatemount.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The steps of making and removing a folder, as this test's system calls
// (below) count them: each call is one step before it is made and one
// after. When `stepsLeft` runs down to 0, `atStep` runs, once.
int stepsLeft = 0;
std::function<void()> atStep;
// This test's renameat2() refuses its flags, as a file system without them.
bool renameFlagsRefused = false;

void step()
{
    if (stepsLeft > 0 && --stepsLeft == 0 && atStep)
        atStep();
}

// Makes the call `call` (a system call) as one counted step.
long counted(const std::function<long()> &call)
{
    step();
    const long rc = call();
    const int error = errno;
    step();
    errno = error;
    return rc;
}

} // namespace

// This test's calls that make, name and remove folders and markers: the
// system's, counted as steps.
extern "C" int mkdirat(int folder, const char *name, mode_t mode) noexcept
{
    return int(counted([&] { return ::syscall(SYS_mkdirat, folder, name, mode); }));
}

extern "C" int flock(int fd, int operation) noexcept
{
    return int(counted([&] { return ::syscall(SYS_flock, fd, operation); }));
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    return int(counted([&]() -> long {
        if (flags != 0 && renameFlagsRefused) {
            errno = EINVAL;
            return -1;
        }
        return ::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags);
    }));
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    return int(counted([&] { return ::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0); }));
}

extern "C" int unlinkat(int folder, const char *name, int flags) noexcept
{
    return int(counted([&] { return ::syscall(SYS_unlinkat, folder, name, flags); }));
}

namespace {

QString parentFolder()
{
    const QString parent = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/parent");
    QDir().mkpath(parent);
    return parent;
}

const QRegularExpression kName(QStringLiteral("run-[A-Za-z0-9]{6}"));

TEST(MarkedFolder, IsAPrivateFolderThatCountsAsEndedOnlyOnceItsObjectIsGone)
{
    const QString parent = parentFolder();
    QString path;
    {
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
        path = folder.path();
        EXPECT_TRUE(kName.match(QFileInfo(path).fileName()).hasMatch());
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(QFileInfo(path + QLatin1Char('/') + platform::MarkedFolder::markerName()).isFile());
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "its run lasts";
        EXPECT_TRUE(platform::MarkedFolder::abandoned(parent, kName).isEmpty());
        // Renamed by its owner, it is still held.
        ASSERT_TRUE(QDir().rename(path, path + QStringLiteral("-kept")));
        folder.setPath(path + QStringLiteral("-kept"));
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(folder.path()));
        ASSERT_TRUE(QDir().rename(folder.path(), path));
    }
    EXPECT_TRUE(platform::MarkedFolder::isAbandoned(path));
    EXPECT_EQ(platform::MarkedFolder::abandoned(parent, kName), QStringList{path});
    platform::UniqueFd lock;
    ASSERT_TRUE(platform::MarkedFolder::isAbandoned(path, &lock));
    EXPECT_TRUE(lock.isValid());
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "the lock taken is held";
}

TEST(MarkedFolder, AKilledRunLeavesItsFolderToTheNext)
{
    const QString parent = parentFolder();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        const QByteArray path = QFile::encodeName(folder.path()) + '\n';
        (void)!::write(pipeFds[1], path.constData(), size_t(path.size()));
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    char buffer[4096] = {};
    ssize_t got = 0;
    while (got < ssize_t(sizeof buffer - 1)) {
        const ssize_t n = ::read(pipeFds[0], buffer + got, sizeof buffer - 1 - size_t(got));
        if (n <= 0 || buffer[got + n - 1] == '\n') {
            got += n > 0 ? n : 0;
            break;
        }
        got += n;
    }
    ::close(pipeFds[0]);
    const QString path = QFile::decodeName(QByteArray(buffer, int(got)).trimmed());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "another process's run lasts";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::MarkedFolder::isAbandoned(path));
}

TEST(MarkedFolder, WhatIsNotAMarkedFolderOfOursIsNeverCountedAsOne)
{
    const QString parent = parentFolder();
    QString ended;
    {
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        ended = folder.path();
    }
    const QString marker = QLatin1Char('/') + platform::MarkedFolder::markerName();
    // No marker.
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-plain1")));
    // A link to an ended marked folder.
    ASSERT_TRUE(QFile::link(ended, parent + QStringLiteral("/run-link01")));
    // A marker that is a link to the real one, and one that is a folder.
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mlink1")));
    ASSERT_TRUE(QFile::link(ended + marker, parent + QStringLiteral("/run-mlink1") + marker));
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mdir01") + marker));
    // A file of that name.
    QFile file(parent + QStringLiteral("/run-file01"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const char *name : {"run-plain1", "run-link01", "run-mlink1", "run-mdir01", "run-file01"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(parent + QLatin1Char('/') + QLatin1String(name)));
    }
    // Only whole names of the pattern.
    EXPECT_EQ(platform::MarkedFolder::abandoned(parent, kName), QStringList{ended});
    EXPECT_TRUE(platform::MarkedFolder::abandoned(parent, QRegularExpression(QStringLiteral("run-"))).isEmpty());
}

TEST(MarkedFolder, AnotherUsersMarkedFolderIsNotOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QString path;
    {
        platform::MarkedFolder folder(parentFolder() + QStringLiteral("/run-"));
        path = folder.path();
    }
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
    const QString marker = path + QLatin1Char('/') + platform::MarkedFolder::markerName();
    ASSERT_EQ(::chown(QFile::encodeName(marker).constData(), 65534, 65534), 0);
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path));
    // Nor is one of theirs that holds nothing, nor one being made.
    const QString parent = parentFolder() + QStringLiteral("/theirs");
    for (const char *name : {"run-empty1", ".zefa-new-empty1"}) {
        const QString theirs = parent + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral(".zefa-new-empty1"), QStringLiteral("run-empty1")}));
}

TEST(MarkedFolder, AFolderThatCannotBeMadeSaysWhy)
{
    const QString parent = parentFolder();
    QFile file(parent + QStringLiteral("/plainfile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::MarkedFolder folder(parent + QStringLiteral("/plainfile/run-"));
    EXPECT_FALSE(folder.isValid());
    EXPECT_EQ(folder.systemError(), ENOTDIR);
    EXPECT_FALSE(folder.errorString().isEmpty());
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void writeFile(const QString &path, const QByteArray &data = "x")
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

const int kKilled = -1;

// Runs `work` in a child process that is killed at its `step`-th step (see
// stepsLeft); kKilled when it was, else its exit status (1: `work` failed).
int runKilledAtStep(int step, const std::function<bool()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        stepsLeft = step;
        atStep = [] { ::raise(SIGKILL); };
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 2;
    return WIFSIGNALED(status) ? kKilled : WEXITSTATUS(status);
}

// Runs `body` with a fresh folder `parent` named after `name` on a file
// system that renames without replacing, then on one that cannot (where a
// name is taken only when nothing stands there just before).
void onEitherFileSystem(const QString &name, const std::function<void(const QString &parent)> &body)
{
    for (const bool flagsRefused : {false, true}) {
        SCOPED_TRACE(flagsRefused ? "renames only plainly" : "renames without replacing");
        const QString parent = parentFolder() + QLatin1Char('/') + name + QLatin1String(flagsRefused ? "-plain" : "");
        ASSERT_TRUE(QDir().mkpath(parent));
        renameFlagsRefused = flagsRefused;
        body(parent);
        renameFlagsRefused = false;
    }
}

TEST(MarkedFolder, AMakingCutShortAtAnyStepNeverShowsTheFolderWithoutItsMarkerAndLeavesNothingBehind)
{
    onEitherFileSystem(QStringLiteral("making"), [](const QString &parent) {
        int leftBehind = 0;
        int ended = kKilled;
        for (int step = 1; ended == kKilled && step < 100; ++step) {
            SCOPED_TRACE(step);
            ended = runKilledAtStep(step, [&] {
                return platform::MarkedFolder(parent + QStringLiteral("/run-")).isValid();
            });
            const QStringList left = entriesOf(parent);
            leftBehind += left.isEmpty() ? 0 : 1;
            for (const QString &name : left) {
                if (kName.match(name).hasMatch()) {
                    EXPECT_TRUE(platform::MarkedFolder::isAbandoned(parent + QLatin1Char('/') + name))
                        << name.toStdString() << " stands under its name without its marker";
                }
            }
            EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
            EXPECT_EQ(entriesOf(parent), QStringList()) << "left behind: " << left.join(' ').toStdString();
        }
        EXPECT_EQ(ended, 0) << "the making, not cut, ends in a folder";
        EXPECT_GT(leftBehind, 0) << "no step was cut";
    });
}

TEST(MarkedFolder, AMakingThatACleanUpMeetsAtAnyStepStillEndsInAFolderOfItsOwn)
{
    onEitherFileSystem(QStringLiteral("meeting"), [](const QString &parent) {
        bool met = true;
        for (int step = 1; met && step < 100; ++step) {
            SCOPED_TRACE(step);
            met = false;
            QStringList failures;
            stepsLeft = step;
            atStep = [&] {
                met = true;
                failures = platform::MarkedFolder::removeAbandoned(parent, kName);
            };
            platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
            stepsLeft = 0;
            ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
            EXPECT_EQ(failures, QStringList());
            EXPECT_EQ(entriesOf(parent), QStringList{QFileInfo(folder.path()).fileName()});
            EXPECT_TRUE(QFileInfo(folder.path() + QLatin1Char('/') + platform::MarkedFolder::markerName()).isFile());
            EXPECT_FALSE(platform::MarkedFolder::isAbandoned(folder.path())) << "its run lasts";
            EXPECT_TRUE(folder.remove());
        }
        EXPECT_FALSE(met);
    });
}

// The other way round: a clean-up has found the folder of a making still
// empty, and the making goes on (its marker made, locked and named in the
// folder it holds open) at a step of the clean-up. The folder then stays
// with that marker, or the making finds it gone and starts again.
TEST(MarkedFolder, AMakingThatGoesOnWhileACleanUpTakesItsEmptyFolderKeepsItOrStartsAgain)
{
    const QString parent = parentFolder() + QStringLiteral("/overtaken");
    const QString path = parent + QStringLiteral("/.zefa-new-Making");
    const QByteArray marker = QFile::encodeName(platform::MarkedFolder::markerName());
    bool met = true;
    for (int step = 1; met && step < 100; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(QDir().mkpath(path));
        const platform::UniqueFd folder(
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        platform::UniqueFd made;
        met = false;
        stepsLeft = step;
        atStep = [&] {
            met = true;
            made.reset(::openat(folder.get(), marker + "-new", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!made.isValid() || ::flock(made.get(), LOCK_EX | LOCK_NB) != 0
                || ::renameat(folder.get(), marker + "-new", folder.get(), marker) != 0)
                made.reset();
        };
        EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
        stepsLeft = 0;
        if (made.isValid()) {
            EXPECT_TRUE(QFileInfo(path + QLatin1Char('/') + platform::MarkedFolder::markerName()).isFile());
            EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "the making holds it";
        }
        made.reset();
        ASSERT_TRUE(platform::removeTree(path));
    }
    EXPECT_FALSE(met);
}

TEST(MarkedFolder, ARemovalCutShortAtAnyStepLeavesOnlyWhatTheCleanUpTakesAway)
{
    const QString parent = parentFolder() + QStringLiteral("/removal");
    ASSERT_TRUE(QDir().mkpath(parent));
    const QString outside = parentFolder() + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/kept.txt"), "kept");
    int ended = kKilled;
    int leftBehind = 0;
    for (int step = 1; ended == kKilled && step < 100; ++step) {
        SCOPED_TRACE(step);
        ended = runKilledAtStep(step, [&] {
            const int armed = stepsLeft;
            stepsLeft = 0;
            platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
            for (const char *name : {"a.txt", "sub/b.txt", "sub/deeper/c.txt", "z.txt"})
                writeFile(folder.path() + QLatin1Char('/') + QLatin1String(name));
            if (!QFile::link(outside, folder.path() + QStringLiteral("/sub/link")))
                return false;
            stepsLeft = armed;
            return folder.remove();
        });
        leftBehind += entriesOf(parent).isEmpty() ? 0 : 1;
        EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
        EXPECT_EQ(entriesOf(parent), QStringList());
        EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("kept.txt")});
    }
    EXPECT_EQ(ended, 0) << "the removal, not cut, takes the folder away";
    EXPECT_GT(leftBehind, 0) << "no step was cut";
}

// A file system mounted right inside a marked folder: its removal leaves the
// mount as it is, and the marker with it, so that the folder is still known
// as ours; the rest goes.
TEST(MarkedFolder, AFileSystemMountedInsideIsLeftWithTheMarkerAndTheRestGoes)
{
    const QString parent = parentFolder() + QStringLiteral("/mounted");
    ASSERT_TRUE(QDir().mkpath(parent));
    const QByteArray said = saidInPrivateMounts([&]() -> QByteArray {
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        const QByteArray path = QFile::encodeName(folder.path());
        if (!folder.isValid() || ::mkdir(path + "/m", 0700) != 0 || ::mkdir(path + "/sub", 0700) != 0)
            return "error: no folder";
        const QByteArray notMounted = mountTmpfs(path + "/m");
        if (!notMounted.isEmpty())
            return notMounted;
        ::close(::open(path + "/m/inside.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const bool removed = folder.remove();
        struct stat st;
        const auto stays = [&](const char *name) { return ::lstat(path + name, &st) == 0; };
        return QByteArray(removed ? "removed" : "not removed")
               + (stays("/m/inside.txt") ? ", mount kept" : ", mount emptied")
               + (stays("/.zefa-marker") ? ", marker kept" : ", marker gone")
               + (stays("/sub") ? ", rest kept" : ", rest gone");
    });
    if (said.startsWith("skip "))
        GTEST_SKIP() << "this machine refuses a mount in a namespace of the test's own: " << said.mid(5).toStdString();
    EXPECT_EQ(said.toStdString(), "not removed, mount kept, marker kept, rest gone");
    // The mount went with the child's namespace: the folder goes now.
    EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
    EXPECT_EQ(entriesOf(parent), QStringList());
}

// A folder of the user's bind-mounted inside an ended marked folder, or
// standing at a marked folder's name itself (a copy of one, marker and all):
// the clean-up neither enters nor removes it, and its files stay. A bind
// mount shows a folder of the same file system, with the same device number.
TEST(MarkedFolder, AFolderBindMountedInsideOrAtAMarkedFolderKeepsItsFiles)
{
    const QString marker = QLatin1Char('/') + platform::MarkedFolder::markerName();
    const struct {
        const char *name;
        // Makes the mount point in `parent`, from the child; empty on failure.
        std::function<QByteArray(const QString &parent)> mountPoint;
        const char *said; // the clean-up's failures, and whether the user's files stayed
    } cases[] = {
        {"inside an ended marked folder",
         [](const QString &parent) {
             platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
             const QByteArray point = QFile::encodeName(folder.path()) + "/m";
             return folder.isValid() && ::mkdir(point, 0700) == 0 ? point : QByteArray();
         },
         "1 failures, files kept"},
        {"at a marked folder's name",
         [](const QString &parent) {
             const QByteArray point = QFile::encodeName(parent) + "/run-bound1";
             return ::mkdir(point, 0700) == 0 ? point : QByteArray();
         },
         "0 failures, files kept"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString parent = parentFolder() + QStringLiteral("/bound-%1").arg(++n);
        const QString users = parentFolder() + QStringLiteral("/users-folder-%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(parent));
        writeFile(users + QStringLiteral("/photo.jpg"), "the user's photo");
        writeFile(users + QStringLiteral("/album/notes.txt"), "the user's notes");
        writeFile(users + marker, "");
        const QStringList usersFiles = entriesOf(users);
        const QByteArray said = saidInPrivateMounts([&]() -> QByteArray {
            const QByteArray point = c.mountPoint(parent);
            if (point.isEmpty())
                return "error: no mount point";
            const QByteArray notMounted = mountBind(QFile::encodeName(users), point);
            if (!notMounted.isEmpty())
                return notMounted;
            const QStringList failures = platform::MarkedFolder::removeAbandoned(parent, kName);
            struct stat st;
            return QByteArray::number(failures.size()) + " failures"
                   + (::lstat(point + "/album/notes.txt", &st) == 0 ? ", files kept" : ", files gone");
        });
        if (said.startsWith("skip "))
            GTEST_SKIP() << "this machine refuses a mount in a namespace of the test's own: "
                         << said.mid(5).toStdString();
        EXPECT_EQ(said.toStdString(), c.said);
        EXPECT_EQ(entriesOf(users), usersFiles);
        EXPECT_TRUE(QFileInfo(users + QStringLiteral("/photo.jpg")).isFile());
        EXPECT_TRUE(QFileInfo(users + QStringLiteral("/album/notes.txt")).isFile());
        // The mount went with the child's namespace: what it stood on goes now.
        EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
        EXPECT_EQ(entriesOf(parent), QStringList());
    }
}

// Beside folders that ended runs left holding nothing, folders that hold
// something or are held, and other names: only the first go.
TEST(MarkedFolder, WhatEndedRunsLeftHoldingNothingGoesAndNothingElse)
{
    const QString parent = parentFolder() + QStringLiteral("/hollow");
    const QString marker = QLatin1Char('/') + platform::MarkedFolder::markerName();
    const QString markerBeingMade = marker + QStringLiteral("-new");
    const QStringList go = {QStringLiteral("run-empty1"), QStringLiteral("run-new001") + markerBeingMade,
                            QStringLiteral("run-mark01") + marker, QStringLiteral(".zefa-new-empty1"),
                            QStringLiteral(".zefa-new-mark01") + marker,
                            QStringLiteral(".zefa-new-new001") + markerBeingMade};
    for (const QString &path : go) {
        if (path.contains(QLatin1Char('/')))
            writeFile(parent + QLatin1Char('/') + path);
        else
            ASSERT_TRUE(QDir().mkpath(parent + QLatin1Char('/') + path));
    }
    // Held: a folder being made, and one named already, by a run that lasts.
    QList<std::shared_ptr<platform::UniqueFd>> locks;
    for (const QString &held : {QStringLiteral(".zefa-new-held01") + markerBeingMade,
                                QStringLiteral("run-held01") + markerBeingMade,
                                QStringLiteral("run-held02") + marker}) {
        writeFile(parent + QLatin1Char('/') + held);
        auto lock = std::make_shared<platform::UniqueFd>(
            ::open(QFile::encodeName(parent + QLatin1Char('/') + held).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(lock->get(), LOCK_EX | LOCK_NB), 0);
        locks << lock;
    }
    // Holding something besides, or no marker at all; a marker that is a
    // folder or a link; a link to an empty folder; names of other shapes.
    for (const QString &path :
         {QStringLiteral("run-user01/photo.jpg"), QStringLiteral("run-user02/photo.jpg"),
          QStringLiteral("run-user02") + markerBeingMade, QStringLiteral(".zefa-new-more01/photo.jpg"),
          QStringLiteral(".zefa-new-more01") + marker})
        writeFile(parent + QLatin1Char('/') + path);
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mdir01") + marker));
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mlink1")));
    writeFile(parentFolder() + QStringLiteral("/elsewhere-marker"));
    ASSERT_TRUE(QFile::link(parentFolder() + QStringLiteral("/elsewhere-marker"),
                            parent + QStringLiteral("/run-mlink1") + marker));
    ASSERT_TRUE(QDir().mkpath(parentFolder() + QStringLiteral("/elsewhere-empty")));
    ASSERT_TRUE(
        QFile::link(parentFolder() + QStringLiteral("/elsewhere-empty"), parent + QStringLiteral("/run-link01")));
    for (const char *name : {"run-empty", "run-empty12", "other-empty", ".zefa-new-empty12", ".zefa-new-"})
        ASSERT_TRUE(QDir().mkpath(parent + QLatin1Char('/') + QLatin1String(name)));
    QStringList stay = entriesOf(parent);
    for (const QString &path : go)
        stay.removeOne(path.section(QLatin1Char('/'), 0, 0));

    EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
    EXPECT_EQ(entriesOf(parent), stay);
    EXPECT_TRUE(QFileInfo(parentFolder() + QStringLiteral("/elsewhere-empty")).isDir());
    EXPECT_TRUE(QFileInfo(parentFolder() + QStringLiteral("/elsewhere-marker")).isFile());
    // Once their runs end, the held ones go too.
    locks.clear();
    for (const char *name : {".zefa-new-held01", "run-held01", "run-held02"})
        stay.removeOne(QLatin1String(name));
    EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName), QStringList());
    EXPECT_EQ(entriesOf(parent), stay);
}

TEST(MarkedFolder, TheCleanUpAsksAboutEachFolderBeforeItGoes)
{
    const QString parent = parentFolder() + QStringLiteral("/asked");
    ASSERT_TRUE(QDir().mkpath(parent));
    QStringList ended;
    for (int i = 0; i < 2; ++i) {
        platform::MarkedFolder run(parent + QStringLiteral("/run-"));
        writeFile(run.path() + QStringLiteral("/work.txt"));
        ended << run.path();
    }
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-empty1")));
    ended << parent + QStringLiteral("/run-empty1");
    ended.sort();
    QStringList asked;
    EXPECT_EQ(platform::MarkedFolder::removeAbandoned(parent, kName,
                                                      [&](const QString &path) {
                                                          asked << path;
                                                          return path != ended.first();
                                                      }),
              QStringList());
    EXPECT_EQ(asked, ended);
    EXPECT_EQ(entriesOf(parent), QStringList{QFileInfo(ended.first()).fileName()});
}

} // namespace
