#include "net/network.h"

#include "net/netsession.h"
#include "platform/curlglobal.h"

#include <cstdio>
#include <exception>

namespace {

void print(const char *text)
{
    std::fputs(text, stdout);
}

// Releases the request's header list on every way out of request(), after
// taking it off the handle so that no later transfer reads freed memory.
class HeaderList
{
public:
    explicit HeaderList(CURL *curl) : m_curl(curl) {}
    ~HeaderList()
    {
        if (!m_list)
            return;
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
        curl_slist_free_all(m_list);
    }
    HeaderList(const HeaderList &) = delete;
    HeaderList &operator=(const HeaderList &) = delete;

    bool append(const std::string &line)
    {
        curl_slist *grown = curl_slist_append(m_list, line.c_str());
        if (!grown)
            return false;
        m_list = grown;
        return true;
    }
    curl_slist *get() const { return m_list; }

private:
    CURL *m_curl;
    curl_slist *m_list = nullptr;
};

} // namespace

Network::Network() : m_lowSpeedTime(platform::lowSpeedTime) {}

Network::~Network()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void Network::printFailure(const char *step, CURLcode code)
{
    print(step);
    print(",network error: ");
    print(curl_easy_strerror(code));
}

bool Network::configure()
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        print("init network failed");
        return false;
    }
    struct Option {
        CURLoption option;
        enum { Function, Pointer, Long, Text, Trust } kind;
        curl_write_callback function;
        long number;
        const char *text;
        const char *step;
    };
    // The order of the first ten is the order their failures are reported in.
    const Option options[] = {
        {CURLOPT_WRITEFUNCTION, Option::Function, &Network::writeCallback, 0, nullptr, "set write function failed"},
        {CURLOPT_WRITEDATA, Option::Pointer, nullptr, 0, nullptr, "set write function data failed"},
        {CURLOPT_HEADERFUNCTION, Option::Function, &Network::headerCallback, 0, nullptr, "set head function failed"},
        {CURLOPT_HEADERDATA, Option::Pointer, nullptr, 0, nullptr, "set head function  data failed"},
        {CURLOPT_READFUNCTION, Option::Function, &Network::readCallback, 0, nullptr, "set read function failed"},
        {CURLOPT_READDATA, Option::Pointer, nullptr, 0, nullptr, "set read function  data failed"},
        {CURLOPT_TIMEOUT_MS, Option::Long, nullptr, long(m_timeLimit.count()), nullptr, "set timeout failed"},
        {CURLOPT_CONNECTTIMEOUT, Option::Long, nullptr, 10, nullptr, "set connect timeout failed"},
        {CURLOPT_SSL_VERIFYPEER, Option::Long, nullptr, 1, nullptr, "set VERIFYPEER failed"},
        {CURLOPT_SSL_VERIFYHOST, Option::Long, nullptr, 2, nullptr, "set VERIFYHOST failed"},
        // Transfers run on several threads: no signals for name-resolution time-outs.
        {CURLOPT_NOSIGNAL, Option::Long, nullptr, 1, nullptr, "set nosignal failed"},
        // Pages hand addresses to the program: nothing but web addresses is fetched.
        {CURLOPT_PROTOCOLS_STR, Option::Text, nullptr, 0, "http,https", "set protocols failed"},
        // A stalled or trickling server does not hold the thread for the
        // whole time limit.
        {CURLOPT_LOW_SPEED_LIMIT, Option::Long, nullptr, platform::lowSpeedBytesPerSecond, nullptr,
         "set low speed limit failed"},
        {CURLOPT_LOW_SPEED_TIME, Option::Long, nullptr, long(m_lowSpeedTime.count()), nullptr,
         "set low speed time failed"},
        // The certificate authorities every client of the process trusts.
        {CURLOPT_CAINFO, Option::Trust, nullptr, 0, nullptr, "set certificate authorities failed"},
    };
    for (const Option &o : options) {
        CURLcode code = CURLE_OK;
        switch (o.kind) {
        case Option::Function: code = curl_easy_setopt(curl, o.option, o.function); break;
        case Option::Pointer: code = curl_easy_setopt(curl, o.option, static_cast<void *>(this)); break;
        case Option::Long: code = curl_easy_setopt(curl, o.option, o.number); break;
        case Option::Text: code = curl_easy_setopt(curl, o.option, o.text); break;
        case Option::Trust: code = platform::CurlGlobal::applyCaFile(curl); break;
        }
        if (code != CURLE_OK) {
            printFailure(o.step, code);
            curl_easy_cleanup(curl);
            return false;
        }
    }
    m_curl = curl;
    return true;
}

bool Network::request(net_request *req)
{
    NetSession::ensureInitialised();
    if (!m_curl && !configure())
        return false;
    if (!req || req->url.empty()) {
        print("no url");
        return false;
    }

    HeaderList headers(m_curl);
    CURLcode code = curl_easy_setopt(m_curl, CURLOPT_URL, req->url.c_str());
    if (code != CURLE_OK) {
        printFailure("set url failed", code);
        return false;
    }
    if (!req->cookie.empty()) {
        code = curl_easy_setopt(m_curl, CURLOPT_COOKIE, req->cookie.c_str());
        if (code != CURLE_OK) {
            printFailure("set cookie failed", code);
            return false;
        }
    }
    if (!req->headers.empty()) {
        for (const std::string &line : req->headers) {
            if (!headers.append(line)) {
                printFailure("set hrrp head failed", CURLE_OUT_OF_MEMORY);
                return false;
            }
        }
        code = curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers.get());
        if (code != CURLE_OK) {
            printFailure("set hrrp head failed", code);
            return false;
        }
    }
    if (req->body.empty()) {
        code = curl_easy_setopt(m_curl, CURLOPT_POST, 0L);
        if (code != CURLE_OK) {
            printFailure("set post failed", code);
            return false;
        }
    } else {
        code = curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        if (code != CURLE_OK) {
            printFailure("set post failed", code);
            return false;
        }
        code = curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(req->body.size()));
        if (code != CURLE_OK) {
            printFailure("set post size failed", code);
            return false;
        }
        code = curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, req->body.data());
        if (code != CURLE_OK) {
            printFailure("set post data  data failed", code);
            return false;
        }
    }
    // Reset for every request: the handle keeps the previous one's options.
    code = curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, m_bodyLimit);
    if (code != CURLE_OK) {
        printFailure("set size limit failed", code);
        return false;
    }
    m_bodyReceived = 0;
    if (!prepare())
        return false;

    code = curl_easy_perform(m_curl);
    if (code != CURLE_OK) {
        printFailure("req failed", code);
        return false;
    }
    return true;
}

long Network::responseCode() const
{
    long status = 0;
    if (!m_curl || curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return 0;
    return status;
}

// An exception must not cross libcurl's C frames: it ends the transfer with a
// write or read error instead.

size_t Network::headerCallback(char *data, size_t size, size_t count, void *userData)
{
    try {
        return static_cast<Network *>(userData)->onHeader(data, size, count);
    } catch (const std::exception &) {
        return 0;
    }
}

size_t Network::readCallback(char *data, size_t size, size_t count, void *userData)
{
    try {
        return static_cast<Network *>(userData)->onRead(data, size, count);
    } catch (const std::exception &) {
        return CURL_READFUNC_ABORT;
    }
}

size_t Network::writeCallback(char *data, size_t size, size_t count, void *userData)
{
    auto *network = static_cast<Network *>(userData);
    // libcurl refuses a declared length beyond the limit; this cuts off a
    // body sent without one (no length, chunked).
    const curl_off_t bytes = static_cast<curl_off_t>(size * count);
    if (network->m_bodyLimit > 0 && bytes > network->m_bodyLimit - network->m_bodyReceived)
        return 0;
    network->m_bodyReceived += bytes;
    try {
        return network->onWrite(data, size, count);
    } catch (const std::exception &) {
        return 0;
    }
}
