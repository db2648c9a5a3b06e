// A file written piece by piece beside its destination: what lands, what
// stays, and what is never touched.

#include "archivefixtures.h"
#include "platform/partfile.h"
#include "support/filesizelimit.h"
#include "support/openhook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// While set, the next temporary file's name is taken first by a link to
// this file, as if someone had guessed the name.
std::atomic<const char *> g_plantLinkTo{nullptr};

// Plants the link (once) just before a temporary file (".<name>.<random>.part")
// is made.
int plantLinkFirst(int folder, const char *path, int flags)
{
    const size_t length = std::strlen(path);
    if ((flags & O_CREAT) && path[0] == '.' && length > 5 && std::strcmp(path + length - 5, ".part") == 0) {
        if (const char *target = g_plantLinkTo.exchange(nullptr))
            symlinkat(target, folder, path);
    }
    return 0;
}

} // namespace

namespace {

using archivetest::readAll;
using archivetest::writeAll;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class PartFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/downloads";
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    QString path(const QString &name) const { return m_folder + "/" + name; }

    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

TEST_F(PartFileTest, PiecesLandUnderTheDestinationOnlyOnceCommitted)
{
    const QString destination = m_folder + "//photo.jpg"; // as the download dialog joins them
    writeAll(path("photo.jpg"), "last week's photo");
    platform::PartFile file(destination);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    const QString temporary = file.temporaryPath();
    EXPECT_EQ(QFileInfo(temporary).dir(), QDir(m_folder)) << "beside the destination";
    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith('.')) << "hidden while it is written";
    ASSERT_TRUE(file.write("new ", 4));
    ASSERT_TRUE(file.write("photo", 5));
    // Written to disk as they arrive; the destination is untouched meanwhile.
    EXPECT_EQ(readAll(temporary), QByteArray("new photo"));
    EXPECT_EQ(readAll(path("photo.jpg")), QByteArray("last week's photo"));

    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readAll(path("photo.jpg")), QByteArray("new photo"));
    EXPECT_EQ(entries(m_folder), QStringList{"photo.jpg"});
    EXPECT_TRUE(file.temporaryPath().isEmpty());
}

TEST_F(PartFileTest, AFileWithoutBytesIsAnEmptyFile)
{
    platform::PartFile file(path("empty.png"));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readAll(path("empty.png")), QByteArray());
    EXPECT_EQ(entries(m_folder), QStringList{"empty.png"});
}

// A link at the destination is replaced as a link: what it points to is
// never written.
TEST_F(PartFileTest, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    const QString outside = m_dir.path() + "/outside.txt";
    writeAll(outside, "the user's notes");
    ASSERT_TRUE(QFile::link(outside, path("photo.jpg")));
    platform::PartFile file(path("photo.jpg"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("picture", 7));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_FALSE(QFileInfo(path("photo.jpg")).isSymLink());
    EXPECT_EQ(readAll(path("photo.jpg")), QByteArray("picture"));
    EXPECT_EQ(readAll(outside), QByteArray("the user's notes"));
}

// Every way a file can fail leaves the folder as it was: no temporary file,
// the destination untouched.
TEST_F(PartFileTest, EveryFailureLeavesNothingBehind)
{
    writeAll(m_dir.path() + "/plainfile", "not a folder");
    ASSERT_TRUE(QDir().mkpath(path("taken.png")));
    writeAll(path("keep.png"), "last week's photo");
    struct Case {
        const char *name;
        QString destination;
        std::function<bool(platform::PartFile &)> steps; // false: the failure came
        int error;
    };
    const Case cases[] = {
        {"folder missing", m_dir.path() + "/gone/p.png", [](platform::PartFile &f) { return f.open(); }, ENOENT},
        {"folder below a regular file", m_dir.path() + "/plainfile/p.png",
         [](platform::PartFile &f) { return f.open(); }, ENOTDIR},
        {"no name", m_folder + "/", [](platform::PartFile &f) { return f.open(); }, EISDIR},
        {"a folder stands at the destination", path("taken.png"),
         [](platform::PartFile &f) { return f.open() && f.write("x", 1) && f.commit(); }, EISDIR},
        {"the disk fills up", path("keep.png"),
         [](platform::PartFile &f) {
             if (!f.open() || !f.write("12345678", 8))
                 return true;
             // From here on no file may grow beyond 16 bytes, as on a full disk.
             FileSizeLimit limit(16);
             return f.write("more than the disk holds", 24);
         },
         EFBIG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = entries(m_folder);
        platform::PartFile file(c.destination);
        EXPECT_FALSE(c.steps(file));
        EXPECT_EQ(file.systemError(), c.error) << file.errorString().toStdString();
        EXPECT_FALSE(file.errorString().isEmpty());
        // Nothing is begun again after a failure, not even an empty file.
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(entries(m_folder), before);
        EXPECT_EQ(readAll(path("keep.png")), QByteArray("last week's photo"));
        EXPECT_TRUE(entries(path("taken.png")).isEmpty());
    }
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/gone"));
}

TEST_F(PartFileTest, AFileDroppedWithoutACommitIsRemoved)
{
    writeAll(path("keep.png"), "last week's photo");
    {
        platform::PartFile file(path("keep.png"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half a pic", 10));
        EXPECT_TRUE(QFile::exists(file.temporaryPath()));
    }
    EXPECT_EQ(entries(m_folder), QStringList{"keep.png"});
    EXPECT_EQ(readAll(path("keep.png")), QByteArray("last week's photo"));
}

// Another file standing under the temporary name (someone replaced it) is
// neither removed nor moved to the destination.
TEST_F(PartFileTest, OnlyTheFileItMadeIsRemovedOrMovedIntoPlace)
{
    writeAll(path("keep.png"), "last week's photo");
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "discard");
        platform::PartFile file(path("keep.png"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half a pic", 10));
        const QString temporary = file.temporaryPath();
        ASSERT_TRUE(QFile::remove(temporary));
        writeAll(temporary, "someone else's file");
        if (commit)
            EXPECT_FALSE(file.commit());
        else
            file.discard();
        EXPECT_EQ(readAll(temporary), QByteArray("someone else's file"));
        EXPECT_EQ(readAll(path("keep.png")), QByteArray("last week's photo"));
        ASSERT_TRUE(QFile::remove(temporary));
    }
}

// A link that takes the temporary file's name first is never written
// through: another name is made instead, and the link stays as it was.
TEST_F(PartFileTest, ALinkUnderTheTemporaryNameIsNeverWrittenThrough)
{
    const QString outside = m_dir.path() + "/outside.txt";
    writeAll(outside, "the user's notes");
    const QByteArray target = QFile::encodeName(outside);
    g_plantLinkTo = target.constData();
    openHook = plantLinkFirst;
    platform::PartFile file(path("photo.jpg"));
    const bool opened = file.open();
    openHook = nullptr;
    EXPECT_EQ(g_plantLinkTo.exchange(nullptr), nullptr) << "the link was planted";
    ASSERT_TRUE(opened) << file.errorString().toStdString();
    ASSERT_TRUE(file.write("picture", 7));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readAll(outside), QByteArray("the user's notes"));
    EXPECT_EQ(readAll(path("photo.jpg")), QByteArray("picture"));
    QStringList links;
    for (const QFileInfo &entry : QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (entry.isSymLink())
            links << entry.fileName();
    ASSERT_EQ(links.size(), 1) << "the planted link";
    EXPECT_EQ(QFileInfo(path(links[0])).symLinkTarget(), outside);
}

// The temporary file bears its destination's name; a name that is long
// already is cut, at a whole character, so that the temporary name still
// fits in the folder.
TEST_F(PartFileTest, ALongNameStillGetsItsTemporaryFileBeside)
{
    const QString ideogram(QChar(0x5199)); // three bytes in UTF-8
    for (const QString &name : {QString(255, QLatin1Char('a')), ideogram.repeated(85), ideogram.repeated(84) + "ab",
                                QStringLiteral("photo.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        platform::PartFile file(path(name));
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        const QString temporary = QFileInfo(file.temporaryPath()).fileName();
        EXPECT_LE(QFile::encodeName(temporary).size(), 255);
        EXPECT_TRUE(temporary.startsWith('.' + name.left(10))) << temporary.toStdString();
        EXPECT_TRUE(temporary.endsWith(".part")) << temporary.toStdString();
        EXPECT_TRUE(QFileInfo(file.temporaryPath()).isFile()) << "its name is whole characters";
        ASSERT_TRUE(file.write("picture", 7));
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(readAll(path(name)), QByteArray("picture"));
        EXPECT_EQ(entries(m_folder), QStringList{name});
        ASSERT_TRUE(QFile::remove(path(name)));
    }
}
