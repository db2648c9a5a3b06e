// A request object for long transfers: a one-hour limit, TCP keep-alive, and
// slot_progress reports while the body arrives. The body is collected in
// memory like Easy_request's, unless a target file is set: then it goes to
// disk as it arrives and never stays in memory.
//
// Made for the global thread pool: the dialog creates one per file, shares it
// with a netrunable and receives both signals queued on the GUI thread, every
// slot_progress of a transfer before its slot_request_finish. The object may
// be destroyed on a pool thread; it never receives events. Set the target
// file and the limits before the task starts; read the results after the
// completion signal.
//
// A transfer ends with false soon after NetSession::abortTransfers().
#pragma once

#include "net/easy_request.h"

#include <QString>

#include <atomic>
#include <memory>

namespace platform {
class PartFile;
}

class filedownload : public Easy_request
{
    Q_OBJECT

public:
    filedownload();
    ~filedownload() override;

    // The time limit a download starts with.
    static constexpr std::chrono::hours downloadTimeLimit{1};

    // The body of the requests that follow is written to a temporary file
    // beside `path` as it arrives (platform::PartFile), which replaces `path`
    // once the transfer has completed with a 2xx status; m_response stays
    // empty. A reply with another status is refused at its first body byte,
    // and a body that cannot be written (a full disk, no folder) ends the
    // transfer; either way, and on every other failure (the body limit, a
    // time-out, a cut transfer), request() returns false, the temporary file
    // is removed and `path` stays as it was.
    void setTargetFile(const QString &path);
    // Ends the running (or next) transfer soon, as a failed one, from any
    // thread: what it wrote to its temporary file goes, the target stays.
    void cancel() { m_cancelled = true; }
    // True when the latest request failed because its body could not be
    // written to the target file or put in its place; fileError() says why.
    bool fileWriteFailed() const { return m_fileWriteFailed; }
    QString fileError() const { return m_fileError; }

    bool request(net_request *req) override;
    size_t onWrite(char *data, size_t size, size_t count) override;
    // Download options and progress reporting; false after a failed option.
    bool prepare() override;

    // libcurl's transfer-information callback; `clientp` is the filedownload.
    // Emits slot_progress(now / total) when the total is known (1 or more);
    // returns 0, or non-zero to abort once transfers are being aborted at quit
    // or this one was cancelled.
    static int onProgress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);

signals:
    // The downloaded fraction, 0.0 .. 1.0; many times per file, also unchanged.
    void slot_progress(filedownload *download, float fraction);

protected:
    // With a target file: puts the file in place after a completed 2xx
    // transfer, removes it after anything else.
    bool finishBody(bool transferred) override;

private:
    // Notes why the target file failed, and prints it.
    void noteFileFailure();

    std::atomic<bool> m_cancelled{false};
    bool m_toFile = false;
    QString m_targetFile;
    std::unique_ptr<platform::PartFile> m_file; // the running transfer's
    bool m_fileWriteFailed = false;
    QString m_fileError;
};
