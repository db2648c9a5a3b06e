// Unpacking the LUT pack as the program does at start: the password setting
// handed to the pack, the ".CUBE" names, nothing outside the folder, and one
// line on standard error naming what failed.
#include "app/start/lutpack.h"

#include "platform/archivefixtures.h"
#include "common/constants.h"
#include "common/optionstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
