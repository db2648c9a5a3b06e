// ArchiveWriter: folder trees in every format (read back by the extractor),
// the order and sameness of what it writes, and its failures.
#include "archivefixtures.h"

#include "platform/archiveextractor.h"
#include "platform/archivewriter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace archivetest;
using platform::ArchiveExtractor;
using platform::ArchiveWriter;

namespace {

// The entry names of an archive, in the order they are stored.
QStringList entryNames(const QString &path)
{
    QStringList names;
    archive *a = archive_read_new();
    archive_read_support_format_all(a);
    archive_read_support_filter_all(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 65536) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK)
            names << QString::fromUtf8(archive_entry_pathname_utf8(entry));
    }
    archive_read_free(a);
    return names;
}

void makeFile(const QString &path, const QByteArray &content, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).path());
    writeAll(path, content);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

class ArchiveWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ::umask(022);
        m_tree = m_dir.filePath("tree");
        makeFile(m_tree + "/ZEFA", "#!/bin/sh\n", 0755);
        makeFile(m_tree + "/update", noise(2 << 20, 21), 0755);
        makeFile(m_tree + "/lib/libzefa.so.1.0", noise(50000, 22), 0644);
        makeFile(m_tree + "/lib/.hidden", "dot", 0600);
        makeFile(m_tree + "/plugins/platforms/libqxcb.so", "plugin", 0644);
        ASSERT_TRUE(QDir().mkpath(m_tree + "/translations"));  // empty folder
        ASSERT_EQ(::symlink("libzefa.so.1.0", QFile::encodeName(m_tree + "/lib/libzefa.so.1").constData()), 0);
    }

    QTemporaryDir m_dir;
    QString m_tree;
};

TEST_F(ArchiveWriterTest, AFolderTreeComesBackWithModesAndLinksInEveryFormat)
{
    const struct { const char *name; ArchiveWriter::Format format; } formats[] = {
        {"7z", ArchiveWriter::Format::SevenZip}, {"zip", ArchiveWriter::Format::Zip},
        {"tar", ArchiveWriter::Format::Tar},     {"tar.gz", ArchiveWriter::Format::TarGzip},
        {"tar.xz", ArchiveWriter::Format::TarXz},
    };
    // A time of its own on one file, kept like the modes.
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_tree + "/update").constData(), times, 0), 0);
    const auto wanted = snapshot(m_tree);
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        const QString path = m_dir.filePath(QString("payload.") + f.name);
        ArchiveWriter writer(f.format);
        ASSERT_TRUE(writer.open(path) && writer.addTree(m_tree, "ZEFA-2.3.2") && writer.close())
            << writer.errorString().toStdString();
        const QString out = m_dir.filePath(QString("out-") + f.name);
        ArchiveExtractor extractor;
        ASSERT_TRUE(extractor.extractFile(path, out)) << extractor.errorString().toStdString();
        EXPECT_EQ(snapshot(out + "/ZEFA-2.3.2"), wanted);
        EXPECT_EQ(QFileInfo(out + "/ZEFA-2.3.2/update").lastModified().toSecsSinceEpoch(), 1600000000);
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ZEFA-2.3.2"});
    }
}

TEST_F(ArchiveWriterTest, NamesAreSortedFoldersFirstAndTheSameTreeGivesTheSameBytes)
{
    const QString first = m_dir.filePath("first.zip");
    const QString second = m_dir.filePath("second.zip");
    for (const QString &path : {first, second}) {
        ArchiveWriter writer(ArchiveWriter::Format::Zip);
        ASSERT_TRUE(writer.open(path) && writer.addTree(m_tree) && writer.close()) << writer.errorString().toStdString();
    }
    EXPECT_EQ(entryNames(first),
              QStringList({"ZEFA", "lib/", "lib/.hidden", "lib/libzefa.so.1", "lib/libzefa.so.1.0", "plugins/",
                           "plugins/platforms/", "plugins/platforms/libqxcb.so", "translations/", "update"}));
    EXPECT_EQ(readAll(first), readAll(second));
}

TEST_F(ArchiveWriterTest, FailuresNameTheArchiveAndLeaveNoFileBehind)
{
    writeAll(m_dir.filePath("plainfile"), "not a folder");
    ArchiveWriter blocked(ArchiveWriter::Format::SevenZip);
    EXPECT_FALSE(blocked.open(m_dir.filePath("plainfile/payload.7z")));
    EXPECT_TRUE(blocked.errorString().contains(m_dir.filePath("plainfile/payload.7z")))
        << blocked.errorString().toStdString();
    EXPECT_FALSE(blocked.add(file("a", "a")));
    EXPECT_FALSE(blocked.close());

    // A tree holding a FIFO cannot be archived; the half-made archive goes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_tree + "/lib/pipe").constData(), 0644), 0);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        ArchiveWriter writer(ArchiveWriter::Format::Tar);
        ASSERT_TRUE(writer.open(m_dir.filePath("payload.tar")));
        EXPECT_FALSE(writer.addTree(m_tree));
        EXPECT_TRUE(writer.errorString().contains(m_tree + "/lib/pipe")) << writer.errorString().toStdString();
        EXPECT_FALSE(writer.close());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    // A writer dropped before close() leaves nothing either, and an earlier
    // archive of that name stays as it was.
    writeAll(m_dir.filePath("old.zip"), "the archive made yesterday");
    {
        ArchiveWriter writer(ArchiveWriter::Format::Zip);
        ASSERT_TRUE(writer.open(m_dir.filePath("old.zip")));
        ASSERT_TRUE(writer.add(file("a", noise(100000, 23))));
    }
    EXPECT_EQ(readAll(m_dir.filePath("old.zip")), "the archive made yesterday");
    QStringList withOld = before + QStringList{"old.zip"};
    withOld.sort();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), withOld);

    ArchiveWriter missing(ArchiveWriter::Format::Zip);
    ASSERT_TRUE(missing.open(m_dir.filePath("missing.zip")));
    EXPECT_FALSE(missing.addTree(m_dir.filePath("no-such-folder")));
    EXPECT_TRUE(missing.errorString().contains("no-such-folder")) << missing.errorString().toStdString();
}

} // namespace
