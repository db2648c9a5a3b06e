// The list of what the product put into its install folder.
#include "setup/common/installlist.h"

#include "setup/common/setupconstants.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QString testFolder(const char *name)
{
    const QString folder = qEnvironmentVariable("ZEFA_TEST_ROOT") + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(folder);
    return folder;
}

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(InstallList, KeepsSafeEntriesSortedFoldersFirst)
{
    const InstallList list({"update", "Cache/", "Cache/a.jpg", "ZEFA", "ZEFA", "a-b", "a/", "a/b/", "a/b/c",
                            // never listed: ways out of the folder, and the list itself
                            "", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/.", InstallList::kFileName,
                            "/"});
    EXPECT_EQ(list.entries(),
              (QStringList{"Cache/", "Cache/a.jpg", "ZEFA", "a/", "a/b/", "a/b/c", "a-b", "update"}));
    EXPECT_TRUE(list.contains("a/b/"));
    EXPECT_FALSE(list.contains("a/b"));
    EXPECT_FALSE(list.contains("../x"));
}

TEST(InstallList, ReadsBackWhatItWroteWhateverTheNames)
{
    const QString folder = testFolder("roundtrip");
    const InstallList list({"ZEFA", "line\nfeed", "carriage\rreturn", "100%/", "100%/sure", "名字/图.png"});
    QString error;
    ASSERT_TRUE(list.write(folder, &error)) << error.toStdString();
    const QByteArray bytes = [&] {
        QFile file(folder + QLatin1Char('/') + InstallList::kFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(bytes.startsWith("# ZEFA installed files 1\n"));
    EXPECT_TRUE(bytes.contains("line%0Afeed\n"));
    EXPECT_TRUE(bytes.contains("100%25/sure\n"));
    const std::optional<InstallList> read = InstallList::read(folder);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->entries(), list.entries());
}

TEST(InstallList, WhatIsNoListOfOursReadsAsNone)
{
    const QString folder = testFolder("nolist");
    const QString file = folder + QLatin1Char('/') + InstallList::kFileName;
    EXPECT_FALSE(InstallList::read(folder).has_value()) << "no list";
    writeFile(file, "ZEFA\nupdate\n");
    EXPECT_FALSE(InstallList::read(folder).has_value()) << "no heading";
    QFile::remove(file);
    const QString elsewhere = testFolder("elsewhere");
    ASSERT_TRUE(InstallList({"ZEFA"}).write(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere + QLatin1Char('/') + InstallList::kFileName, file));
    EXPECT_FALSE(InstallList::read(folder).has_value()) << "a link";
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_FALSE(InstallList::read(folder).has_value()) << "a folder";
    QDir(file).removeRecursively();
    writeFile(file, "# ZEFA installed files 1\n../../x\nZEFA\n");
    const std::optional<InstallList> tampered = InstallList::read(folder);
    ASSERT_TRUE(tampered.has_value());
    EXPECT_EQ(tampered->entries(), QStringList{"ZEFA"}) << "entries leading out are dropped";
}

TEST(InstallList, OfATreeListsEverythingWithoutFollowingLinks)
{
    const QString root = testFolder("tree");
    const QString outside = testFolder("outside");
    writeFile(outside + QStringLiteral("/secret"));
    writeFile(root + QStringLiteral("/ZEFA"));
    writeFile(root + QStringLiteral("/sub/deeper/file"));
    writeFile(root + QStringLiteral("/.hidden"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link")));
    writeFile(root + QLatin1Char('/') + InstallList::kFileName);
    EXPECT_EQ(InstallList::ofTree(root).entries(),
              (QStringList{".hidden", "ZEFA", "empty/", "link", "sub/", "sub/deeper/", "sub/deeper/file"}));
}

TEST(InstallList, ExistingInKeepsEntriesThatStandAsListed)
{
    const QString folder = testFolder("existing");
    writeFile(folder + QStringLiteral("/file"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/nowafolder")));
    writeFile(folder + QStringLiteral("/nowafile"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/folder"), folder + QStringLiteral("/link")));
    const InstallList list({"file", "folder/", "nowafolder", "nowafile/", "link/", "gone", "gone/"});
    EXPECT_EQ(list.existingIn(folder).entries(), (QStringList{"file", "folder/"}));
    EXPECT_EQ(InstallList({"link"}).existingIn(folder).entries(), QStringList{"link"});
}

TEST(InstallList, AProductInstallationIsAZefaFolderWithItsListOrUninstaller)
{
    const QString root = testFolder("installs");
    writeFile(root + QStringLiteral("/listed/ZEFA/") + InstallList::kFileName, "# ZEFA installed files 1\n");
    writeFile(root + QStringLiteral("/legacy/ZEFA/") + kUninstallerFile);
    writeFile(root + QStringLiteral("/othername/Tools/") + InstallList::kFileName);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty/ZEFA")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/listed/ZEFA"), root + QStringLiteral("/link/ZEFA")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/foldered/ZEFA/") + kUninstallerFile));
    writeFile(root + QStringLiteral("/target"));
    writeFile(root + QStringLiteral("/linkedfile/ZEFA/.keep"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/target"), root + QStringLiteral("/linkedfile/ZEFA/") + kUninstallerFile));
    const struct {
        const char *folder;
        bool product;
    } cases[] = {
        {"/listed/ZEFA", true},     {"/listed/ZEFA/", true},     {"/legacy/ZEFA", true},
        {"/othername/Tools", false}, {"/empty/ZEFA", false},     {"/link/ZEFA", false},
        {"/foldered/ZEFA", false},   {"/linkedfile/ZEFA", false}, {"/missing/ZEFA", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(isProductInstallation(root + QLatin1String(c.folder)), c.product);
    }
}

TEST(InstallList, PayloadNamesAreTheProductsTopLevelFiles)
{
    EXPECT_EQ(payloadNames(), (QStringList{"ZEFA", "update", "Uninstall", "zat.dll", "ZEFA.png"}));
}

} // namespace
