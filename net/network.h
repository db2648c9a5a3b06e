// Base of the request objects: one libcurl easy handle, configured on first
// use, that performs requests described by a net_request record.
//
// Subclasses decide what happens to the reply (onHeader, onRead, onWrite) and
// may add options before each transfer (prepare). A request runs entirely on
// the thread that calls request(); all callbacks run there too. One object is
// never used by two threads at once. Diagnostics go to standard output,
// without a line end; nothing is shown to the user.
//
// Every handle speaks http and https only, verifies the server's TLS
// certificate and host name, never uses signals (transfers run on several
// threads) and gives a transfer up once it runs slower than the low-speed
// limit that all the programs share (platform/curlglobal.h: under 1 KiB a
// second for 30 s). libcurl's global state is set up by NetSession before the first
// handle.
#pragma once

#include <curl/curl.h>

#include <QObject>

#include <chrono>
#include <string>
#include <vector>

// No Q_OBJECT: the base has no signals or slots of its own.
class Network : public QObject
{
public:
    // One request. An empty body means a GET; otherwise a POST of exactly these
    // bytes (any values: the length is passed, not a terminator). The record
    // must stay alive until request() returns: libcurl reads the body from it.
    struct net_request {
        std::string url;                  // passed to libcurl unchanged
        std::string cookie;               // sent only when not empty
        std::vector<std::string> headers; // complete lines ("Name: value"), in order
        std::vector<char> body;
    };

    Network();
    ~Network() override;
    Network(const Network &) = delete;
    Network &operator=(const Network &) = delete;

    virtual size_t onHeader(char *data, size_t size, size_t count) = 0;
    virtual size_t onRead(char *data, size_t size, size_t count) = 0;
    virtual size_t onWrite(char *data, size_t size, size_t count) = 0;
    // Extra options for the transfer, set after the request's own; false ends
    // the request with false (the override prints why).
    virtual bool prepare() = 0;
    // Configures the handle on first use, sets the request's options, calls
    // prepare() and performs the transfer. True when the transfer completed
    // without a libcurl error, whatever the HTTP status.
    virtual bool request(net_request *req);

    // The limit on a whole transfer: 10 s unless a subclass chooses another.
    // Set it before the first request; tests shorten it so that a stalled
    // server is given up quickly.
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // How long a transfer may run below the low-speed limit before it is
    // given up: platform::lowSpeedTime (30 s). Set it before the first
    // request; tests shorten it so that a trickling server is given up quickly.
    std::chrono::seconds lowSpeedTime() const { return m_lowSpeedTime; }
    void setLowSpeedTime(std::chrono::seconds window) { m_lowSpeedTime = window; }

    // The most reply-body bytes a transfer takes: 0 (the default) takes any
    // amount. A reply that declares a longer body is refused before its body
    // comes, and one that sends more without saying so is cut off at the
    // limit; either way request() returns false. Set it before the request.
    curl_off_t bodyLimit() const { return m_bodyLimit; }
    void setBodyLimit(curl_off_t bytes) { m_bodyLimit = bytes; }

    // HTTP status of the latest transfer's reply, 0 when there was none.
    // Call it after request() has returned, on any thread.
    long responseCode() const;

    // libcurl callbacks: `userData` is the Network; each forwards to the
    // matching virtual operation.
    static size_t headerCallback(char *data, size_t size, size_t count, void *userData);
    static size_t readCallback(char *data, size_t size, size_t count, void *userData);
    static size_t writeCallback(char *data, size_t size, size_t count, void *userData);

protected:
    // Prints a failed step: the step text, ",network error: " and libcurl's text.
    static void printFailure(const char *step, CURLcode code);

    CURL *m_curl = nullptr;

private:
    bool configure();

    std::chrono::milliseconds m_timeLimit{std::chrono::seconds(10)};
    std::chrono::seconds m_lowSpeedTime;
    curl_off_t m_bodyLimit = 0;
    curl_off_t m_bodyReceived = 0; // body bytes of the running transfer
};
