// What the updater's start does with what earlier updates left beside the
// installation: move-ins cut short that cannot be undone whole, and the
// folders of updates that still run.
#include "setup/updater/cleanupearlierruns.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/movejournal.h"
#include "setup/updater/treeoverlay.h"

#include "platform/markedfolder.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// <temp>/opt/ZEFA at 2.3.2, and an update to 2.4.0 whose move-in ran in a
// staging folder beside it and was then cut off: its run ended (or, with
// `running`, still lasts) before the version was recorded.
class CleanUpEarlierRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install = dir.filePath("opt/ZEFA");
        writeFile(install + "/ZEFA", "old program");
        writeFile(install + "/lib/a.so", "old a");
        ASSERT_TRUE(CRegistryHelper().WriteString(kUninstallKeyPath, "DisplayVersion", "2.3.2"));
    }

    // The staging folder of the cut move-in.
    QString cutMoveIn(bool running = false)
    {
        folder = std::make_unique<platform::MarkedFolder>(dir.filePath("opt/.ZEFA-update-"));
        const QString path = folder->path();
        writeFile(path + "/tree/ZEFA", "new program");
        writeFile(path + "/tree/lib/a.so", "new a");
        MoveJournal journal;
        QString error;
        EXPECT_TRUE(journal.create(path + "/journal", "2.3.2", "2.4.0", &error)) << error.toStdString();
        TreeOverlay overlay(path + "/tree", install, path + "/backup");
        overlay.setJournal(&journal);
        EXPECT_TRUE(overlay.apply()) << overlay.errorString().toStdString();
        if (!running)
            folder.reset();
        return path;
    }

    QStringList besideInstallation() const
    {
        return QDir(dir.filePath("opt")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString install;
    std::unique_ptr<platform::MarkedFolder> folder;
};

TEST_F(CleanUpEarlierRunsTest, WhatCannotBePutBackIsKeptAndTheRestGoesBack)
{
    const QString path = cutMoveIn();
    // The old library, swapped into the package's tree, is gone.
    ASSERT_TRUE(QFile::remove(path + "/tree/lib/a.so"));

    EXPECT_EQ(CleanUpEarlierRuns(install), QStringList{path + "-kept"});
    EXPECT_EQ(readFile(install + "/ZEFA"), "old program");
    EXPECT_EQ(readFile(install + "/lib/a.so"), "new a") << "what stands there has no other copy";
    EXPECT_TRUE(QFileInfo::exists(path + "-kept/journal"));
    // The next start leaves it as it is.
    EXPECT_EQ(CleanUpEarlierRuns(install), QStringList());
    EXPECT_EQ(besideInstallation(), QStringList({QFileInfo(path).fileName() + "-kept", "ZEFA"}));
}

TEST_F(CleanUpEarlierRunsTest, AJournalThatCannotBeReadKeepsItsFolder)
{
    const QString path = cutMoveIn();
    writeFile(path + "/journal", "ZEFA move-in journal 1\nswap\tnot an inode\n");
    EXPECT_EQ(CleanUpEarlierRuns(install), QStringList{path + "-kept"});
    EXPECT_EQ(readFile(install + "/ZEFA"), "new program") << "nothing moved on a journal not understood";
    EXPECT_TRUE(QFileInfo::exists(path + "-kept/tree/ZEFA"));
}

TEST_F(CleanUpEarlierRunsTest, TheMoveInOfAnUpdateThatStillRunsIsLeftAlone)
{
    const QString path = cutMoveIn(true);
    EXPECT_EQ(CleanUpEarlierRuns(install), QStringList());
    EXPECT_EQ(readFile(install + "/ZEFA"), "new program");
    EXPECT_TRUE(QFileInfo::exists(path + "/journal"));
}

} // namespace
