#include "archivefixtures.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archivetest {

QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

Entry file(const QString &name, const QByteArray &data, mode_t permissions)
{
    Entry e;
    e.name = name;
    e.mode = S_IFREG | permissions;
    e.data = data;
    e.mtime = 1700000000;
    return e;
}

Entry folder(const QString &name, mode_t permissions)
{
    Entry e = file(name, {}, permissions);
    e.mode = S_IFDIR | permissions;
    return e;
}

Entry softLink(const QString &name, const QByteArray &target)
{
    Entry e = file(name, {}, 0777);
    e.mode = S_IFLNK | 0777;
    e.linkTarget = target;
    return e;
}

Entry hardLink(const QString &name, const QString &target)
{
    Entry e = file(name, {});
    e.hardLinkTarget = target;
    return e;
}

Entry special(const QString &name, mode_t typeAndPermissions)
{
    Entry e = file(name, {});
    e.mode = typeAndPermissions;
    return e;
}

void writeArchive(const QString &path, Format format, const QList<Entry> &entries, int level)
{
    platform::ArchiveWriter writer(format, level);
    ASSERT_TRUE(writer.open(path)) << writer.errorString().toStdString();
    for (const Entry &e : entries)
        ASSERT_TRUE(writer.add(e)) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
}

QByteArray archiveBytes(Format format, const QList<Entry> &entries, int level)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive");
    writeArchive(path, format, entries, level);
    return readAll(path);
}

QByteArray encryptedZip(const QList<Entry> &files, const char *method, const QByteArray &password)
{
    QByteArray out(4 << 20, '\0');
    size_t used = 0;
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    EXPECT_EQ(archive_write_set_format_option(a, "zip", "encryption", method), ARCHIVE_OK);
    EXPECT_EQ(archive_write_set_passphrase(a, password.constData()), ARCHIVE_OK);
    EXPECT_EQ(archive_write_open_memory(a, out.data(), static_cast<size_t>(out.size()), &used), ARCHIVE_OK);
    for (const Entry &f : files) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, f.name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, f.data.size());
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        EXPECT_EQ(archive_write_data(a, f.data.constData(), static_cast<size_t>(f.data.size())), f.data.size());
        archive_entry_free(e);
    }
    EXPECT_EQ(archive_write_close(a), ARCHIVE_OK) << archive_error_string(a);
    archive_write_free(a);
    out.truncate(static_cast<int>(used));
    return out;
}

QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            result[relative] = "link -> " + QString::fromUtf8(target, n > 0 ? static_cast<int>(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            result[relative] = "folder";
        } else {
            result[relative] = QStringLiteral("file %1 %2 %3")
                                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                   .arg(st.st_size)
                                   .arg(QString::fromLatin1(
                                       QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha1).toHex()));
        }
    }
    return result;
}

QStringList temporaryLeftovers(const QString &root)
{
    QStringList found;
    QDirIterator it(root, {".zefa-*"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

SlowSource::SlowSource(const QString &fifo, const QByteArray &bytes, int stallAfter,
                       std::chrono::milliseconds giveUpAfter)
{
    ::signal(SIGPIPE, SIG_IGN);
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    m_thread = std::thread([=] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        const auto never = std::chrono::steady_clock::time_point::max();
        auto stalledSince = never;
        for (int offset = 0; fd >= 0 && offset < bytes.size() && !m_stop; offset += 4096) {
            if (offset >= stallAfter) {
                const auto now = std::chrono::steady_clock::now();
                if (stalledSince == never)
                    stalledSince = now;
                if (giveUpAfter.count() > 0 && now - stalledSince >= giveUpAfter)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                offset -= 4096;
                continue;
            }
            if (::write(fd, bytes.constData() + offset, std::min(4096, bytes.size() - offset)) < 0)
                break;
            m_sent = offset + 4096;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_finished = !m_stop && m_sent >= bytes.size();
        if (fd >= 0)
            ::close(fd);
    });
}

SlowSource::~SlowSource()
{
    m_stop = true;
    m_thread.join();
}

} // namespace archivetest
