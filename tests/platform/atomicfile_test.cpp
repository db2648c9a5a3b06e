#include "platform/atomicfile.h"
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
#include <sys/stat.h>

namespace {

// The folder in which no new file can be made (its path, absolute and
// clean, and what it is), or null.
std::atomic<const char *> g_noNewFileIn{nullptr};
dev_t g_folderDevice = 0;
ino_t g_folderInode = 0;
std::atomic_int g_refusals{0};

bool isDirectlyIn(const char *path, const char *folder)
{
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/' && !std::strchr(path + length + 1, '/');
}

// Whether `path`, relative to `folder` (a descriptor or AT_FDCWD), names the
// refused folder itself (`itself`) or an entry directly in it.
bool namesInRefusedFolder(int folder, const char *path, bool itself)
{
    const char *refused = g_noNewFileIn.load();
    if (path[0] == '/' || folder == AT_FDCWD)
        return itself ? std::strcmp(path, refused) == 0 : isDirectlyIn(path, refused);
    struct stat st;
    const bool inFolder = ::fstat(folder, &st) == 0 && st.st_dev == g_folderDevice && st.st_ino == g_folderInode;
    return inFolder && (itself ? std::strcmp(path, ".") == 0 : std::strchr(path, '/') == nullptr);
}

// While a folder is set, a new file in it fails as in a folder the user may
// not write to: EACCES for a file without a name (O_TMPFILE on the folder)
// and for an exclusive creation of a name directly in it, by any caller, Qt
// included. Files already there open as before, for writing too.
int refuseNewFiles(int folder, const char *path, int flags)
{
    if (!g_noNewFileIn.load())
        return 0;
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE && namesInRefusedFolder(folder, path, true);
    const bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && namesInRefusedFolder(folder, path, false);
    if (!unnamed && !exclusive)
        return 0;
    ++g_refusals;
    return EACCES;
}

// While it lives, `folder` takes no new file; counts the creations refused.
class NoNewFileIn
{
public:
    explicit NoNewFileIn(const QString &folder) : m_folder(QFile::encodeName(QDir::cleanPath(folder)))
    {
        struct stat st {};
        EXPECT_EQ(::stat(m_folder.constData(), &st), 0);
        g_folderDevice = st.st_dev;
        g_folderInode = st.st_ino;
        g_refusals = 0;
        g_noNewFileIn = m_folder.constData();
        openHook = refuseNewFiles;
    }
    ~NoNewFileIn()
    {
        openHook = nullptr;
        g_noNewFileIn = nullptr;
    }
    NoNewFileIn(const NoNewFileIn &) = delete;
    NoNewFileIn &operator=(const NoNewFileIn &) = delete;

    int refusals() const { return g_refusals; }

private:
    const QByteArray m_folder;
};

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

TEST(AtomicFile, AFolderThatTakesNoNewFileIsNeverWrittenInPlace)
{
    // The file itself could still be written in place, which is what would
    // lose its content if that write failed halfway: the write must fail.
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QByteArray old("the settings saved last week");
    put(path, old);
    QString error;
    bool written = true;
    {
        NoNewFileIn refused(dir.path());
        {
            QFile inPlace(path);
            ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite)) << inPlace.errorString().toStdString();
        }
        ASSERT_EQ(refused.refusals(), 0);
        written = platform::writeFileAtomically(path, QByteArray("the new settings"), &error);
        EXPECT_GT(refused.refusals(), 0);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
}

// Whatever stands at the path is replaced, a link as a link: nothing is
// written through it, and what it points to stays as it was.
TEST(AtomicFile, ALinkAtThePathIsReplacedNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char *name;
        QString target; // the link's target
        bool targetIsFile;
    } rows[] = {
        {"a link to a file", elsewhere + "/important.txt", true},
        {"a link to nothing", elsewhere + "/missing.txt", false},
        {"a link to a folder", elsewhere, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath("entry.desktop");
        QFile::remove(path);
        if (row.targetIsFile)
            put(row.target, "the user's own");
        ASSERT_TRUE(QFile::link(row.target, path));
        QString error;
        ASSERT_TRUE(platform::writeFileAtomically(path, QByteArray("ours"), &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(contents(path), QByteArray("ours"));
        if (row.targetIsFile) {
            EXPECT_EQ(contents(row.target), QByteArray("the user's own"));
        } else {
            EXPECT_FALSE(QFileInfo(row.target).isFile()) << "nothing made through the link";
        }
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"important.txt"})
            << "nothing new beside what the link points to";
    }
}

// A file that is replaced keeps its permission bits (a launcher entry stays
// executable); a new one gets the usual ones.
TEST(AtomicFile, AReplacedFileKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("entry.desktop");
    put(path, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ExeOther));
    const QFile::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(platform::writeFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_EQ(contents(path), QByteArray("new"));
}
