#include "net/filedownload.h"

#include "net/netsession.h"

bool filedownload::prepare()
{
    struct Option {
        CURLoption option;
        long value;
        const char *step;
    };
    const Option numbers[] = {
        {CURLOPT_TIMEOUT_MS, long(timeLimit().count()), "set timeout failed"},
        {CURLOPT_TCP_KEEPALIVE, 1, "alive failed"},
        {CURLOPT_TCP_KEEPIDLE, 1200, "alive failed"},
        {CURLOPT_TCP_KEEPINTVL, 600, "alive failed"},
        {CURLOPT_NOPROGRESS, 0, "progress"},
    };
    for (const Option &o : numbers) {
        const CURLcode code = curl_easy_setopt(m_curl, o.option, o.value);
        if (code != CURLE_OK) {
            printFailure(o.step, code);
            return false;
        }
    }
    CURLcode code = curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &filedownload::onProgress);
    if (code != CURLE_OK) {
        printFailure("progress function", code);
        return false;
    }
    code = curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, static_cast<void *>(this));
    if (code != CURLE_OK) {
        printFailure("progress function data", code);
        return false;
    }
    return true;
}

int filedownload::onProgress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    // libcurl calls this at least once a second, also while nothing arrives,
    // so a stalled transfer notices the abort as promptly as a running one.
    if (NetSession::transfersAborted())
        return 1;
    if (dltotal >= 1) {
        auto *self = static_cast<filedownload *>(clientp);
        emit self->slot_progress(self, static_cast<float>(dlnow) / static_cast<float>(dltotal));
    }
    return 0;
}
