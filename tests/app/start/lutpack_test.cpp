// Unpacking the LUT pack as the program does at start: the password setting
// handed to the pack, the ".CUBE" names, nothing outside the folder, the
// time limit, one line on standard error naming what failed, and the folder
// of the run's looks with whatever stands where it should be.
#include "app/start/lutpack.h"

#include "app/editor/lutfilepath.h"
#include "platform/archivefixtures.h"
#include "support/qtprinters.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/markedfolder.h"
#include "platform/removetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace archivetest;

namespace {

const QByteArray look = "TITLE \"look\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

TEST(LutPack, PathIsThePackInTheInstallFolder)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, QStringLiteral("/opt/ZEFA")));
    EXPECT_EQ(lutPackPath(), QStringLiteral("/opt/ZEFA/zat.dll"));
}

TEST(LutPack, UnpacksWithThePasswordSettingUnderTheNamesTheEditorAsksFor)
{
    // The test runs with its own password setting (CMakeLists.txt).
    ASSERT_EQ(lutPackPassword, QStringLiteral("pack-password-of-the-test"));
    const QList<Entry> files = {file(QStringLiteral("ZEFA/0/0.cube"), look), file(QStringLiteral("ZEFA/0/1.CUBE"), look),
                                file(QStringLiteral("ZEFA/5/19.Cube"), look)};
    const struct { const char *name; QByteArray pack; } packs[] = {
        {"plain", archiveBytes(Format::Zip, files)},
        {"encrypted with the setting", encryptedZip(files, "zipcrypt", "pack-password-of-the-test")},
    };
    for (const auto &p : packs) {
        SCOPED_TRACE(p.name);
        QTemporaryDir folder;
        writeAll(folder.filePath(QStringLiteral("zat.dll")), p.pack);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(unpackLutPack(folder.filePath(QStringLiteral("zat.dll")), folder.filePath(QStringLiteral("tmp"))));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const QMap<QString, QString> unpacked = snapshot(folder.filePath(QStringLiteral("tmp")));
        EXPECT_EQ(unpacked.keys(), (QStringList{QStringLiteral("ZEFA"), QStringLiteral("ZEFA/0"),
                                                QStringLiteral("ZEFA/0/0.CUBE"), QStringLiteral("ZEFA/0/1.CUBE"),
                                                QStringLiteral("ZEFA/5"), QStringLiteral("ZEFA/5/19.CUBE")}));
        EXPECT_EQ(readAll(folder.filePath(QStringLiteral("tmp/ZEFA/5/19.CUBE"))), look);
    }
}

TEST(LutPack, AFailingPackIsOneLineNamingTheEntryAndTheCause)
{
    const struct { const char *name; QByteArray pack; const char *line; } cases[] = {
        {"wrong password", encryptedZip({file(QStringLiteral("ZEFA/0/0.cube"), look)}, "zipcrypt", "another"),
         R"(ZEFA: the looks are missing: Cannot extract "ZEFA/0/0.cube" from "[^"]*/zat.dll" into "[^"]*": wrong password: .*)"},
        {"entry climbing out",
         archiveBytes(Format::Zip, {file(QStringLiteral("ZEFA/0/0.cube"), look),
                                    file(QStringLiteral("ZEFA/../../escaped.cube"), look)}),
         R"(ZEFA: the looks are missing: Cannot extract "ZEFA/../../escaped.cube" from "[^"]*/zat.dll" into "[^"]*": .*)"},
        {"not an archive", QByteArray("MZ not a zip at all"),
         R"(ZEFA: the looks are missing: .*"[^"]*/zat.dll".*)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        writeAll(folder.filePath(QStringLiteral("zat.dll")), c.pack);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(unpackLutPack(folder.filePath(QStringLiteral("zat.dll")), folder.filePath(QStringLiteral("tmp/x"))));
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_THAT(error, testing::MatchesRegex(std::string(c.line) + "\n"));
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escaped.cube"))));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escaped.CUBE"))));
        EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
    }
}

TEST(LutPack, APackSourceThatStallsEndsTheUnpackingAtTheTimeLimit)
{
    // The program's bound; the test runs with a short one.
    EXPECT_EQ(lutPackTimeLimit, std::chrono::seconds(30));
    const QByteArray pack = archiveBytes(
        Format::Zip, {file(QStringLiteral("ZEFA/0/0.cube"), look), file(QStringLiteral("ZEFA/0/1.cube"), noise(1 << 20, 7))});
    QTemporaryDir folder;
    const QString packPath = folder.filePath(QStringLiteral("zat.dll"));
    // The pack stalls inside the second look. Long after the short bound the
    // source gives up and ends the pack cut: without a bound the unpacking
    // would end then, as damaged.
    SlowSource source(packPath, pack, 64 * 1024, std::chrono::seconds(20));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(unpackLooksForRun(packPath, std::chrono::milliseconds(300)));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::MatchesRegex(R"(ZEFA: the looks are missing: Cannot extract "ZEFA/0/1.cube" from "[^"]*/zat.dll")"
                                      R"( into "[^"]*": time limit reached.*)"
                                      "\n"));
    EXPECT_FALSE(source.finished());
    EXPECT_EQ(readAll(lutFilePath(lutFolder(), 0, 0)), look);
    EXPECT_FALSE(QFileInfo::exists(lutFilePath(lutFolder(), 0, 1)));
    EXPECT_TRUE(temporaryLeftovers(lutFolder()).isEmpty());
    removeUnpackedLooks();
}

// What stands at "<temporary folder>/ZEFA" before the run: the looks go there
// when it is a folder of ours, else into a fresh private folder of their
// own; nothing behind a link is touched, at start or at the end.
class LooksOfTheRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pack = m_folder.filePath(QStringLiteral("zat.dll"));
        writeArchive(m_pack, Format::Zip,
                     {file(QStringLiteral("ZEFA/0/0.cube"), look), file(QStringLiteral("ZEFA/5/19.cube"), look)});
        m_elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(m_elsewhere + QStringLiteral("/0")));
        writeAll(m_elsewhere + QStringLiteral("/kept.txt"), "kept");
        writeAll(m_elsewhere + QStringLiteral("/0/0.CUBE"), "not a look of this run");
    }

    void TearDown() override { removeUnpackedLooks(); }

    void expectElsewhereKept()
    {
        EXPECT_EQ(snapshot(m_elsewhere).keys(),
                  (QStringList{QStringLiteral("0"), QStringLiteral("0/0.CUBE"), QStringLiteral("kept.txt")}));
        EXPECT_EQ(readAll(m_elsewhere + QStringLiteral("/0/0.CUBE")), "not a look of this run");
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
    }

    QTemporaryDir m_folder;
    QString m_pack;
    QString m_elsewhere;
};

TEST_F(LooksOfTheRun, GoToAnEmptiedStandardFolderOrAFreshPrivateOneAndOnlyThatOneGoesAtTheEnd)
{
    const QString standard = standardLutFolder();
    ASSERT_EQ(standard, qEnvironmentVariable("TMPDIR") + QStringLiteral("/ZEFA"));
    const struct {
        const char *name;
        std::function<void()> plant;
        bool standardUsed;
    } cases[] = {
        {"nothing", [] {}, true},
        {"a folder of an earlier run",
         [&] {
             ASSERT_TRUE(QDir().mkpath(standard + QStringLiteral("/0")));
             writeAll(standard + QStringLiteral("/0/0.CUBE"), "earlier");
             writeAll(standard + QStringLiteral("/0/7.CUBE"), "earlier");
         },
         true},
        // A link where the pack puts a category would stop the unpacking.
        {"a folder holding a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(standard));
             ASSERT_TRUE(QFile::link(m_elsewhere, standard + QStringLiteral("/0")));
         },
         true},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(m_elsewhere, standard)); }, false},
        {"a file", [&] { writeAll(standard, "a file"); }, false},
        {"a folder of another user",
         [&] {
             ASSERT_TRUE(QDir().mkpath(standard));
             writeAll(standard + QStringLiteral("/theirs.txt"), "theirs");
             ASSERT_EQ(::chown(QFile::encodeName(standard).constData(), 65534, 65534), 0);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a folder of another user" && ::geteuid() != 0) {
            std::printf("skipped \"%s\": needs root to give a folder to another user\n", c.name);
            continue;
        }
        c.plant();
        const QMap<QString, QString> planted = snapshot(qEnvironmentVariable("TMPDIR"));
        const mode_t plantedMode = modeOf(standard);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(unpackLooksForRun(m_pack));
        const std::string error = testing::internal::GetCapturedStderr();

        const QString looks = lutFolder();
        QString fresh;
        if (c.standardUsed) {
            EXPECT_EQ(looks, standard);
            EXPECT_EQ(error, "");
            // Only what the pack holds.
            EXPECT_EQ(snapshot(looks).keys(), (QStringList{QStringLiteral("0"), QStringLiteral("0/0.CUBE"),
                                                           QStringLiteral("5"), QStringLiteral("5/19.CUBE")}));
        } else {
            // "<standard>-XXXXXX/ZEFA", in a real folder nobody else can
            // enter, marked as the folder of a run that lasts.
            fresh = QFileInfo(looks).path();
            EXPECT_EQ(QFileInfo(looks).fileName(), QStringLiteral("ZEFA"));
            EXPECT_TRUE(fresh.startsWith(standard + QLatin1Char('-'))) << looks.toStdString();
            EXPECT_TRUE(S_ISDIR(modeOf(fresh)));
            EXPECT_EQ(modeOf(fresh) & 07777, 0700u);
            EXPECT_TRUE(S_ISDIR(modeOf(looks)));
            EXPECT_TRUE(QFileInfo(fresh + QLatin1Char('/') + platform::MarkedFolder::markerName()).isFile());
            EXPECT_FALSE(platform::MarkedFolder::isAbandoned(fresh));
            EXPECT_THAT(error, testing::HasSubstr("the looks go to " + fresh.toStdString() + "\n"));
            EXPECT_EQ(modeOf(standard), plantedMode);
        }
        EXPECT_EQ(readAll(lutFilePath(looks, 0, 0)), look);
        EXPECT_EQ(readAll(lutFilePath(looks, 5, 19)), look);
        expectElsewhereKept();
        // The clean-up of ended runs leaves this run's folder alone.
        removeLooksOfEndedRuns();
        EXPECT_EQ(readAll(lutFilePath(looks, 0, 0)), look);

        removeUnpackedLooks();
        EXPECT_EQ(modeOf(looks), 0u);
        EXPECT_EQ(lutFolder(), standard);
        if (c.standardUsed) {
            EXPECT_EQ(modeOf(standard), 0u) << "nothing stands there";
        } else {
            EXPECT_EQ(modeOf(fresh), 0u);
            // What stood there is as it was.
            EXPECT_EQ(snapshot(qEnvironmentVariable("TMPDIR")), planted);
        }
        expectElsewhereKept();
        ASSERT_TRUE(platform::removeTree(standard));
    }
}

// A pack holding more than its looks: only its "ZEFA/" entries land, and
// only in the looks folder, wherever that is; a file of the user's beside
// the looks folder stays as it is, and nothing is made beside it.
TEST_F(LooksOfTheRun, OnlyThePacksLooksLandAndOnlyInTheLooksFolder)
{
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QString standard = standardLutFolder();
    const QList<Entry> looks = {folder(QStringLiteral("ZEFA")), folder(QStringLiteral("ZEFA/0")),
                                file(QStringLiteral("ZEFA/0/0.cube"), look), file(QStringLiteral("ZEFA/5/19.cube"), look)};
    const QList<Entry> besideTheLooks = {file(QStringLiteral("stray.txt"), "from the pack"),
                                         folder(QStringLiteral("notes")),
                                         file(QStringLiteral("notes/readme.txt"), "from the pack")};
    const struct {
        const char *name;
        QList<Entry> entries;
        bool standardTaken; // a file of the user's stands where the looks go
        bool unpacked;
    } cases[] = {
        {"a file and a folder beside the looks", besideTheLooks + looks, false, true},
        {"the same, looks in a private folder", looks + besideTheLooks, true, true},
        {"a link from the looks to the user's file",
         looks + QList<Entry>{softLink(QStringLiteral("ZEFA/1"), "../stray.txt")}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(temp + QStringLiteral("/stray.txt"), "the user's file");
        if (c.standardTaken)
            writeAll(standard, "the user's other file");
        writeArchive(m_pack, Format::Zip, c.entries);
        const QMap<QString, QString> before = snapshot(temp);

        testing::internal::CaptureStderr();
        EXPECT_EQ(unpackLooksForRun(m_pack), c.unpacked);
        const std::string error = testing::internal::GetCapturedStderr();
        const QString looksFolder = lutFolder();
        EXPECT_EQ(looksFolder == standard, !c.standardTaken) << looksFolder.toStdString();
        if (c.unpacked) {
            EXPECT_EQ(snapshot(looksFolder).keys(), (QStringList{QStringLiteral("0"), QStringLiteral("0/0.CUBE"),
                                                                 QStringLiteral("5"), QStringLiteral("5/19.CUBE")}));
        } else {
            EXPECT_THAT(error, testing::HasSubstr("ZEFA: the looks are missing: Cannot extract \"ZEFA/1\""));
        }

        // Around the folder of the run's looks (the looks folder, or the
        // private folder holding it) all is as it was.
        const QString runFolder = c.standardTaken ? QFileInfo(looksFolder).path() : looksFolder;
        const QString runName = QDir(temp).relativeFilePath(runFolder);
        QMap<QString, QString> after = snapshot(temp);
        for (const QString &key : after.keys()) {
            if (key == runName || key.startsWith(runName + QLatin1Char('/')))
                after.remove(key);
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(readAll(temp + QStringLiteral("/stray.txt")), "the user's file");
        // Nor does anything of the pack land beside the looks folder inside
        // the private one.
        if (c.standardTaken) {
            EXPECT_FALSE(QFileInfo::exists(runFolder + QStringLiteral("/stray.txt")));
            EXPECT_FALSE(QFileInfo::exists(runFolder + QStringLiteral("/notes")));
        }

        removeUnpackedLooks();
        ASSERT_TRUE(platform::removeTree(standard));
    }
}

// The fresh private folders of runs that have ended (their marker's lock
// free) go at the next start; nothing else beside the looks folder does.
TEST_F(LooksOfTheRun, TheFreshFoldersOfEndedRunsGoAndNothingElse)
{
    const QString standard = standardLutFolder();
    const QString prefix = standard + QLatin1Char('-');
    const auto put = [](const QString &path, const QByteArray &data) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        writeAll(path, data);
    };
    QStringList ended;
    for (int i = 0; i < 2; ++i) {
        platform::MarkedFolder run(prefix);
        ASSERT_TRUE(run.isValid()) << run.errorString().toStdString();
        put(run.path() + QStringLiteral("/ZEFA/0/0.CUBE"), look);
        ended << run.path();
    }
    platform::MarkedFolder live(prefix);
    ASSERT_TRUE(live.isValid());
    put(live.path() + QStringLiteral("/ZEFA/0/0.CUBE"), look);
    // Not ours: no marker, and a link to an ended folder elsewhere.
    put(standard + QStringLiteral("-plain1/kept.txt"), "kept");
    QString endedElsewhere;
    {
        platform::MarkedFolder run(m_folder.filePath(QStringLiteral("ZEFA-")));
        endedElsewhere = run.path();
    }
    ASSERT_TRUE(QFile::link(endedElsewhere, standard + QStringLiteral("-link01")));
    // Another name: a marked folder that is not one of the looks.
    QString otherName;
    {
        platform::MarkedFolder run(standard + QStringLiteral("-other-"));
        otherName = run.path();
    }
    const QString temp = qEnvironmentVariable("TMPDIR");
    // Left holding nothing by runs killed while they removed their folder or
    // made it.
    const QStringList hollow = {standard + QStringLiteral("-empty1"), temp + QStringLiteral("/.zefa-new-Half01")};
    ASSERT_TRUE(QDir().mkpath(hollow.at(0)));
    put(hollow.at(1) + QLatin1Char('/') + platform::MarkedFolder::markerName() + QStringLiteral("-new"), "");
    const QMap<QString, QString> before = snapshot(temp);

    removeLooksOfEndedRuns();

    QMap<QString, QString> expected = before;
    for (const QString &folder : ended + hollow) {
        const QString name = QFileInfo(folder).fileName();
        ASSERT_TRUE(before.contains(ended.contains(folder) ? name + QStringLiteral("/ZEFA/0/0.CUBE") : name));
        for (const QString &key : before.keys()) {
            if (key == name || key.startsWith(name + QLatin1Char('/')))
                expected.remove(key);
        }
    }
    EXPECT_EQ(snapshot(temp), expected);
    EXPECT_TRUE(QFileInfo(endedElsewhere).isDir());
    EXPECT_TRUE(QFileInfo(otherName).isDir());
}

} // namespace
