#include "platform/autostartentry.h"
#include "platform/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AutostartEntry, IsADesktopEntryInTheAutostartFolderThatRunsTheProgram)
{
    const QString path = platform::autostartEntryPath(QStringLiteral("ZEFA"));
    EXPECT_EQ(path, configHome() + QStringLiteral("/autostart/ZEFA.desktop"));

    const QString program = QStringLiteral("/home/u/my apps/ZEFA \"2\"//ZEFA");
    ASSERT_TRUE(platform::writeAutostartEntry(QStringLiteral("ZEFA"), program));
    const QByteArray expected = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=ZEFA\n"
                                "Exec="
                              + platform::escapeDesktopString(platform::execValue({QDir::cleanPath(program)})).toUtf8()
                              + "\n"
                                "Terminal=false\n";
    EXPECT_EQ(readAll(path), expected);

    ASSERT_TRUE(platform::removeAutostartEntry(QStringLiteral("ZEFA")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(platform::removeAutostartEntry(QStringLiteral("ZEFA"))) << "a missing entry counts as removed";
}

TEST(AutostartEntry, FailuresNameTheEntry)
{
    // The autostart folder is a regular file: nothing can be written into it.
    QFile blocker(configHome() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(platform::writeAutostartEntry(QStringLiteral("ZEFA"), QStringLiteral("/opt/ZEFA/ZEFA"), &error));
    EXPECT_NE(error.indexOf(platform::autostartEntryPath(QStringLiteral("ZEFA"))), -1) << error.toStdString();
    ASSERT_TRUE(QFile::remove(blocker.fileName()));

    // The entry is a folder: it cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(platform::autostartEntryPath(QStringLiteral("ZEFA"))));
    error.clear();
    EXPECT_FALSE(platform::removeAutostartEntry(QStringLiteral("ZEFA"), &error));
    EXPECT_NE(error.indexOf(platform::autostartEntryPath(QStringLiteral("ZEFA"))), -1) << error.toStdString();
}

TEST(AutostartEntry, ALinkWhereTheEntryGoesIsReplacedNotWrittenThrough)
{
    const QString path = platform::autostartEntryPath(QStringLiteral("ZEFA"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const QString important = configHome() + QStringLiteral("/important.txt");
    QFile file(important);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("the user's own"), 14);
    file.close();
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(important, path));

    ASSERT_TRUE(platform::writeAutostartEntry(QStringLiteral("ZEFA"), QStringLiteral("/opt/ZEFA/ZEFA")));
    EXPECT_EQ(readAll(important), QByteArray("the user's own"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(readAll(path).startsWith("[Desktop Entry]\n"));
    ASSERT_TRUE(platform::removeAutostartEntry(QStringLiteral("ZEFA")));
}
