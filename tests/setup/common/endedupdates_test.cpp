// What the setup programs do with what earlier updates left beside the
// installation: move-ins cut short that cannot be undone whole, entries
// changed since the cut, and the folders of updates that still run.
#include "setup/common/endedupdates.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/movejournal.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/treeoverlay.h"

#include "platform/markedfolder.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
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
class SettleEndedUpdatesTest : public ::testing::Test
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
        writeFile(path + "/tree/lib/b.so", "new b");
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

    // The folders kept now as the updater's start would settle them.
    QStringList settle() const { return settleEndedUpdates(install, false, "test").kept; }

    QStringList besideInstallation() const
    {
        return QDir(dir.filePath("opt")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString install;
    std::unique_ptr<platform::MarkedFolder> folder;
};

TEST_F(SettleEndedUpdatesTest, WhatCannotBePutBackIsKeptAndTheRestGoesBack)
{
    const QString path = cutMoveIn();
    // The old library, swapped into the package's tree, is gone.
    ASSERT_TRUE(QFile::remove(path + "/tree/lib/a.so"));

    EXPECT_EQ(settle(), QStringList{path + "-kept"});
    EXPECT_EQ(readFile(install + "/ZEFA"), "old program");
    EXPECT_EQ(readFile(install + "/lib/a.so"), "new a") << "what stands there has no other copy";
    EXPECT_TRUE(QFileInfo::exists(path + "-kept/journal"));
    // The next start leaves it as it is.
    EXPECT_EQ(settle(), QStringList());
    EXPECT_EQ(besideInstallation(), QStringList({QFileInfo(path).fileName() + "-kept", "ZEFA"}));
}

// Something else replaced entries the cut move-in had moved in (as an
// install over it would, had it not put the update in order first): those
// are not the update's any more and stay as they are now, what the update
// replaced stays in the folder, which is kept; the rest goes back.
TEST_F(SettleEndedUpdatesTest, EntriesReplacedSinceTheCutStayAndTheFolderIsKept)
{
    const QString path = cutMoveIn();
    // Each replaced as an install replaces a file: the new one made beside
    // it and renamed over it (so it is another file, never the old one's
    // inode number reused).
    for (const QString entry : {"/ZEFA", "/lib/b.so"}) {
        writeFile(install + entry + ".new", "reinstalled");
        ASSERT_EQ(::rename(QFile::encodeName(install + entry + ".new").constData(),
                           QFile::encodeName(install + entry).constData()),
                  0);
    }

    EXPECT_EQ(settle(), QStringList{path + "-kept"});
    EXPECT_EQ(readFile(install + "/ZEFA"), "reinstalled");
    EXPECT_EQ(readFile(install + "/lib/b.so"), "reinstalled");
    EXPECT_EQ(readFile(install + "/lib/a.so"), "old a") << "unchanged since the cut: put back";
    EXPECT_EQ(readFile(path + "-kept/tree/ZEFA"), "old program");
    EXPECT_FALSE(QFileInfo::exists(path + "-kept/tree/lib/b.so"));
    EXPECT_EQ(readFile(path + "-kept/tree/lib/a.so"), "new a");
}

TEST_F(SettleEndedUpdatesTest, AJournalThatCannotBeReadKeepsItsFolder)
{
    const QString path = cutMoveIn();
    writeFile(path + "/journal", "ZEFA move-in journal 1\nswap\tnot an inode\n");
    EXPECT_EQ(settle(), QStringList{path + "-kept"});
    EXPECT_EQ(readFile(install + "/ZEFA"), "new program") << "nothing moved on a journal not understood";
    EXPECT_TRUE(QFileInfo::exists(path + "-kept/tree/ZEFA"));
}

TEST_F(SettleEndedUpdatesTest, TheMoveInOfAnUpdateThatStillRunsIsLeftAlone)
{
    const QString path = cutMoveIn(true);
    EXPECT_EQ(settle(), QStringList());
    EXPECT_EQ(readFile(install + "/ZEFA"), "new program");
    EXPECT_TRUE(QFileInfo::exists(path + "/journal"));
}

} // namespace
