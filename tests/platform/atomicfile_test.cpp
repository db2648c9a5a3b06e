#include "platform/atomicfile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

} // namespace

TEST(AtomicFile, ReplacesTheContentWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("entry.txt");
    put(path, QByteArray(5000, 'o'));
    for (const QByteArray &content : {QByteArray("short"), QByteArray(), QByteArray(200000, 'n')}) {
        SCOPED_TRACE(content.size());
        QString error;
        ASSERT_TRUE(platform::writeFileAtomically(path, content, &error)) << error.toStdString();
        EXPECT_EQ(contents(path), content);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"entry.txt"});
    }
}

TEST(AtomicFile, AWriteThatComesUpShortKeepsTheOldContent)
{
    // A small content reaches the disk only when the buffer is flushed at the
    // end, a large one during the write: both must fail without renaming a
    // short file over the old one.
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    const QByteArray old("the picture saved last week");
    for (const QByteArray &content : {QByteArray(1000, 's'), QByteArray(300000, 'l')}) {
        SCOPED_TRACE(content.size());
        put(path, old);
        QString error;
        bool written = true;
        {
            FileSizeLimit limit(64);
            written = platform::writeFileAtomically(path, content, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"picture.png"});
    }
}

TEST(AtomicFile, AFolderThatCannotHoldFilesIsReported)
{
    // The parent is a regular file: no temporary file can be made beside the target.
    QTemporaryDir dir;
    put(dir.filePath("plain"), "not a folder");
    const QString path = dir.filePath("plain/entry.txt");
    QString error;
    EXPECT_FALSE(platform::writeFileAtomically(path, QByteArray("x"), &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(contents(dir.filePath("plain")), QByteArray("not a folder"));
}
