// Laying an unpacked tree over an installation, and putting it back.
#include "setup/updater/treeoverlay.h"

#include "setup/common/movejournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void makeLink(const QString &target, const QString &path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

// Everything below `root`, links not followed: relative path -> kind, mode
// and content (or link target).
std::map<std::string, std::string> snapshot(const QString &root, const QString &relative = QString())
{
    std::map<std::string, std::string> out;
    const QDir dir(relative.isEmpty() ? root : root + '/' + relative);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString rel = relative.isEmpty() ? name : relative + '/' + name;
        const QString path = root + '/' + rel;
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        std::string entry = std::to_string(st.st_mode & 07777) + ' ';
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            entry += "link " + std::string(target, n > 0 ? size_t(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            entry += "folder";
            const auto inner = snapshot(root, rel);
            out.insert(inner.begin(), inner.end());
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            entry += "file " + f.readAll().toStdString();
        }
        out[rel.toStdString()] = entry;
    }
    return out;
}

class TreeOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::umask(022);
        ASSERT_TRUE(dir.isValid());
        build(dir.path());
    }

    // The installation and the unpacked package under `root`.
    void build(const QString &root)
    {
        source = root + "/source";
        target = root + "/install";
        backup = root + "/backup";
        outside = root + "/outside";
        // The installation.
        writeFile(target + "/ZEFA", "old program", 0755);
        writeFile(target + "/keep.txt", "not in the package");
        writeFile(target + "/lib/a.so", "old a");
        writeFile(target + "/lib/keep.so", "kept");
        writeFile(target + "/.hidden", "old hidden");
        writeFile(outside + "/victim", "outside");
        makeLink(outside + "/victim", target + "/linked");
        // The unpacked package.
        writeFile(source + "/ZEFA", "new program", 0755);
        writeFile(source + "/lib/a.so", "new a", 0600);
        writeFile(source + "/lib/b.so", "new b");
        writeFile(source + "/share/icons/ZEFA.png", "icon");
        writeFile(source + "/.hidden", "new hidden");
        writeFile(source + "/.config/settings", "hidden folder");
        writeFile(source + "/linked", "replaces the link, not what it points to");
        makeLink("ZEFA", source + "/zefa-link");
    }

    QTemporaryDir dir;
    QString source, target, backup, outside;
};

class TreeOverlayBothWays : public TreeOverlayTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TreeOverlayBothWays, PackageEntriesReplaceTheirsOthersStayAndUndoRestoresBoth)
{
    const auto installBefore = snapshot(target);
    const auto sourceBefore = snapshot(source);
    const auto outsideBefore = snapshot(outside);

    TreeOverlay overlay(source, target, backup, GetParam());
    ASSERT_TRUE(overlay.apply()) << overlay.errorString().toStdString();

    const auto after = snapshot(target);
    const std::map<std::string, std::string> expected = {
        {".config", "493 folder"},
        {".config/settings", "420 file hidden folder"},
        {".hidden", "420 file new hidden"},
        {"ZEFA", "493 file new program"},
        {"keep.txt", "420 file not in the package"},
        {"lib", "493 folder"},
        {"lib/a.so", "384 file new a"},
        {"lib/b.so", "420 file new b"},
        {"lib/keep.so", "420 file kept"},
        {"share", "493 folder"},
        {"share/icons", "493 folder"},
        {"share/icons/ZEFA.png", "420 file icon"},
        {"linked", "420 file replaces the link, not what it points to"},
        {"zefa-link", "511 link ZEFA"},
    };
    EXPECT_EQ(after, expected);
    EXPECT_EQ(snapshot(outside), outsideBefore) << "nothing written through the installation's link";
    // What was replaced is kept for undo: swapped into the package's tree,
    // or moved aside (also where the file system cannot swap).
    auto kept = snapshot(backup);
    const auto swapped = snapshot(source);
    kept.insert(swapped.begin(), swapped.end());
    EXPECT_EQ(kept["lib/a.so"], "420 file old a");
    EXPECT_EQ(kept["linked"], "511 link " + (outside + "/victim").toStdString());

    overlay.undo();
    EXPECT_EQ(snapshot(target), installBefore);
    EXPECT_EQ(snapshot(source), sourceBefore);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

TEST_P(TreeOverlayBothWays, WhatCannotBePutBackIsSaidAndTheRestGoesBack)
{
    const auto installBefore = snapshot(target);
    TreeOverlay overlay(source, target, backup, GetParam());
    ASSERT_TRUE(overlay.apply());
    EXPECT_TRUE(overlay.isRestored());
    // The replaced library vanishes from where the overlay kept it.
    ASSERT_TRUE(QFile::remove(source + "/lib/a.so") || QFile::remove(backup + "/lib/a.so"));

    EXPECT_FALSE(overlay.undo());
    EXPECT_FALSE(overlay.isRestored());
    auto after = snapshot(target);
    auto expected = installBefore;
    after.erase("lib/a.so");
    expected.erase("lib/a.so");
    EXPECT_EQ(after, expected);
}

TEST_P(TreeOverlayBothWays, AnEntryThatWouldChangeTheKindOfAnInstalledOneMovesNothing)
{
    writeFile(target + "/is-file", "a file");
    writeFile(target + "/is-folder/inner", "in a folder");
    makeLink(outside, target + "/is-link-to-folder");
    writeFile(target + "/lib/deep/is-file", "deep");
    const struct { const char *name; QString sourceFile; QString conflict; } rows[] = {
        {"a folder where a file is", "is-file/now", "is-file"},
        {"a file where a folder is", "is-folder", "is-folder"},
        {"a folder where a link is", "is-link-to-folder/victim", "is-link-to-folder"},
        {"a folder where a file is, deep in a merged folder", "lib/deep/is-file/x", "lib/deep/is-file"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir package;
        const QString tree = package.filePath("tree");
        // Entries sorted before the conflicting one, which would be moved
        // first, and the conflicting one.
        writeFile(tree + "/ZEFA", "new program", 0755);
        writeFile(tree + "/lib/a.so", "new a");
        writeFile(tree + "/" + row.sourceFile, "new");
        const auto installBefore = snapshot(target);
        const auto treeBefore = snapshot(tree);
        const auto outsideBefore = snapshot(outside);

        TreeOverlay overlay(tree, target, package.filePath("backup"), GetParam());
        EXPECT_FALSE(overlay.apply());
        EXPECT_TRUE(overlay.isKindConflict());
        EXPECT_TRUE(overlay.errorString().contains(target + "/" + row.conflict)) << overlay.errorString().toStdString();
        EXPECT_TRUE(overlay.isRestored());
        EXPECT_EQ(snapshot(target), installBefore);
        EXPECT_EQ(snapshot(tree), treeBefore);
        EXPECT_EQ(snapshot(outside), outsideBefore);
        EXPECT_FALSE(QFileInfo::exists(package.filePath("backup")));
    }
}

TEST_P(TreeOverlayBothWays, TheEntryToMoveLastIsMovedInAfterAllOthers)
{
    // Named to come first.
    writeFile(source + "/.a-list", "new list");
    writeFile(target + "/.a-list", "old list");
    TreeOverlay overlay(source, target, backup, GetParam());
    overlay.moveLast(".a-list");
    QStringList renamedTo;
    overlay.setProbe([&renamedTo](const QString &to, bool renamed) {
        if (renamed)
            renamedTo << to;
    });
    ASSERT_TRUE(overlay.apply()) << overlay.errorString().toStdString();
    ASSERT_FALSE(renamedTo.isEmpty());
    EXPECT_EQ(renamedTo.last(), target + "/.a-list");
    EXPECT_EQ(renamedTo.count(target + "/.a-list"), 1);
    EXPECT_EQ(snapshot(target)[".a-list"], "420 file new list");
    overlay.undo();
    EXPECT_EQ(snapshot(target)[".a-list"], "420 file old list");
}

// A move-in killed at any point, just before a rename or just after it:
// the journal puts back everything, the installation and the package's tree
// alike, and doing so again changes nothing.
TEST_P(TreeOverlayBothWays, AMoveInKilledAnywhereIsUndoneFromItsJournal)
{
    for (int cut = 1;; ++cut) {
        for (const bool afterRename : {false, true}) {
            SCOPED_TRACE(testing::Message() << "cut at step " << cut << (afterRename ? ", after" : ", before")
                                            << " its rename");
            QTemporaryDir run;
            build(run.path());
            const QString journalPath = run.filePath("journal");
            const auto installBefore = snapshot(target);
            const auto sourceBefore = snapshot(source);
            const auto outsideBefore = snapshot(outside);

            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                MoveJournal journal;
                QString error;
                if (!journal.create(journalPath, "2.3.2", "2.4.0", &error))
                    ::_exit(2);
                TreeOverlay overlay(source, target, backup, GetParam());
                overlay.setJournal(&journal);
                int step = 0;
                overlay.setProbe([&](const QString &, bool renamed) {
                    if (!renamed)
                        ++step;
                    if (step == cut && renamed == afterRename)
                        ::_exit(0); // killed: nothing is put back
                });
                ::_exit(overlay.apply() ? 1 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 1) {
                EXPECT_GT(cut, 4) << "the move-in has several renames";
                return; // the move-in ran to its end before this step
            }
            ASSERT_EQ(WEXITSTATUS(status), 0);

            const auto journal = MoveJournal::read(journalPath);
            ASSERT_TRUE(journal.has_value());
            EXPECT_EQ(journal->oldVersion(), "2.3.2");
            EXPECT_EQ(journal->newVersion(), "2.4.0");
            EXPECT_EQ(journal->renames().size(), cut) << "each rename recorded before it is made";
            EXPECT_FALSE(journal->isDone());
            QString error;
            ASSERT_TRUE(journal->undo({run.path()}, &error)) << error.toStdString();
            EXPECT_EQ(snapshot(target), installBefore);
            EXPECT_EQ(snapshot(source), sourceBefore);
            EXPECT_EQ(snapshot(outside), outsideBefore);
            ASSERT_TRUE(journal->undo({run.path()}, &error)) << error.toStdString();
            EXPECT_EQ(snapshot(target), installBefore);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SwapOrMoveAside, TreeOverlayBothWays, ::testing::Bool());

TEST_F(TreeOverlayTest, AJournalNamingPlacesOutsideItsFoldersMovesNothing)
{
    MoveJournal journal;
    QString error;
    ASSERT_TRUE(journal.create(dir.filePath("journal"), "2.3.2", "2.4.0", &error));
    TreeOverlay overlay(source, target, backup);
    overlay.setJournal(&journal);
    ASSERT_TRUE(overlay.apply());
    const auto after = snapshot(target);
    const auto read = MoveJournal::read(dir.filePath("journal"));
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->undo({source, backup}, &error)) << "the installation is not among them";
    EXPECT_EQ(snapshot(target), after);
}

TEST_F(TreeOverlayTest, AFailingMovePutsBackWhatWasDone)
{
    // Moving aside, the backup folder cannot be made (its parent is a file):
    // the first replacement fails after "0-added" has already been moved in.
    writeFile(source + "/0-added", "moved first");
    writeFile(dir.filePath("file"), "a file");
    const auto installBefore = snapshot(target);
    const auto sourceBefore = snapshot(source);

    TreeOverlay overlay(source, target, dir.filePath("file/backup"), false);
    EXPECT_FALSE(overlay.apply());
    EXPECT_FALSE(overlay.errorString().isEmpty());
    EXPECT_FALSE(overlay.isKindConflict());
    EXPECT_TRUE(overlay.isRestored());
    EXPECT_EQ(snapshot(target), installBefore);
    EXPECT_EQ(snapshot(source), sourceBefore);
}

TEST_F(TreeOverlayTest, AMissingInstallationIsRefused)
{
    TreeOverlay overlay(source, dir.filePath("nothing-here"), backup);
    EXPECT_FALSE(overlay.apply());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nothing-here")));
}

} // namespace
