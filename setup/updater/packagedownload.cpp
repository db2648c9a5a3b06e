#include "setup/updater/packagedownload.h"

#include "setup/common/setuptransfer.h"
#include "setup/updater/progressthrottle.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// State of one transfer, seen by the libcurl callbacks.
struct Transfer
{
    CURL *curl = nullptr;
    int fd = -1;
    const DownloadOptions *options = nullptr;
    std::function<qint64()> clock;
    ProgressThrottle throttle;
    quint64 received = 0;
    long refusedStatus = 0; // a final answer other than 200, seen at its first byte
    int writeErrno = 0;

    bool cancelled() const { return options->cancel && options->cancel->load(); }
};

// The length the server announced, if it did.
std::optional<quint64> announcedLength(CURL *curl)
{
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
        return std::nullopt;
    return static_cast<quint64>(length);
}

size_t writeBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *t = static_cast<Transfer *>(userdata);
    const size_t bytes = size * count;
    if (t->cancelled())
        return 0;
    // Bodies of followed redirects never come here, so this is the final
    // answer: anything but 200 (an error page) is refused before its first
    // byte is written.
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        t->refusedStatus = status;
        return 0;
    }
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(t->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            t->writeErrno = n < 0 ? errno : ENOSPC;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    t->received += bytes;
    if (const auto percent = NextProgressReport(t->throttle, t->clock(), t->received,
                                                 announcedLength(t->curl).value_or(0)))
        if (t->options->progress)
            t->options->progress(*percent);
    return bytes;
}

int checkCancel(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer *>(userdata)->cancelled() ? 1 : 0;
}

DownloadResult failure(DownloadStatus status, const QString &error, int systemError = 0)
{
    DownloadResult r;
    r.status = status;
    r.error = error;
    r.systemError = systemError;
    return r;
}

} // namespace

DownloadResult DownloadFile(const QString &address, const QString &filePath, const DownloadOptions &options)
{
    const CurlUrl url = ParseHttpUrl(address);
    if (!url)
        return failure(DownloadStatus::BadAddress, QStringLiteral("not an http or https address"));
    const CurlHandle curl = NewSetupTransfer(url.get(), options.limits);
    if (!curl)
        return failure(DownloadStatus::Failed, QStringLiteral("the transfer could not be set up"));

    const QByteArray path = QFile::encodeName(filePath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return failure(DownloadStatus::WriteFailed,
                       QStringLiteral("%1: %2").arg(filePath, QString::fromLocal8Bit(std::strerror(error))), error);
    }

    QElapsedTimer timer;
    Transfer t;
    t.curl = curl.get();
    t.fd = fd;
    t.options = &options;
    t.clock = options.clock ? options.clock : std::function<qint64()>([&timer] { return timer.elapsed(); });

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // The handle brings the low-speed limit; its time is the options'.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(options.stallSeconds));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    timer.start();
    const CURLcode code = curl_easy_perform(c);

    DownloadResult result;
    result.received = t.received;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    const std::optional<quint64> length = announcedLength(c);

    if (t.cancelled()) {
        result.status = DownloadStatus::Cancelled;
        result.error = QStringLiteral("cancelled");
    } else if (t.writeErrno != 0) {
        result.status = DownloadStatus::WriteFailed;
        result.systemError = t.writeErrno;
        result.error = QStringLiteral("%1: %2").arg(filePath, QString::fromLocal8Bit(std::strerror(t.writeErrno)));
    } else if (t.refusedStatus != 0 || (code == CURLE_OK && result.httpStatus != 200)) {
        result.status = DownloadStatus::HttpError;
        result.error = QStringLiteral("the server answered %1").arg(result.httpStatus);
    } else if (code == CURLE_PARTIAL_FILE || (code == CURLE_OK && length && t.received != *length)) {
        result.status = DownloadStatus::Incomplete;
        result.error = QStringLiteral("%1 of %2 bytes arrived").arg(t.received).arg(length.value_or(0));
    } else if (code != CURLE_OK) {
        result.status = DownloadStatus::Failed;
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    } else {
        result.status = DownloadStatus::Done;
    }

    // The bytes are in the file only once close() has succeeded.
    if (::close(fd) != 0 && result.status == DownloadStatus::Done) {
        result.status = DownloadStatus::WriteFailed;
        result.systemError = errno;
        result.error = QStringLiteral("%1: %2").arg(filePath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (result.status != DownloadStatus::Done) {
        ::unlink(path.constData());
        return result;
    }
    if (options.progress)
        options.progress(100);
    return result;
}
