// open64() is defined below; the C library's own inline version must not be.
#undef _FORTIFY_SOURCE

#include "platform/atomicfile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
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
