// The update's private folder beside the installation.
#include "setup/updater/stagingfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(StagingFolder, IsPrivateBesideTheInstallationAndGoesWithEverythingInIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("opt/ZEFA")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("outside")));
    QFile victim(dir.filePath("outside/victim"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.close();

    QString path;
    {
        StagingFolder staging(dir.filePath("opt/ZEFA") + '/');
        ASSERT_TRUE(staging.isValid()) << staging.errorString().toStdString();
        path = staging.path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir.filePath("opt"));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(".ZEFA-update-"));
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_TRUE(QDir().mkpath(path + "/tree/sub"));
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("outside")).constData(),
                            QFile::encodeName(path + "/tree/link").constData()),
                  0);
        StagingFolder second(dir.filePath("opt/ZEFA"));
        EXPECT_NE(second.path(), path) << "each update has its own";
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/victim"))) << "links are removed, not followed";
    EXPECT_EQ(QDir(dir.filePath("opt")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"ZEFA"});
}

TEST(StagingFolder, AKeptFolderStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("opt/ZEFA")));
    QString path;
    {
        StagingFolder staging(dir.filePath("opt/ZEFA"));
        ASSERT_TRUE(staging.isValid());
        path = staging.path();
        ASSERT_TRUE(QDir().mkpath(path + "/backup/lib"));
        staging.keep();
    }
    EXPECT_TRUE(QFileInfo::exists(path + "/backup/lib"));
}

TEST(StagingFolder, LiesBesideTheRealFolderOfALinkedInstallation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("disk/ZEFA")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("opt")));
    ASSERT_TRUE(QFile::link(dir.filePath("disk/ZEFA"), dir.filePath("opt/ZEFA")));
    StagingFolder staging(dir.filePath("opt/ZEFA"));
    ASSERT_TRUE(staging.isValid());
    EXPECT_EQ(QFileInfo(staging.path()).absolutePath(), dir.filePath("disk"));
}

TEST(StagingFolder, ReportsAFolderThatCannotBeMade)
{
    QTemporaryDir dir;
    const struct { const char *name; QString install; } rows[] = {
        {"no installation", dir.filePath("missing/ZEFA")},
        {"the root", QStringLiteral("/")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        StagingFolder staging(row.install);
        EXPECT_FALSE(staging.isValid());
        EXPECT_TRUE(staging.path().isEmpty());
        EXPECT_TRUE(staging.errorString().contains(row.install));
    }
}

} // namespace
