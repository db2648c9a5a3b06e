#include "platform/folderrelation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// <root>/a/ZEFA, <root>/deep/dir, and the links <root>/alias -> a and
// <root>/jump -> deep/dir.
QString makeTree()
{
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/relation");
    EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/a/ZEFA")));
    EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/deep/dir")));
    EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/b")));
    QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/alias"));
    QFile::link(root + QStringLiteral("/deep/dir"), root + QStringLiteral("/jump"));
    QFile file(root + QStringLiteral("/a/file"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return root;
}

TEST(IsInsideFolder, ComparesFoldersAsTheFileSystemSeesThem)
{
    const QString root = makeTree();
    struct Case {
        QString path;
        QString folder;
        bool inside;
    };
    const Case cases[] = {
        {"/a/ZEFA", "/a/ZEFA", true},
        {"/a/ZEFA/registry", "/a/ZEFA/", true},
        {"/a/ZEFA/not/yet/made", "/a/ZEFA", true},
        {"/a/x/../ZEFA/r", "/a/ZEFA", true},
        {"/alias/ZEFA/r", "/a/ZEFA", true},
        {"/a/ZEFA", "/alias", true},
        // ".." after a link leads to the link target's parent, as the
        // file system takes it: <root>/deep/b, not <root>/b.
        {"/jump/../b", "/deep", true},
        {"/jump/../b", "/b", false},
        {"/a/ZEFA-registry", "/a/ZEFA", false},
        {"/a/zefa/registry", "/a/ZEFA", false},
        {"/a", "/a/ZEFA", false},
        // Folders that do not exist yet hold only what is named through them.
        {"/a/new/x", "/a/new", true},
        {"/a/new", "/a/new/x", false},
        {"/a/newer", "/a/new", false},
        {"/b/new", "/a/new", false},
        // "." names the folder it stands in, below a missing name too.
        {"/a/new/./x/y", "/a/new/x", true},
        {"/a/./new/x", "/a/new", true},
        // A file in the way is only a name.
        {"/a/file/x", "/a/file", true},
        {"/a/file/x", "/a", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " in " + c.folder.toStdString());
        EXPECT_EQ(platform::isInsideFolder(root + c.path, root + c.folder), c.inside);
    }
    EXPECT_TRUE(platform::isInsideFolder(root, QStringLiteral("/")));
    EXPECT_FALSE(platform::isInsideFolder(QString(), root));
    EXPECT_FALSE(platform::isInsideFolder(root, QString()));
}

TEST(IsInsideFolder, TakesRelativePathsFromTheWorkingFolder)
{
    const QString root = makeTree();
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + QStringLiteral("/a")));
    EXPECT_TRUE(platform::isInsideFolder(QStringLiteral("ZEFA/x"), root + QStringLiteral("/alias/ZEFA")));
    EXPECT_TRUE(platform::isInsideFolder(QStringLiteral("."), root + QStringLiteral("/a")));
    EXPECT_FALSE(platform::isInsideFolder(QStringLiteral("../b"), root + QStringLiteral("/a")));
    QDir::setCurrent(saved);
}

TEST(FoldersOverlap, WhenEitherIsOrHoldsTheOther)
{
    const QString root = makeTree();
    struct Case {
        QString a;
        QString b;
        bool overlap;
    };
    const Case cases[] = {
        {"/a", "/alias/ZEFA", true},
        {"/alias/ZEFA", "/a", true},
        {"/a/ZEFA", "/alias/ZEFA", true},
        {"/a/ZEFA", "/b", false},
        {"/deep", "/jump/new", true},
        {"/jump/new", "/deep", true},
        {"/a/new/x", "/a/new", true},
        {"/a/new", "/a/new/x", true},
        {"/a/new", "/a/other", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(platform::foldersOverlap(root + c.a, root + c.b), c.overlap);
    }
    EXPECT_FALSE(platform::foldersOverlap(QString(), root));
}

} // namespace
