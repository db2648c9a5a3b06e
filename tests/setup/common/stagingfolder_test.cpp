// The updater's private folders beside the installation.
#include "setup/common/stagingfolder.h"

#include "support/qtprinters.h"
#include "support/refusedunlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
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

TEST(StagingFolder, AKeptFolderStaysMarked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("opt/ZEFA")));
    QString path;
    {
        StagingFolder staging(dir.filePath("opt/ZEFA"));
        ASSERT_TRUE(staging.isValid());
        const QString made = staging.path();
        EXPECT_FALSE(StagingFolder::isKept(made));
        ASSERT_TRUE(QDir().mkpath(made + "/backup/lib"));
        staging.keep();
        path = staging.path();
        EXPECT_EQ(path, made + "-kept");
        EXPECT_FALSE(QFileInfo::exists(made));
        staging.keep();
        EXPECT_EQ(staging.path(), path) << "kept once";
    }
    EXPECT_TRUE(QFileInfo::exists(path + "/backup/lib"));
    EXPECT_TRUE(StagingFolder::isKept(path));
}

// Beside <temp>/opt/ZEFA: folders left by updates that ended (one with a
// link to a folder outside in it), one kept on purpose, one marked kept by
// the marker inside, and entries that must stay: other names or kinds,
// folders of the updater's names without its marker (the user's own), a
// kept one without it, and one of another user.
class StagingLeftovers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        opt = dir.filePath("opt");
        ASSERT_TRUE(QDir().mkpath(opt + "/ZEFA"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("outside")));
        writeFile(dir.filePath("outside/victim"));
        for (const char *name : {".ZEFA-update-a1B2c3/package", ".ZEFA-update-Zz9900/tree/lib/big",
                                 ".ZEFA-update-Kept01-kept/backup/ZEFA", ".ZEFA-update-Mark01/backup/ZEFA",
                                 ".ZEFA-update-Mark01/.kept", ".ZEFA-update-abc/x", ".ZEFA-update-a1B2c3d4/x",
                                 ".other-update-a1B2c3/x", "ZEFA-update-a1B2c3/x", ".ZEFA-update-a1B2c3-old/x"}) {
            writeFile(opt + "/" + name);
            mark(opt + "/" + QString::fromLatin1(name).section('/', 0, 0));
        }
        writeFile(opt + "/.ZEFA-update-backup/photo.jpg");
        writeFile(opt + "/.ZEFA-update-Kept02-kept/backup/ZEFA");
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("outside")).constData(),
                            QFile::encodeName(opt + "/.ZEFA-update-a1B2c3/link").constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("outside")).constData(),
                            QFile::encodeName(opt + "/.ZEFA-update-Link00").constData()),
                  0);
        writeFile(opt + "/.ZEFA-update-File00");
    }

    void writeFile(const QString &path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Gives `folder` the marker an update's folder holds, unlocked: what an
    // ended update leaves.
    void mark(const QString &folder) { writeFile(folder + '/' + platform::MarkedFolder::markerName()); }

    QStringList besideInstallation() const
    {
        return QDir(opt).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::Name);
    }

    QTemporaryDir dir;
    QString opt;
};

TEST_F(StagingLeftovers, AreFoundByTheirNameAndMarkerAndKeptOnesOnlyWhenAskedFor)
{
    EXPECT_EQ(StagingFolder::leftovers(opt + "/ZEFA", false),
              QStringList({opt + "/.ZEFA-update-Zz9900", opt + "/.ZEFA-update-a1B2c3"}));
    EXPECT_EQ(StagingFolder::leftovers(opt + "/ZEFA/", true),
              QStringList({opt + "/.ZEFA-update-Kept01-kept", opt + "/.ZEFA-update-Mark01",
                           opt + "/.ZEFA-update-Zz9900", opt + "/.ZEFA-update-a1B2c3"}));
    EXPECT_TRUE(StagingFolder::leftovers(dir.filePath("missing/ZEFA"), true).isEmpty());
}

TEST_F(StagingLeftovers, RemovingThemLeavesKeptOnesOtherNamesTheUsersFoldersAndWhatLinksPointTo)
{
    const QStringList others = {".ZEFA-update-File00", ".ZEFA-update-Kept02-kept", ".ZEFA-update-Link00",
                                ".ZEFA-update-a1B2c3-old", ".ZEFA-update-a1B2c3d4", ".ZEFA-update-abc",
                                ".ZEFA-update-backup", ".other-update-a1B2c3", "ZEFA", "ZEFA-update-a1B2c3"};
    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", false), QStringList());
    QStringList expected = others + QStringList{".ZEFA-update-Kept01-kept", ".ZEFA-update-Mark01"};
    expected.sort();
    EXPECT_EQ(besideInstallation(), expected);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/victim"))) << "links are removed, not followed";

    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", true), QStringList());
    EXPECT_EQ(besideInstallation(), others);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/victim")));
    EXPECT_TRUE(QFileInfo::exists(opt + "/.ZEFA-update-backup/photo.jpg")) << "the user's folder of that shape";
}

TEST_F(StagingLeftovers, AFolderOfARunningUpdateStays)
{
    // Another updater runs (say, with another $XDG_RUNTIME_DIR, so the
    // single-instance lock did not keep this one out): its folder is locked.
    StagingFolder running(opt + "/ZEFA");
    ASSERT_TRUE(running.isValid());
    writeFile(running.path() + "/package");
    EXPECT_FALSE(StagingFolder::leftovers(opt + "/ZEFA", true).contains(running.path()));
    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", true), QStringList());
    EXPECT_TRUE(QFileInfo::exists(running.path() + "/package"));
}

TEST_F(StagingLeftovers, AnotherUsersFolderStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const QString theirs = opt + "/.ZEFA-update-Their1";
    writeFile(theirs + "/package");
    mark(theirs);
    for (const QString &path : {theirs, theirs + "/package", theirs + '/' + platform::MarkedFolder::markerName()})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", true), QStringList());
    EXPECT_TRUE(QFileInfo::exists(theirs + "/package"));
}

TEST_F(StagingLeftovers, BesideALinkedInstallationTheyAreSoughtBesideTheRealFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(opt + "/ZEFA", dir.filePath("elsewhere/ZEFA")));
    EXPECT_EQ(StagingFolder::leftovers(dir.filePath("elsewhere/ZEFA"), false),
              QStringList({opt + "/.ZEFA-update-Zz9900", opt + "/.ZEFA-update-a1B2c3"}));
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

TEST(StagingFolder, OneThatCannotBeRenamedIsKeptByAMarkerAndSurvivesTheNextStart)
{
    QTemporaryDir dir;
    const QString install = dir.filePath("opt/ZEFA");
    ASSERT_TRUE(QDir().mkpath(install));
    QString path;
    {
        StagingFolder staging(install);
        ASSERT_TRUE(staging.isValid());
        path = staging.path();
        // "<path>-kept" is taken, and not empty: the rename cannot go there.
        ASSERT_TRUE(QDir().mkpath(path + "-kept/someone"));
        ASSERT_TRUE(QDir().mkpath(path + "/backup"));
        QFile only(path + "/backup/ZEFA");
        ASSERT_TRUE(only.open(QIODevice::WriteOnly));
        only.write("the only copy");
        only.close();
        staging.keep();
        EXPECT_EQ(staging.path(), path);
    }
    EXPECT_TRUE(StagingFolder::isKept(path));
    EXPECT_TRUE(StagingFolder::leftovers(install, false).isEmpty());
    // What the updater's next start removes: not this one.
    EXPECT_EQ(StagingFolder::removeLeftovers(install, false), QStringList());
    QFile only(path + "/backup/ZEFA");
    ASSERT_TRUE(only.open(QIODevice::ReadOnly));
    EXPECT_EQ(only.readAll(), QByteArray("the only copy"));
    EXPECT_TRUE(QFileInfo::exists(path + "-kept/someone")) << "what stood at the new name stays";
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

void writeFileAt(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Something in an update's folder cannot be removed (say, a file system is
// mounted there): the rest goes, and the marker stays with it, so that the
// folder is still known as the update's and goes once it can.
TEST(StagingFolder, OneThatCannotBeRemovedWholeKeepsItsMarkerAndGoesOnceItCan)
{
    QTemporaryDir dir;
    const QString install = dir.filePath("opt/ZEFA");
    ASSERT_TRUE(QDir().mkpath(install));
    const QString marker = platform::MarkedFolder::markerName();
    const struct {
        const char *name;
        // Removes the folder made with the files `files`; its path.
        std::function<QString(const QStringList &files)> removeWith;
    } ways[] = {
        {"by its update as it ends",
         [&](const QStringList &files) {
             StagingFolder staging(install);
             for (const QString &file : files)
                 writeFileAt(staging.path() + '/' + file);
             return staging.path();
         }},
        {"by the clean-up after its update ended",
         [&](const QStringList &files) {
             const QString path = dir.filePath("opt/.ZEFA-update-Ended1");
             for (const QString &file : files)
                 writeFileAt(path + '/' + file);
             writeFileAt(path + '/' + marker);
             EXPECT_EQ(StagingFolder::removeLeftovers(install, false),
                       QStringList{path + ": not everything in it could be removed"});
             return path;
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        refusedUnlinkName = "stuck";
        const QString path = way.removeWith({"package", "tree/a.txt", "tree/lib/stuck", "tree/lib/z.txt", "z.txt"});
        refusedUnlinkName = nullptr;
        EXPECT_EQ(entriesOf(path), QStringList({marker, "tree"}));
        EXPECT_EQ(entriesOf(path + "/tree"), QStringList{"lib"});
        EXPECT_EQ(entriesOf(path + "/tree/lib"), QStringList{"stuck"});
        EXPECT_EQ(StagingFolder::leftovers(install, false), QStringList{path}) << "still known as the update's";
        EXPECT_EQ(StagingFolder::removeLeftovers(install, false), QStringList());
        EXPECT_EQ(entriesOf(dir.filePath("opt")), QStringList{"ZEFA"});
    }
}

// A run killed while it made its folder, or while it removed it, leaves one
// that holds nothing: the clean-up takes it away, and nothing that holds
// anything else.
TEST(StagingFolder, WhatUpdatesCutShortLeftHoldingNothingGoesAtTheCleanUp)
{
    QTemporaryDir dir;
    const QString opt = dir.filePath("opt");
    ASSERT_TRUE(QDir().mkpath(opt + "/ZEFA"));
    const QString marker = platform::MarkedFolder::markerName();
    for (const char *name : {".ZEFA-update-Empty1", ".ZEFA-update-Empty2-kept", ".zefa-new-Empty3"})
        ASSERT_TRUE(QDir().mkpath(opt + '/' + name));
    for (const QString &file : QStringList{".ZEFA-update-Half01/" + marker + "-new", ".zefa-new-Half02/" + marker,
                                           ".ZEFA-update-User01/photo.jpg", ".ZEFA-update-User02/" + marker + "-new",
                                           ".ZEFA-update-User02/photo.jpg"})
        writeFileAt(opt + '/' + file);

    // The updater's start leaves kept ones as they are; the uninstaller
    // takes them too.
    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", false), QStringList());
    EXPECT_EQ(entriesOf(opt), QStringList({".ZEFA-update-Empty2-kept", ".ZEFA-update-User01", ".ZEFA-update-User02",
                                           "ZEFA"}));
    EXPECT_EQ(StagingFolder::removeLeftovers(opt + "/ZEFA", true), QStringList());
    EXPECT_EQ(entriesOf(opt), QStringList({".ZEFA-update-User01", ".ZEFA-update-User02", "ZEFA"}));
}

} // namespace
