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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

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

TEST_F(LooksOfTheRun, GoToTheStandardFolderOrAFreshPrivateOneAndAreGoneAtTheEnd)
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
         },
         true},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(m_elsewhere, standard)); }, false},
        {"a file", [&] { writeAll(standard, "a file"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        const mode_t planted = modeOf(standard);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(unpackLooksForRun(m_pack));
        const std::string error = testing::internal::GetCapturedStderr();

        const QString looks = lutFolder();
        EXPECT_EQ(readAll(lutFilePath(looks, 0, 0)), look);
        EXPECT_EQ(readAll(lutFilePath(looks, 5, 19)), look);
        if (c.standardUsed) {
            EXPECT_EQ(looks, standard);
            EXPECT_EQ(error, "");
        } else {
            // "<standard>-XXXXXX/ZEFA", in a real folder nobody else can enter.
            const QString fresh = QFileInfo(looks).path();
            EXPECT_EQ(QFileInfo(looks).fileName(), QStringLiteral("ZEFA"));
            EXPECT_TRUE(fresh.startsWith(standard + QLatin1Char('-'))) << looks.toStdString();
            EXPECT_TRUE(S_ISDIR(modeOf(fresh)));
            EXPECT_EQ(modeOf(fresh) & 07777, 0700u);
            EXPECT_TRUE(S_ISDIR(modeOf(looks)));
            EXPECT_THAT(error, testing::HasSubstr("the looks go to " + fresh.toStdString() + "\n"));
            // What stood there stays as it was.
            EXPECT_EQ(modeOf(standard), planted);
        }
        expectElsewhereKept();

        removeUnpackedLooks();
        EXPECT_EQ(modeOf(standard), 0u) << "nothing stands there";
        EXPECT_EQ(modeOf(looks), 0u);
        EXPECT_EQ(QDir(qEnvironmentVariable("TMPDIR"))
                      .entryList({QStringLiteral("ZEFA*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(lutFolder(), standard);
        expectElsewhereKept();
    }
}

} // namespace
