// open64() is defined below; the C library's own inline version must not be.
#undef _FORTIFY_SOURCE

#include "platform/atomicfile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

// The folder in which no new file can be made, or null.
std::atomic<const char *> g_noNewFileIn{nullptr};
std::atomic_int g_refusals{0};

bool isDirectlyIn(const char *path, const char *folder)
{
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/' && !std::strchr(path + length + 1, '/');
}

} // namespace

// This program's open64() comes before the C library's for every caller, Qt
// included (the dynamic linker looks in the program first). While a folder is
// set, a new file in it fails as in a folder the user may not write to:
// EACCES for a file without a name (O_TMPFILE on the folder) and for an
// exclusive creation of a name directly in it. Files already there open as
// before, for writing too.
extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const char *folder = g_noNewFileIn.load();
    if (folder) {
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE && std::strcmp(path, folder) == 0;
        const bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && isDirectlyIn(path, folder);
        if (unnamed || exclusive) {
            ++g_refusals;
            errno = EACCES;
            return -1;
        }
    }
    using Open = int (*)(const char *, int, ...);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    return next(path, flags, mode);
}

namespace {

// While it lives, `folder` (absolute, clean) takes no new file; counts the
// creations refused.
class NoNewFileIn
{
public:
    explicit NoNewFileIn(const QString &folder) : m_folder(QFile::encodeName(QDir::cleanPath(folder)))
    {
        g_refusals = 0;
        g_noNewFileIn = m_folder.constData();
    }
    ~NoNewFileIn() { g_noNewFileIn = nullptr; }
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
