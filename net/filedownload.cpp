#include "net/filedownload.h"

#include "net/netsession.h"
#include "platform/partfile.h"

#include <cstdio>

namespace {

bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}

} // namespace

filedownload::filedownload()
{
    setTimeLimit(downloadTimeLimit);
}

filedownload::~filedownload() = default;

void filedownload::setTargetFile(const QString &path)
{
    m_toFile = true;
    m_targetFile = path;
}

bool filedownload::request(net_request *req)
{
    m_fileWriteFailed = false;
    m_fileError.clear();
    m_file.reset();
    return Easy_request::request(req);
}

size_t filedownload::onWrite(char *data, size_t size, size_t count)
{
    if (!m_toFile)
        return Easy_request::onWrite(data, size, count);
    if (!m_file) {
        // Only a picture's body is kept: an error page or a redirect ends
        // the transfer at its first byte.
        if (!isSuccessStatus(responseCode()))
            return 0;
        m_file = std::make_unique<platform::PartFile>(m_targetFile);
        if (!m_file->open()) {
            noteFileFailure();
            return 0;
        }
    }
    const size_t bytes = size * count;
    if (!m_file->write(data, bytes)) {
        noteFileFailure();
        return 0;
    }
    return bytes;
}

bool filedownload::finishBody(bool transferred)
{
    if (!m_toFile)
        return transferred;
    if (!transferred || !isSuccessStatus(responseCode())) {
        m_file.reset(); // removes what arrived
        return false;
    }
    if (!m_file)
        m_file = std::make_unique<platform::PartFile>(m_targetFile); // an empty body
    const bool committed = m_file->commit();
    if (!committed)
        noteFileFailure();
    m_file.reset();
    return committed;
}

void filedownload::noteFileFailure()
{
    m_fileWriteFailed = true;
    m_fileError = m_file->errorString();
    std::fputs("save failed,file error: ", stdout);
    std::fputs(m_fileError.toLocal8Bit().constData(), stdout);
}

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
    auto *self = static_cast<filedownload *>(clientp);
    if (NetSession::transfersAborted() || self->m_cancelled)
        return 1;
    if (dltotal >= 1) {
        emit self->slot_progress(self, static_cast<float>(dlnow) / static_cast<float>(dltotal));
    }
    return 0;
}
