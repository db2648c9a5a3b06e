// Removing a folder with everything in it: whatever stands at the path goes
// as it is, and no link, at the path or inside, is ever followed.
#include "platform/removetree.h"

#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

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
        SCOPED_TRACE(c.name);
        const QString folder = m_base + QStringLiteral("/case-%1").arg(++n);
        const QString path = folder + QStringLiteral("/ZEFA");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/beside.txt"), "beside");
        c.plant(path);
        EXPECT_TRUE(platform::removeTree(path));
        EXPECT_FALSE(standsThere(path));
        expectElsewhereKept();
        // Nothing beside the path went.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("beside.txt")});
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

} // namespace
