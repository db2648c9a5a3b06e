// Where an archive's bytes come from, handed to libarchive through our own
// callbacks: a regular file (seekable), a pipe (read with a short poll, so the
// time limit and the cancel flag are seen even while it stalls) or memory.
//
// gzip is unpacked here with zlib rather than by libarchive, whose gzip
// reader does not compare the stream's CRC-32 and length: damage that the
// decompression itself does not notice (stored blocks) would pass. The check
// sits at the end of the stream (finishGzip()), so such damage is reported
// only after the entries before it were written.
//
// One object serves one reader on one thread; twin() gives another thread its
// own reader of the same bytes.
#pragma once

#include "platform/stopcheck.h"
#include "platform/uniquefd.h"

#include <QString>

#include <archive.h>

#include <memory>
#include <vector>

namespace platform {

class ArchiveSource
{
public:
    // What went wrong in the source itself, when anything did (Aborted:
    // another thread of the extraction failed; see StopCheck).
    enum class Failure { None, ReadError, Damaged, TimedOut, Cancelled, Aborted };

    // A file or pipe; isOpen() tells whether it could be opened, and
    // openError() why not (errno).
    explicit ArchiveSource(const QString &path);
    // Bytes in memory, which must outlive the object.
    ArchiveSource(const char *data, size_t size);
    ~ArchiveSource();
    ArchiveSource(const ArchiveSource &) = delete;
    ArchiveSource &operator=(const ArchiveSource &) = delete;

    bool isOpen() const { return m_fd.isValid() || m_memory; }
    // Memory or a regular file: it can be read from any position, and twice.
    bool isSeekable() const { return m_memory || m_seekable; }
    // Another reader of the same seekable bytes, starting at their beginning
    // (a file is shared, not opened again by name).
    std::unique_ptr<ArchiveSource> twin() const;
    int openError() const { return m_openError; }
    // For messages: the quoted path, or "the archive in memory".
    QString label() const { return m_label; }

    // Hands the source to `a` and opens it (archive_read_open1's result).
    int open(archive *a, const StopCheck *stop);

    // After the archive's last entry: reads the rest of a gzip stream, which
    // the archive reader leaves unread once it meets its own end marker, so
    // the stream's checksum and length at its very end are compared. False,
    // with failure() set, when they do not match or the stream is cut short.
    bool finishGzip(archive *a);

    // After libarchive failed: the source's own failure, with its reason.
    Failure failure() const { return m_failure; }
    QString failureReason() const { return m_failureReason; }

private:
    struct Gzip;

    static la_ssize_t read(archive *a, void *client, const void **block);
    static la_int64_t seek(archive *a, void *client, la_int64_t offset, int whence);
    static la_int64_t skip(archive *a, void *client, la_int64_t request);

    la_ssize_t readRaw(archive *a, const char **block);
    la_ssize_t readGzip(archive *a, const void **block);
    bool startsWithGzip(archive *a);
    la_ssize_t fail(archive *a, Failure failure, const QString &reason);

    ArchiveSource() = default;

    QString m_label;
    UniqueFd m_fd;
    bool m_seekable = false;  // a regular file, read with pread() at m_position
    la_int64_t m_fileSize = 0;
    la_int64_t m_position = 0;
    int m_openError = 0;
    const char *m_memory = nullptr;
    size_t m_memorySize = 0;
    std::vector<char> m_buffer;
    size_t m_pending = 0;  // bytes at the start of m_buffer read from a pipe but not yet handed on
    std::unique_ptr<Gzip> m_gzip;
    const StopCheck *m_stop = nullptr;
    Failure m_failure = Failure::None;
    QString m_failureReason;
};

} // namespace platform
