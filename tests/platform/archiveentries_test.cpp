// Listing the names an archive puts in place, against archives our writer
// makes in each format the extraction takes.
#include "platform/archiveentries.h"
#include "platform/archiveextractor.h"

#include "archivefixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace archivetest;

// The names listed are exactly those the extraction puts in place, each
// once (in the archive's order, which the writer chooses).
TEST(ArchiveEntryNames, NameWhatTheExtractionPutsInPlace)
{
    const QList<Entry> entries{
        file(QStringLiteral("ZEFA"), noise(70000, 1), 0755),
        folder(QStringLiteral("docs")),
        file(QStringLiteral("docs/readme.txt"), "read me"),
        file(QStringLiteral("./plugins//p.so"), noise(3000, 2)),
        softLink(QStringLiteral("latest"), "docs/readme.txt"),
        file(QStringLiteral("docs\\windows.txt"), "made on Windows"),
    };
    QStringList expected{"ZEFA", "docs/", "docs/readme.txt", "plugins/p.so", "latest", "docs/windows.txt"};
    expected.sort();
    for (const Format format : {Format::SevenZip, Format::Zip, Format::Tar, Format::TarXz}) {
        SCOPED_TRACE(static_cast<int>(format));
        const QByteArray bytes = archiveBytes(format, entries);
        QString error;
        const std::optional<QStringList> names = platform::archiveEntryNames(bytes.constData(), bytes.size(), &error);
        ASSERT_TRUE(names.has_value()) << error.toStdString();
        QStringList sorted = *names;
        sorted.sort();
        EXPECT_EQ(sorted, expected) << "each once";

        QTemporaryDir destination;
        ASSERT_TRUE(platform::ArchiveExtractor().extractData(bytes, destination.path()));
        QStringList extracted = snapshot(destination.path()).keys();
        QStringList listed;
        for (const QString &name : *names)
            listed << (name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name);
        listed << QStringLiteral("plugins"); // a parent the extraction makes, not an entry
        listed.sort();
        extracted.sort();
        EXPECT_EQ(listed, extracted);
    }
}

TEST(ArchiveEntryNames, AnArchiveThatCannotBeReadOrWouldLandOutsideNamesNothing)
{
    QByteArray cut = archiveBytes(Format::Tar, {file(QStringLiteral("ZEFA"), noise(50000, 3))});
    cut.chop(cut.size() / 2);
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } rows[] = {
        {"not an archive", "MZ not an archive", "not a supported archive"},
        {"cut short", cut, "\"ZEFA\""},
        {"a name that climbs out",
         archiveBytes(Format::Zip, {file(QStringLiteral("ZEFA"), "z"), file(QStringLiteral("../escaped"), "x")}),
         "\"../escaped\""},
        {"an absolute name", archiveBytes(Format::Tar, {file(QStringLiteral("/etc/escaped"), "x")}), "refused"},
        {"the folder itself", archiveBytes(Format::Tar, {folder(QStringLiteral("./"))}), "refused"},
        {"nothing at all", QByteArray(), "archive"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString error;
        EXPECT_FALSE(platform::archiveEntryNames(row.bytes.constData(), row.bytes.size(), &error).has_value());
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.reason), Qt::CaseInsensitive)) << error.toStdString();
    }
}

} // namespace
