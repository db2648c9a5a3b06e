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
    m_fileSize = st.st_size;
    m_buffer.resize(kBlock);
}

ArchiveSource::ArchiveSource(const char *data, size_t size)
    : m_label(QStringLiteral("the archive in memory")), m_memory(data ? data : ""), m_memorySize(data ? size : 0)
{
}

ArchiveSource::~ArchiveSource() = default;

std::unique_ptr<ArchiveSource> ArchiveSource::twin() const
{
    if (m_memory)
        return std::make_unique<ArchiveSource>(m_memory, m_memorySize);
    std::unique_ptr<ArchiveSource> copy(new ArchiveSource);
    copy->m_label = m_label;
    // Reads go through pread(), so the shared file offset plays no part.
    copy->m_fd.reset(::fcntl(m_fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy->m_fd.isValid())
        copy->m_openError = errno;
    copy->m_seekable = m_seekable;
    copy->m_fileSize = m_fileSize;
    copy->m_buffer.resize(kBlock);
    return copy;
}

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
        if (isSeekable())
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
        case StopCheck::Reason::Aborted:
            return fail(a, Failure::Aborted, QStringLiteral("stopped with the rest of the extraction"));
        case StopCheck::Reason::None:
            break;
        }
        if (m_memory) {
            const la_int64_t size = static_cast<la_int64_t>(m_memorySize);
            const la_int64_t at = std::min(m_position, size);
            *block = m_memory + at;
            m_position = size;
            return static_cast<la_ssize_t>(size - at);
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
        const ssize_t n = m_seekable ? ::pread(m_fd.get(), m_buffer.data(), m_buffer.size(), m_position)
                                     : ::read(m_fd.get(), m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(a, Failure::ReadError, QString::fromLocal8Bit(std::strerror(errno)));
        m_position += n;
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

bool ArchiveSource::finishGzip(archive *a)
{
    if (!m_gzip)
        return true;
    for (;;) {
        const void *block = nullptr;
        const la_ssize_t n = readGzip(a, &block);
        if (n <= 0)
            return n == 0;
    }
}

la_int64_t ArchiveSource::seek(archive *, void *client, la_int64_t offset, int whence)
{
    auto *source = static_cast<ArchiveSource *>(client);
    const la_int64_t size = source->m_memory ? static_cast<la_int64_t>(source->m_memorySize) : source->m_fileSize;
    la_int64_t &position = source->m_position;
    const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position : size;
    if (base + offset < 0)
        return ARCHIVE_FATAL;
    position = base + offset;
    return position;
}

la_int64_t ArchiveSource::skip(archive *, void *client, la_int64_t request)
{
    auto *source = static_cast<ArchiveSource *>(client);
    if (!source->isSeekable())
        return 0;  // a pipe: libarchive reads past the bytes instead
    const la_int64_t size = source->m_memory ? static_cast<la_int64_t>(source->m_memorySize) : source->m_fileSize;
    const la_int64_t n = std::max<la_int64_t>(0, std::min(request, size - source->m_position));
    source->m_position += n;
    return n;
}

la_ssize_t ArchiveSource::fail(archive *a, Failure failure, const QString &reason)
{
    m_failure = failure;
    m_failureReason = reason;
    archive_set_error(a, failure == Failure::ReadError ? EIO : ECANCELED, "%s", reason.toUtf8().constData());
    return ARCHIVE_FATAL;
}

} // namespace platform
