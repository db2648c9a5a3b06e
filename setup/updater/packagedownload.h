#pragma once
// Downloading the update package into a file of its own.
//
//   DownloadOptions options;
//   options.progress = [&](int percent) { ... };   // on this thread
//   options.cancel = &cancelFlag;
//   const DownloadResult r = DownloadFile(address, stagingFile, options);
//
// The address must be an absolute http or https URL; redirects are followed
// (http and https only), TLS peers are verified, as for every transfer of the
// setup programs (setup/common/setuptransfer.h). The body is streamed to
// `filePath`, which must not exist yet: it is created private (0600).
//
// The download is accepted only when the final answer is 200 and, when the
// server announces a length, exactly that many bytes arrived; the body of any
// other answer is never written. On every failure the file is removed and
// the result says why. Progress goes to options.progress: percentages below
// 100 as NextProgressReport allows (at most once per 500 ms mark, only with
// an announced length), then 100 exactly once, after the file is complete and
// closed. Blocks the calling thread; run it on a worker.

#include "platform/curlglobal.h"
#include "setup/common/setuphelpers.h"

#include <QString>

#include <atomic>
#include <functional>

enum class DownloadStatus {
    Done,
    BadAddress,  // empty, not http or https, no host
    Failed,      // no connection, TLS refused, time limit, too many redirects, ...
    HttpError,   // the final answer was not 200
    Incomplete,  // the connection ended before the announced length
    WriteFailed, // the file could not be created or written (e.g. a full disk)
    Cancelled,
};

struct DownloadResult
{
    DownloadStatus status = DownloadStatus::Failed;
    long httpStatus = 0;   // the final answer's status, 0 when none arrived
    quint64 received = 0;  // body bytes received
    QString error;         // what failed, for diagnostics
    int systemError = 0;   // WriteFailed: the system's error number (ENOSPC, EACCES, ...)
};

struct DownloadOptions
{
    // The package download's limits: a connection within 10 s, at most an
    // hour in all, and given up when it runs below the low-speed limit of
    // every transfer (platform/curlglobal.h) for stallSeconds (30 s; tests
    // shorten it).
    HttpGetLimits limits{10000, 3600 * 1000, 5};
    int stallSeconds = int(platform::lowSpeedTime.count());
    // Receives percentages (0..100) on the downloading thread.
    std::function<void(int percent)> progress;
    // Milliseconds since the download started; a steady clock by default.
    std::function<qint64()> clock;
    // Set from any thread to abandon the download (checked between chunks).
    const std::atomic<bool> *cancel = nullptr;
};

DownloadResult DownloadFile(const QString &address, const QString &filePath, const DownloadOptions &options);
