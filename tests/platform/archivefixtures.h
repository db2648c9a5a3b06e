// Helpers of the archive tests: archives written with our writer (and, for
// encrypted zips, libarchive directly), content made up on the spot, and a
// picture of a folder tree to compare before and after.
#pragma once

#include "platform/archivewriter.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace archivetest {

using Entry = platform::ArchiveWriter::Entry;
using Format = platform::ArchiveWriter::Format;

// Bytes that do not compress, the same for the same seed.
QByteArray noise(int size, quint32 seed);

Entry file(const QString &name, const QByteArray &data, mode_t permissions = 0644);
Entry folder(const QString &name, mode_t permissions = 0755);
Entry softLink(const QString &name, const QByteArray &target);
Entry hardLink(const QString &name, const QString &target);
Entry special(const QString &name, mode_t typeAndPermissions);

// Writes `entries` as an archive of `format` to `path` at the writer's
// compression `level` (0: stored); fails the test (gtest assertion) when the
// writer fails.
void writeArchive(const QString &path, Format format, const QList<Entry> &entries, int level = -1);
// The same archive as bytes.
QByteArray archiveBytes(Format format, const QList<Entry> &entries, int level = -1);

// A zip of regular files encrypted with `password`; `method` is libarchive's
// name ("zipcrypt" or "aes256").
QByteArray encryptedZip(const QList<Entry> &files, const char *method, const QByteArray &password);

// Every path under `root` (relative, sorted) with what it is: "folder",
// "file <mode> <size> <sha1>" or "link -> <target>".
QMap<QString, QString> snapshot(const QString &root);

// The writer's and extractor's temporary files left anywhere under `root`.
QStringList temporaryLeftovers(const QString &root);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &data);

// A source that feeds an archive through a pipe made at `fifo`, 4 KB every
// 5 ms, and stalls once `stallAfter` bytes are sent: it then sends nothing
// more until it is destroyed, or, when `giveUpAfter` is set, until it has
// stalled that long and closes the pipe (the archive ends cut), so that a
// reader without a time limit ends as well.
class SlowSource
{
public:
    SlowSource(const QString &fifo, const QByteArray &bytes, int stallAfter,
               std::chrono::milliseconds giveUpAfter = std::chrono::milliseconds::zero());
    ~SlowSource();
    SlowSource(const SlowSource &) = delete;
    SlowSource &operator=(const SlowSource &) = delete;

    int sent() const { return m_sent; }
    // Every byte was sent.
    bool finished() const { return m_finished; }

private:
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    std::atomic_int m_sent{0};
    std::atomic_bool m_finished{false};
};

} // namespace archivetest
