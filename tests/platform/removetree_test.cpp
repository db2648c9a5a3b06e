// Removing a folder with everything in it: whatever stands at the path goes
// as it is, no link, at the path or inside, is ever followed, the removal
// stays on the file system of the path, and an entry that stays does not
// keep its siblings.
#include "platform/removetree.h"

#include "support/privatemount.h"
#include "support/qtprinters.h"
#include "support/refusedunlink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Set: the C library's statx() fails as on a kernel that lacks it.
bool statxRefused = false;

} // namespace

// This test's statx(): the system's, except that it fails while
// `statxRefused` is set.
extern "C" int statx(int folder, const char *name, int flags, unsigned int mask, struct statx *buffer) noexcept
{
    if (statxRefused) {
        errno = ENOSYS;
        return -1;
    }
    return int(::syscall(SYS_statx, folder, name, flags, mask, buffer));
}

namespace {

QString testRoot()
{
    return qEnvironmentVariable("ZEFA_TEST_ROOT");
}

void writeFile(const QString &path, const QByteArray &data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

void link(const QString &target, const QString &path)
{
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

bool standsThere(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RemoveTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = testRoot() + QStringLiteral("/removetree-") +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(QDir().mkpath(m_base));
        // What links point to: a folder holding files, and a file.
        m_elsewhere = m_base + QStringLiteral("/elsewhere");
        writeFile(m_elsewhere + QStringLiteral("/kept.txt"), "kept");
        writeFile(m_elsewhere + QStringLiteral("/inner/deep.txt"), "deep");
        m_elsewhereFile = m_base + QStringLiteral("/elsewhere.txt");
        writeFile(m_elsewhereFile, "file kept");
    }

    // What lies elsewhere is untouched.
    void expectElsewhereKept()
    {
        EXPECT_EQ(readFile(m_elsewhere + QStringLiteral("/kept.txt")), "kept");
        EXPECT_EQ(readFile(m_elsewhere + QStringLiteral("/inner/deep.txt")), "deep");
        EXPECT_EQ(readFile(m_elsewhereFile), "file kept");
    }

    QString m_base;
    QString m_elsewhere;
    QString m_elsewhereFile;
};

TEST_F(RemoveTreeTest, WhatStandsAtThePathGoesAsItIsAndNoLinkIsFollowed)
{
    const struct {
        const char *name;
        std::function<void(const QString &path)> plant;
    } cases[] = {
        {"nothing", [](const QString &) {}},
        {"a file", [](const QString &path) { writeFile(path, "x"); }},
        {"a link to a folder", [this](const QString &path) { link(m_elsewhere, path); }},
        {"a link to a file", [this](const QString &path) { link(m_elsewhereFile, path); }},
        {"a dangling link", [](const QString &path) { link(QStringLiteral("/nonexistent/ZEFA"), path); }},
        {"a FIFO", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a folder holding links among its files and folders",
         [this](const QString &path) {
             writeFile(path + QStringLiteral("/0/0.CUBE"), "look");
             writeFile(path + QStringLiteral("/0/sub/.hidden"), "hidden");
             writeFile(path + QStringLiteral("/名字.txt"), "name");
             ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/empty")));
             link(m_elsewhere, path + QStringLiteral("/to-folder"));
             link(m_elsewhere, path + QStringLiteral("/0/sub/to-folder"));
             link(m_elsewhereFile, path + QStringLiteral("/to-file"));
             link(QStringLiteral(".."), path + QStringLiteral("/0/up"));
             link(path, path + QStringLiteral("/loop"));
             link(QStringLiteral("missing"), path + QStringLiteral("/dangling"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral("/0/fifo")).constData(), 0600), 0);
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The path as it is and with trailing slashes, which name what a
        // link points to: it is still the link that goes.
        for (const char *slashes : {"", "/", "//"}) {
            SCOPED_TRACE(std::string(c.name) + ", path ending in \"" + slashes + "\"");
            const QString folder = m_base + QStringLiteral("/case-%1").arg(++n);
            const QString path = folder + QStringLiteral("/ZEFA");
            ASSERT_TRUE(QDir().mkpath(folder));
            writeFile(folder + QStringLiteral("/beside.txt"), "beside");
            c.plant(path);
            EXPECT_TRUE(platform::removeTree(path + QLatin1String(slashes)));
            EXPECT_FALSE(standsThere(path));
            expectElsewhereKept();
            // Nothing beside the path went.
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      QStringList{QStringLiteral("beside.txt")});
        }
    }
}

TEST_F(RemoveTreeTest, TheParentFoldersOfThePathAreFollowedAsByAnyPath)
{
    writeFile(m_elsewhere + QStringLiteral("/ZEFA/0.CUBE"), "look");
    link(m_elsewhere, m_base + QStringLiteral("/via"));
    EXPECT_TRUE(platform::removeTree(m_base + QStringLiteral("/via/ZEFA")));
    EXPECT_FALSE(standsThere(m_elsewhere + QStringLiteral("/ZEFA")));
    EXPECT_TRUE(standsThere(m_base + QStringLiteral("/via")));
    expectElsewhereKept();
}

TEST_F(RemoveTreeTest, NothingToRemoveIsNoFailure)
{
    // An empty path names nothing (QDir would take it for the working
    // folder, here a scratch one).
    const QString scratch = m_base + QStringLiteral("/working");
    writeFile(scratch + QStringLiteral("/kept.txt"), "kept");
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch));
    const bool removed = platform::removeTree(QString());
    ASSERT_TRUE(QDir::setCurrent(saved));
    EXPECT_TRUE(removed);
    EXPECT_EQ(readFile(scratch + QStringLiteral("/kept.txt")), "kept");
    // A parent that is a file: nothing can stand there.
    EXPECT_TRUE(platform::removeTree(m_elsewhereFile + QStringLiteral("/ZEFA")));
    expectElsewhereKept();
}

TEST_F(RemoveTreeTest, WhatCannotBeRemovedIsReported)
{
    // Entries of the kernel's process folders cannot be removed, even by root.
    const QString fdinfo = QStringLiteral("/proc/self/fdinfo");
    EXPECT_FALSE(platform::removeTree(fdinfo));
    EXPECT_TRUE(QFileInfo(fdinfo).isDir());
}

// A tree whose entry "sub/m" stays, between siblings on both sides in name
// order, and beside folders and files one level up.
class UnremovableEntryTest : public RemoveTreeTest
{
protected:
    void plantTree(const QString &top)
    {
        for (const char *name : {"a.txt", "b/deep.txt", "sub/a.txt", "sub/b/deep.txt", "sub/y/deep.txt",
                                 "sub/z.txt", "y/deep.txt", "z.txt"})
            writeFile(top + QLatin1Char('/') + QLatin1String(name), name);
        link(m_elsewhere, top + QStringLiteral("/sub/n-link"));
    }

    // Only the entry that stays and the folders holding it are left.
    void expectOnlyTheEntryLeft(const QString &top)
    {
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        EXPECT_EQ(QDir(top).entryList(all), QStringList{QStringLiteral("sub")});
        EXPECT_EQ(QDir(top + QStringLiteral("/sub")).entryList(all), QStringList{QStringLiteral("m")});
        expectElsewhereKept();
    }
};

TEST_F(UnremovableEntryTest, TheSiblingsOfAnEntryThatCannotBeRemovedStillGo)
{
    const struct {
        const char *name;
        std::function<void(const QString &path)> plant;
    } cases[] = {
        {"a file", [](const QString &path) { writeFile(path, "stays"); }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString top = m_base + QStringLiteral("/top-%1").arg(++n);
        plantTree(top);
        c.plant(top + QStringLiteral("/sub/m"));
        refusedUnlinkName = "m";
        const bool removed = platform::removeTree(top);
        refusedUnlinkName = nullptr;
        EXPECT_FALSE(removed);
        expectOnlyTheEntryLeft(top);
    }
}

// What is mounted in the tests below.
enum class Mount {
    Tmpfs,      // a fresh file system holding one file
    BindFolder, // the folder "elsewhere" of the test, bind-mounted
};

// What a child process in a mount namespace of its own saw: removeTree()'s
// result and whether a file the mount showed was still there afterwards.
// "skip <reason>" when the machine refuses the mount. With `withoutStatx`,
// statx() fails in the child as on kernels that lack it.
QByteArray removeTreeAroundAMount(const QString &top, const QString &mountPoint, Mount mount,
                                  const QString &source = QString(), bool withoutStatx = false)
{
    return saidInPrivateMounts([&]() -> QByteArray {
        const QByteArray point = QFile::encodeName(mountPoint);
        // A file that the mount shows, to be found there after the removal.
        QByteArray shown;
        if (mount == Mount::Tmpfs) {
            const QByteArray notMounted = mountTmpfs(point);
            if (!notMounted.isEmpty())
                return notMounted;
            shown = point + "/inside.txt";
            const int fd = ::open(shown.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                return "error: no file in the mount";
            ::close(fd);
        } else {
            const QByteArray notMounted = mountBind(QFile::encodeName(source), point);
            if (!notMounted.isEmpty())
                return notMounted;
            shown = point + "/kept.txt";
        }
        statxRefused = withoutStatx;
        const bool removed = platform::removeTree(top);
        statxRefused = false;
        struct stat st;
        return QByteArray(removed ? "removed" : "not removed")
               + (::lstat(shown.constData(), &st) == 0 ? ", mount kept" : ", mount emptied");
    });
}

// A mount point of any kind inside the tree, a bind mount of a folder on
// the same file system included, is neither entered nor removed; everything
// around it goes. The mount id comes from statx() or, on kernels without
// it, from /proc.
TEST_F(UnremovableEntryTest, AMountInsideTheTreeIsLeftAndItsSiblingsStillGo)
{
    const struct {
        const char *name;
        Mount mount;
        bool withoutStatx;
    } cases[] = {
        {"a file system", Mount::Tmpfs, false},
        {"a bind mount of a folder", Mount::BindFolder, false},
        {"a bind mount of a folder, no mount id from statx", Mount::BindFolder, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString top = m_base + QStringLiteral("/top-%1").arg(++n);
        plantTree(top);
        const QString mountPoint = top + QStringLiteral("/sub/m");
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        const QByteArray said = removeTreeAroundAMount(top, mountPoint, c.mount, m_elsewhere, c.withoutStatx);
        if (said.startsWith("skip "))
            GTEST_SKIP() << "this machine refuses a mount in a namespace of the test's own: "
                         << said.mid(5).toStdString();
        EXPECT_EQ(said.toStdString(), "not removed, mount kept");
        // The mount went with the child's namespace: its mount point is left.
        expectOnlyTheEntryLeft(top);
    }
}

// A tree whose top is itself a mount point is not entered: what the mount
// shows stays, and so does the top.
TEST_F(RemoveTreeTest, ATopThatIsAMountPointIsNotEntered)
{
    for (const bool withoutStatx : {false, true}) {
        SCOPED_TRACE(withoutStatx ? "no mount id from statx" : "mount id from statx");
        const QString top = m_base + (withoutStatx ? QStringLiteral("/top-proc") : QStringLiteral("/top-statx"));
        ASSERT_TRUE(QDir().mkpath(top));
        const QByteArray said = removeTreeAroundAMount(top, top, Mount::BindFolder, m_elsewhere, withoutStatx);
        if (said.startsWith("skip "))
            GTEST_SKIP() << "this machine refuses a mount in a namespace of the test's own: "
                         << said.mid(5).toStdString();
        EXPECT_EQ(said.toStdString(), "not removed, mount kept");
        expectElsewhereKept();
        EXPECT_TRUE(QFileInfo(top).isDir());
    }
}

} // namespace
