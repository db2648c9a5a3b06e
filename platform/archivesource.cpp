#include "platform/archivesource.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kBlock = 1 << 20;
// How long a read from a pipe waits before looking at the clock and the
// cancel flag again.
constexpr int kPollMilliseconds = 50;

bool isGzipMagic(const unsigned char *bytes, size_t size)
{
    return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

} // namespace

struct ArchiveSource::Gzip
{
    Gzip() : output(kBlock) { ok = inflateInit2(&stream, 15 + 16) == Z_OK; }  // gzip wrapper only
    ~Gzip()
    {
        if (ok)
            inflateEnd(&stream);
    }

    z_stream stream{};
    std::vector<char> output;
    bool ok = false;
    bool memberEnded = false;
    bool inputEnded = false;
};

ArchiveSource::ArchiveSource(const QString &path) : m_label(QStringLiteral("\"%1\"").arg(path))
{
    m_fd.reset(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (m_fd.isValid() && ::fstat(m_fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        m_fd.reset();
    }
    if (!m_fd.isValid()) {
        m_openError = errno;
        return;
    }
    m_seekable = S_ISREG(st.st_mode);
    m_buffer.resize(kBlock);
}

ArchiveSource::ArchiveSource(const char *data, size_t size)
    : m_label(QStringLiteral("the archive in memory")), m_memory(data ? data : ""), m_memorySize(data ? size : 0)
{
}

ArchiveSource::~ArchiveSource() = default;

int ArchiveSource::open(archive *a, const StopCheck *stop)
{
    m_stop = stop;
    archive_read_set_callback_data(a, this);
    archive_read_set_read_callback(a, &ArchiveSource::read);
    const bool gzip = startsWithGzip(a);
    if (m_failure != Failure::None)
        return ARCHIVE_FATAL;
    if (gzip) {
        m_gzip = std::make_unique<Gzip>();
        if (!m_gzip->ok)
            return static_cast<int>(fail(a, Failure::ReadError, QStringLiteral("cannot start zlib")));
    } else {
        archive_read_set_skip_callback(a, &ArchiveSource::skip);
        if (m_seekable || m_memory)
            archive_read_set_seek_callback(a, &ArchiveSource::seek);
    }
    return archive_read_open1(a);
}

bool ArchiveSource::startsWithGzip(archive *a)
{
    unsigned char magic[2] = {};
    if (m_memory)
        return isGzipMagic(reinterpret_cast<const unsigned char *>(m_memory), m_memorySize);
    if (m_seekable)
        return ::pread(m_fd.get(), magic, sizeof magic, 0) == 2 && isGzipMagic(magic, 2);
    // A pipe cannot be read twice: its first block waits to be handed on.
    const char *block = nullptr;
    const la_ssize_t n = readRaw(a, &block);
    if (n <= 0)
        return false;
    m_pending = static_cast<size_t>(n);
    return isGzipMagic(reinterpret_cast<const unsigned char *>(block), m_pending);
}

la_ssize_t ArchiveSource::read(archive *a, void *client, const void **block)
{
    auto *source = static_cast<ArchiveSource *>(client);
    if (source->m_gzip)
        return source->readGzip(a, block);
    const char *raw = nullptr;
    const la_ssize_t n = source->readRaw(a, &raw);
    *block = raw;
    return n;
}

la_ssize_t ArchiveSource::readRaw(archive *a, const char **block)
{
    for (;;) {
        switch (m_stop->due()) {
        case StopCheck::Reason::Cancelled:
            return fail(a, Failure::Cancelled, QStringLiteral("stopped on request"));
        case StopCheck::Reason::TimedOut:
            return fail(a, Failure::TimedOut, QStringLiteral("stopped after %1 ms").arg(m_stop->limit().count()));
        case StopCheck::Reason::None:
            break;
        }
        if (m_memory) {
            const size_t n = m_memoryPosition < m_memorySize ? m_memorySize - m_memoryPosition : 0;
            *block = m_memory + std::min(m_memoryPosition, m_memorySize);
            m_memoryPosition += n;
            return static_cast<la_ssize_t>(n);
        }
        *block = m_buffer.data();
        if (m_pending > 0) {
            const size_t n = m_pending;
            m_pending = 0;
            return static_cast<la_ssize_t>(n);
        }
        if (!m_seekable) {
            pollfd p{m_fd.get(), POLLIN, 0};
            const int ready = ::poll(&p, 1, kPollMilliseconds);
            if (ready == 0 || (ready < 0 && errno == EINTR))
                continue;
        }
        const ssize_t n = ::read(m_fd.get(), m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(a, Failure::ReadError, QString::fromLocal8Bit(std::strerror(errno)));
        return n;
    }
}

la_ssize_t ArchiveSource::readGzip(archive *a, const void **block)
{
    Gzip &g = *m_gzip;
    z_stream &z = g.stream;
    const uInt size = static_cast<uInt>(g.output.size());
    z.next_out = reinterpret_cast<Bytef *>(g.output.data());
    z.avail_out = size;
    while (z.avail_out == size) {
        if (z.avail_in == 0 && !g.inputEnded) {
            const char *raw = nullptr;
            const la_ssize_t n = readRaw(a, &raw);
            if (n < 0)
                return n;
            g.inputEnded = n == 0;
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw));
            z.avail_in = static_cast<uInt>(n);
            continue;
        }
        if (z.avail_in == 0) {
            if (!g.memberEnded)
                return fail(a, Failure::Damaged, QStringLiteral("the gzip data is cut short"));
            break;
        }
        if (g.memberEnded) {
            // Another gzip member may follow; anything else after the data
            // is ignored, as gzip itself does.
            if (*z.next_in != 0x1f) {
                z.avail_in = 0;
                g.inputEnded = true;
                continue;
            }
            inflateReset(&z);
            g.memberEnded = false;
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            g.memberEnded = true;
        else if (rc != Z_OK)
            return fail(a, Failure::Damaged,
                        QStringLiteral("gzip: %1").arg(QString::fromUtf8(z.msg ? z.msg : "damaged data")));
    }
    *block = g.output.data();
    return static_cast<la_ssize_t>(size - z.avail_out);
}

la_int64_t ArchiveSource::seek(archive *, void *client, la_int64_t offset, int whence)
{
    auto *source = static_cast<ArchiveSource *>(client);
    if (!source->m_memory) {
        const off_t position = ::lseek(source->m_fd.get(), offset, whence);
        return position < 0 ? ARCHIVE_FATAL : position;
    }
    const la_int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<la_int64_t>(source->m_memoryPosition)
                                                 : static_cast<la_int64_t>(source->m_memorySize);
    if (base + offset < 0)
        return ARCHIVE_FATAL;
    source->m_memoryPosition = static_cast<size_t>(base + offset);
    return base + offset;
}

la_int64_t ArchiveSource::skip(archive *, void *client, la_int64_t request)
{
    auto *source = static_cast<ArchiveSource *>(client);
    if (source->m_memory) {
        const size_t left = source->m_memoryPosition < source->m_memorySize
                                ? source->m_memorySize - source->m_memoryPosition
                                : 0;
        const size_t n = std::min(left, static_cast<size_t>(request));
        source->m_memoryPosition += n;
        return static_cast<la_int64_t>(n);
    }
    if (!source->m_seekable)
        return 0;  // libarchive reads past the bytes instead
    const off_t from = ::lseek(source->m_fd.get(), 0, SEEK_CUR);
    const off_t to = ::lseek(source->m_fd.get(), request, SEEK_CUR);
    return from < 0 || to < 0 ? 0 : to - from;
}

la_ssize_t ArchiveSource::fail(archive *a, Failure failure, const QString &reason)
{
    m_failure = failure;
    m_failureReason = reason;
    archive_set_error(a, failure == Failure::ReadError ? EIO : ECANCELED, "%s", reason.toUtf8().constData());
    return ARCHIVE_FATAL;
}

} // namespace platform
