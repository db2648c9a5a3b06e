// The question before installing into a folder of the user's: which files
// the install would replace, and how it names them.
#include "setup/installer/overwritequestion.h"

#include "setup/common/installlist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(OverwriteQuestion, NamesAFewFilesThenTellsHowManyThereAre)
{
    const QString frameStart = QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。");
    const QString frameEnd = QStringLiteral("仍要安装到该文件夹吗？");
    const struct
    {
        const char *name;
        QStringList replaced;
        QString middle;
    } rows[] = {
        {"none", {}, QString()},
        {"one", {"ZEFA.png"}, QStringLiteral("\n将覆盖其中的ZEFA.png。\n")},
        {"a few", {"ZEFA", "ZEFA.png", "update"}, QStringLiteral("\n将覆盖其中的ZEFA、ZEFA.png、update。\n")},
        {"one more than a few", {"ZEFA", "ZEFA.png", "update", "zat.dll"},
         QStringLiteral("\n将覆盖其中的ZEFA、ZEFA.png、update等4个文件。\n")},
        {"many", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
         QStringLiteral("\n将覆盖其中的a、b、c等12个文件。\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(overwriteQuestion(row.replaced), frameStart + row.middle + frameEnd);
    }
}

void writeFile(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Only what the install really replaces is named: a file or link at one of
// the payload's file names or at the list's name, not a folder where a
// folder goes, nor anything standing as another kind (that fails the install
// instead) or reached through a link.
TEST(OverwriteQuestion, TheFilesReplacedAreThoseAtThePayloadsFileNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ZEFA"));
    const QStringList payload{"ZEFA", "update", "zat.dll", "ZEFA.png", "Uninstall", "docs/", "docs/readme.txt",
                              "plugins/", "plugins/p.so"};
    writeFile(folder + QStringLiteral("/ZEFA.png"));                // a file where a file goes
    ASSERT_TRUE(QFile::link(dir.filePath("tool"), folder + QStringLiteral("/update"))); // a link to nothing
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/zat.dll")));  // a folder where a file goes
    writeFile(folder + QStringLiteral("/docs/readme.txt"));         // in a folder where a folder goes
    writeFile(dir.filePath(QStringLiteral("elsewhere/p.so")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), folder + QStringLiteral("/plugins"))); // reached through a link
    writeFile(folder + QStringLiteral("/photos/a.jpg"));            // the user's own, not the payload's
    writeFile(folder + QLatin1Char('/') + InstallList::kFileName);  // the list's place

    const QStringList expected{"ZEFA.png", "docs/readme.txt", "update", InstallList::kFileName};
    EXPECT_EQ(filesReplacedIn(folder, payload), expected);
    EXPECT_EQ(filesReplacedIn(dir.filePath(QStringLiteral("missing")), payload), QStringList{});
}

} // namespace
