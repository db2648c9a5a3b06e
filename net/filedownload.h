// A request object for long transfers: a one-hour limit, TCP keep-alive, and
// slot_progress reports while the body arrives. The body is collected in
// memory like Easy_request's.
//
// Made for the global thread pool: the dialog creates one per file, shares it
// with a netrunable and receives both signals queued on the GUI thread, every
// slot_progress of a transfer before its slot_request_finish. The object may
// be destroyed on a pool thread; it never receives events.
//
// A transfer ends with false soon after NetSession::abortTransfers().
#pragma once

#include "net/easy_request.h"

class filedownload : public Easy_request
{
    Q_OBJECT

public:
    filedownload() { setTimeLimit(std::chrono::hours(1)); }

    // Download options and progress reporting; false after a failed option.
    bool prepare() override;

    // libcurl's transfer-information callback; `clientp` is the filedownload.
    // Emits slot_progress(now / total) when the total is known (1 or more);
    // returns 0, or non-zero to abort once transfers are being aborted at quit.
    static int onProgress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);

signals:
    // The downloaded fraction, 0.0 .. 1.0; many times per file, also unchanged.
    void slot_progress(filedownload *download, float fraction);
};
