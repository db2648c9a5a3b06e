// Files whose archive entries carry no Unix mode (archives made on Windows)
// take their permission bits from the caller; entries with a mode keep it.
#include "archivefixtures.h"
#include "rarfixture.h"
#include "windowsarchives.h"

#include "platform/archiveextractor.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mutex>
#include <sys/stat.h>

using namespace archivetest;
using platform::ArchiveExtractor;

namespace {

mode_t permissionsOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Answers 0755 for "ZEFA" and 0640 for anything else, and notes what it
// was asked (from any thread).
struct RecordingPermissions
{
    std::mutex mutex;
    QStringList asked;

    ArchiveExtractor::Options options()
    {
        ArchiveExtractor::Options o;
        o.permissionsWithoutUnixMode = [this](const QString &path) -> mode_t {
            std::lock_guard<std::mutex> lock(mutex);
            asked << path;
            return path == QLatin1String("ZEFA") ? 0755 : 0640;
        };
        return o;
    }
};

class ArchiveModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ::umask(022);
    }

    // Extracts `archive` from a file (a zip of several files then takes the
    // several-thread path) into a new folder; its path.
    QString extract(const QByteArray &archive, const ArchiveExtractor::Options &options)
    {
        const QString name = QString::number(++m_count);
        writeAll(m_root.filePath(name + ".archive"), archive);
        ArchiveExtractor extractor(options);
        EXPECT_TRUE(extractor.extractFile(m_root.filePath(name + ".archive"), m_root.filePath(name)))
            << extractor.errorString().toStdString();
        return m_root.filePath(name);
    }

    QTemporaryDir m_root;
    int m_count = 0;
};

const WindowsFormat kWindowsFormats[] = {WindowsFormat::Zip, WindowsFormat::SevenZip, WindowsFormat::Rar};

TEST_F(ArchiveModesTest, FilesMadeOnWindowsTakeTheBitsTheCallerGivesTheirPath)
{
    const QList<WindowsEntry> entries = {
        {"ZEFA", "program"},
        {"lib", {}, true},
        {"lib/data.bin", "data"},
        {"lib/locked.txt", "read-only", false, true},
    };
    for (const WindowsFormat format : kWindowsFormats) {
        SCOPED_TRACE(windowsFormatName(format));
        RecordingPermissions permissions;
        const QString out = extract(windowsArchive(format, entries), permissions.options());
        EXPECT_EQ(readAll(out + "/ZEFA"), QByteArray("program"));
        EXPECT_EQ(permissionsOf(out + "/ZEFA"), 0755u);
        EXPECT_EQ(permissionsOf(out + "/lib/data.bin"), 0640u);
        EXPECT_EQ(permissionsOf(out + "/lib/locked.txt"), 0640u);
        EXPECT_TRUE(QFileInfo(out + "/lib").isDir());
        permissions.asked.sort();
        EXPECT_EQ(permissions.asked, QStringList({"ZEFA", "lib/data.bin", "lib/locked.txt"})) << "files only";

        // Without the function, libarchive's made-up bits stand, less the umask.
        const QString plain = extract(windowsArchive(format, entries), {});
        EXPECT_EQ(permissionsOf(plain + "/ZEFA") & 0111, 0u);
    }
}

TEST_F(ArchiveModesTest, FilesWithAUnixModeKeepItAndTheCallerIsNotAsked)
{
    const QList<Entry> entries = {
        file("ZEFA", "program", 0700),
        folder("lib"),
        file("lib/data.bin", "data", 0600),
        file("lib/tool", "#!/bin/sh\n", 0750),
        file("lib/shared.txt", "text", 0604),
    };
    const struct { const char *name; QByteArray archive; } rows[] = {
        {"zip", archiveBytes(Format::Zip, entries)},
        {"7z", archiveBytes(Format::SevenZip, entries)},
        {"tar", archiveBytes(Format::Tar, entries)},
        {"rar made on Unix", storedRar({{"ZEFA", "program", false, 0700},
                                        {"lib", {}, true, 0755},
                                        {"lib/data.bin", "data", false, 0600},
                                        {"lib/tool", "#!/bin/sh\n", false, 0750},
                                        {"lib/shared.txt", "text", false, 0604}})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingPermissions permissions;
        const QString out = extract(row.archive, permissions.options());
        EXPECT_EQ(permissionsOf(out + "/ZEFA"), 0700u);
        EXPECT_EQ(permissionsOf(out + "/lib/data.bin"), 0600u);
        EXPECT_EQ(permissionsOf(out + "/lib/tool"), 0750u);
        EXPECT_EQ(permissionsOf(out + "/lib/shared.txt"), 0604u);
        EXPECT_EQ(permissions.asked, QStringList());
    }
}

} // namespace
