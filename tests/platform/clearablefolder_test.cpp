// Whether a folder may be cleared: never the running program's own folder,
// one holding it or one inside it, however it is named.
#include "platform/clearablefolder.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ClearableFolder, NeverTheProgramsFolderNorOneHoldingItOrInsideItWhateverTheName)
{
    const QString program = platform::programDir();
    ASSERT_TRUE(QFileInfo(program + QStringLiteral("/platform_clearablefolder_test")).isFile()) << program.toStdString();
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    const QString link = root + QStringLiteral("/to-program");
    ASSERT_TRUE(QFile::link(program, link));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/beside")));

    const struct {
        const char *name;
        QString folder;
        bool clearable;
    } cases[] = {
        {"the program's folder", program, false},
        {"the folder holding it", QFileInfo(program).path(), false},
        {"a folder inside it, not made yet", program + QStringLiteral("/ZEFA"), false},
        {"a link to it", link, false},
        {"a folder inside it through the link", link + QStringLiteral("/Cache"), false},
        {"a folder beside it", root + QStringLiteral("/beside"), true},
        {"a folder not made yet beside it", root + QStringLiteral("/beside/ZEFA"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(platform::isClearableFolder(c.folder, &reason), c.clearable) << c.folder.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.clearable) << reason.toStdString();
        if (!c.clearable) {
            EXPECT_TRUE(reason.contains(program)) << reason.toStdString();
        }
    }
}

TEST(ClearableFolder, WithoutAReasonAskedForOneLineNamesTheFolderLeftAlone)
{
    const QString program = platform::programDir();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::isClearableFolder(program));
    EXPECT_TRUE(platform::isClearableFolder(qEnvironmentVariable("ZEFA_TEST_ROOT")));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_THAT(error, testing::StartsWith("zefa: " + program.toStdString() + " is left alone: "));
    EXPECT_THAT(error, testing::EndsWith(program.toStdString() + "\n"));
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
}

TEST(ClearableFolder, NeverTheRecordedInstallationNorOneHoldingItOrInsideItWhateverTheName)
{
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    const QString install = root + QStringLiteral("/data/ZEFA");
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Cache")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/beside")));
    const QString link = root + QStringLiteral("/to-install");
    ASSERT_TRUE(QFile::link(install, link));
    // A relative path names a folder from the working folder; it is not taken.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));

    const struct {
        const char *name;
        QString recorded;
        QString folder;
        bool clearable;
    } cases[] = {
        {"the installation", install, install, false},
        {"the folder holding it", install, root + QStringLiteral("/data"), false},
        {"a folder inside it", install, install + QStringLiteral("/Cache"), false},
        {"a folder inside it, not made yet", install, install + QStringLiteral("/QtWebEngine"), false},
        {"a link to it", install, link, false},
        {"recorded through the link", link, install, false},
        {"a folder beside it", install, root + QStringLiteral("/beside"), true},
        {"a relative record", QStringLiteral("data/ZEFA"), install, true},
        {"a record of no folder", root + QStringLiteral("/missing"), root + QStringLiteral("/missing"), true},
        {"a record of a file", root + QStringLiteral("/data/ZEFA/file"), install, true},
        {"an empty record", QString(), install, true},
    };
    QFile recordedFile(root + QStringLiteral("/data/ZEFA/file"));
    ASSERT_TRUE(recordedFile.open(QIODevice::WriteOnly));
    recordedFile.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        platform::setRecordedInstallFolder([&] {
            ++asked;
            return c.recorded;
        });
        QString reason;
        EXPECT_EQ(platform::isClearableFolder(c.folder, &reason), c.clearable) << c.folder.toStdString();
        EXPECT_EQ(asked, 1) << "asked afresh at every check";
        EXPECT_EQ(reason.isEmpty(), c.clearable) << reason.toStdString();
        if (!c.clearable) {
            EXPECT_EQ(reason, QStringLiteral("it is, holds or lies inside the recorded installation ") + c.recorded);
        }
    }
    // Nothing recorded: only the program's own folder is guarded.
    platform::setRecordedInstallFolder(nullptr);
    EXPECT_TRUE(platform::isClearableFolder(install));
    ASSERT_TRUE(QDir::setCurrent(saved));
}

} // namespace
