// Request objects against the loopback vendor service: what goes on the wire,
// what comes back, the signals of pool transfers, and the ends of transfers.
#include "net/easy_request.h"
#include "net/filedownload.h"
#include "net/netrunable.h"
#include "net/netsession.h"
#include "service/vendorservice.h"
#include "support/filesizelimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Request = Network::net_request;

// Copies every byte of the string, embedded zero bytes included, because it iterates the whole
// std::string rather than stopping at a terminator; the body cases below rely on that.
std::vector<char> bytes(const std::string &s)
{
    return std::vector<char>(s.begin(), s.end());
}

// Inverse of bytes: turns every byte of a response into a std::string, zeros included, so bodies
// can be compared with the expected text exactly.
std::string text(const std::vector<char> &v)
{
    return std::string(v.begin(), v.end());
}

// The filler the service sends for "body_size": byte i is i % 251.
std::string pattern(size_t size)
{
    // Byte 250 is 250, byte 251 wraps to 0 and byte 252 is 1, so a body that is truncated or
    // reordered fails the comparison with pattern of the expected size.
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(i % 251);
    return s;
}

// The result of one synchronous request: ok is what the request call returned, and printed is
// everything written to stdout meanwhile, which the tests compare exactly with the expected error
// text.
struct Outcome {
    bool ok = false;
    std::string printed;
};

// One synchronous request on the calling thread, with what it printed.
Outcome perform(Network &network, Request &req)
{
    // The capture brackets only the request, so the comparison sees its output alone; an empty
    // string means the request printed nothing.
    testing::internal::CaptureStdout();
    Outcome out;
    // The object is taken as a Network reference, so an Easy_request and a filedownload both run
    // through this same call.
    out.ok = network.request(&req);
    out.printed = testing::internal::GetCapturedStdout();
    return out;
}

// Only the URL is set; body, cookie and headers keep their defaults, and the first test shows that
// an empty body goes out as a GET.
Request get(const std::string &path)
{
    Request req;
    req.url = VendorService::url(path);
    return req;
}

// What a receiver on the GUI thread saw of one pool transfer, in arrival order.
struct PoolRun {
    // Progress fractions in arrival order. progressAfterFinish becomes true if any progress signal
    // follows the completion, and offGuiThread becomes true if any handler runs on a thread other
    // than the application's.
    std::vector<float> progress;
    bool finished = false;
    bool ok = false;
    bool progressAfterFinish = false;
    bool offGuiThread = false;
    std::vector<char> body;
};

// Starts `download` on the global pool the way the download dialog does and
// waits (event loop running) for its completion signal. Like the dialog, it
// keeps its reference until the completion has been handled: the signal only
// carries a pointer.
PoolRun runOnPool(std::shared_ptr<filedownload> download, std::shared_ptr<Request> req,
                  int timeoutMs = 30000)
{
    // Both lambdas share the record through this shared_ptr, so it outlives any connection; the
    // function returns a copy of it.
    auto run = std::make_shared<PoolRun>();
    // The receiver lives on the calling thread, so signals emitted on a pool thread are queued and
    // then handled inside qWaitFor's event loop; destroying it on return disconnects both lambdas.
    QObject receiver;
    QObject::connect(download.get(), &filedownload::slot_progress, &receiver,
                     [run](filedownload *, float fraction) {
                         run->progress.push_back(fraction);
                         // The |= keeps any earlier true, so a single late progress signal is
                         // enough to flag the run.
                         run->progressAfterFinish |= run->finished;
                         run->offGuiThread |= QThread::currentThread() != qApp->thread();
                     });
    QObject::connect(download.get(), &Easy_request::slot_request_finish, &receiver,
                     [run](Easy_request *request, bool ok) {
                         run->finished = true;
                         run->ok = ok;
                         // The body is copied while the sender is still alive, because download is
                         // held by this function's parameter until after the wait.
                         run->body = request->m_response;
                         run->offGuiThread |= QThread::currentThread() != qApp->thread();
                     });
    // Starts the task on the global pool; its completion is then awaited on this thread.
    QThreadPool::globalInstance()->start(new netrunable(download, req), 0);
    // qWaitFor processes events while it polls, and that is what delivers the queued signals. On a
    // timeout the expectation fails, but the partial record is still returned, so later checks
    // report what did arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run->finished; }, timeoutMs));
    return *run;
}

} // namespace

// An empty body must give a GET and a non-empty one a POST, with the body delivered byte for byte.
// The third case is six bytes with three zeros, so its Content-Length must read "6"; that holds
// only if the length is taken from the vector's size.
TEST(RequestObjects, BodyDecidesBetweenGetAndPostOfExactlyItsBytes)
{
    struct Case {
        const char *name;
        std::string body;
        const char *method;
    };
    const Case cases[] = {
        {"empty body is a GET", "", "GET"},
        {"body is a POST", "name=zefa", "POST"},
        {"zero bytes travel too", std::string("a\0b\0\0c", 6), "POST"},
    };
    // The reply is the same for every case, so the route is scripted once; clearLog before each
    // case leaves only that case's request in the log.
    ASSERT_TRUE(VendorService::script(R"({"path": "/echo", "body": "fine"})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(VendorService::clearLog());
        Request req = get("/echo");
        req.body = bytes(c.body);
        Easy_request http;
        ASSERT_TRUE(perform(http, req).ok);
        const Json::Value log = VendorService::requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]["method"].asString(), c.method);
        EXPECT_EQ(VendorService::body(log[0]), c.body);
        bool hasLength = false;
        // header reports through the pointer whether the header was present; for the empty GET
        // either no Content-Length at all or a value of "0" is accepted.
        const std::string length = VendorService::header(log[0], "Content-Length", &hasLength);
        if (!c.body.empty())
            EXPECT_EQ(length, std::to_string(c.body.size()));
        else
            EXPECT_TRUE(!hasLength || length == "0");
    }
}

// A Cookie header must appear only for a non-empty cookie, carrying it verbatim. Extra header
// lines must arrive exactly as given and in order.
TEST(RequestObjects, CookieAndHeaderLinesAreSentOnlyWhenSet)
{
    struct Case {
        const char *name;
        std::string cookie;
        std::vector<std::string> headers;
    };
    const Case cases[] = {
        {"neither", "", {}},
        {"cookie only", "sid=42; lang=zh", {}},
        {"header lines only, in order", "", {"X-Zefa-First: 1", "X-Zefa-Second: two words"}},
        {"both", "sid=7", {"X-Zefa-First: a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(VendorService::clearLog());
        Request req = get("/headers");
        req.cookie = c.cookie;
        req.headers = c.headers;
        Easy_request http;
        ASSERT_TRUE(perform(http, req).ok);
        const Json::Value log = VendorService::requests();
        ASSERT_EQ(log.size(), 1u);
        bool hasCookie = false;
        const std::string cookie = VendorService::header(log[0], "Cookie", &hasCookie);
        EXPECT_EQ(hasCookie, !c.cookie.empty());
        EXPECT_EQ(cookie, c.cookie);
        // Only names with the X-Zefa- prefix are collected, so headers added by the transfer
        // library itself do not disturb the comparison.
        std::vector<std::string> extra;
        for (const Json::Value &pair : log[0]["headers"]) {
            const std::string name = pair[0].asString();
            // rfind with a start position of 0 can match only at the beginning, which makes it a
            // starts-with test.
            if (name.rfind("X-Zefa-", 0) == 0)
                extra.push_back(name + ": " + pair[1].asString());
        }
        EXPECT_EQ(extra, c.headers);
    }
}

TEST(RequestObjects, HeaderListOfOneRequestDoesNotReachTheNext)
{
    // The list is released after the first request; a handle still pointing
    // at it would send freed memory with the second.
    Easy_request http;
    // Both requests reuse one object, which is the situation where a header list left behind by
    // the first request could reach the second.
    Request first = get("/one");
    first.headers = {"X-Zefa-Once: 1"};
    ASSERT_TRUE(perform(http, first).ok);
    Request second = get("/two");
    ASSERT_TRUE(perform(http, second).ok);
    const Json::Value log = VendorService::requests("/two");
    ASSERT_EQ(log.size(), 1u);
    // found starts out true, so the expectation passes only if header actually reports the header
    // as absent.
    bool found = true;
    VendorService::header(log[0], "X-Zefa-Once", &found);
    EXPECT_FALSE(found);
}

// Every status, error pages and redirects included, must count as success with nothing printed,
// and the body and status must be exactly as served.
TEST(RequestObjects, AnyHttpStatusWithABodyIsACompletedRequest)
{
    struct Case {
        int status;
        std::string body;
    };
    const Case cases[] = {
        {200, std::string("\x89PNG\0\0\x01\xff", 8)},
        {404, "<html><body>Not Found</body></html>"},
        {500, "{\"code\": 500}"},
        {302, "moved"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Json::Value route;
        route["path"] = "/status";
        route["status"] = c.status;
        // The body travels in base64 so that non-text bytes survive the JSON route description.
        route["body_base64"] = QByteArray::fromStdString(c.body).toBase64().toStdString();
        // Location is set on every route but only matters for the 302 case; the final check shows
        // that the redirect target was never requested.
        route["headers"]["Location"] = VendorService::url("/elsewhere");
        ASSERT_TRUE(VendorService::script(route));
        Easy_request http;
        Request req = get("/status");
        const Outcome out = perform(http, req);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.printed, "");
        EXPECT_EQ(text(http.m_response), c.body);
        EXPECT_EQ(http.responseCode(), c.status);
    }
    // The redirect was delivered, not followed.
    EXPECT_EQ(VendorService::requests("/elsewhere").size(), 0u);
}

// Each failure must return false and print "req failed,network error: " followed by the library's
// message, except a missing URL, which prints "no url".
TEST(RequestObjects, FailuresReturnFalseAndPrintTheirStep)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/cut", "body_size": 5000, "cut_after": 1200})"));
    struct Case {
        const char *name;
        std::string url;
        std::string printed;
        size_t bodyKept;
    };
    // bodyKept shows what stays in memory: the cut route sends 1200 of its 5000 bytes, and exactly
    // those 1200 must remain, while the other cases keep nothing.
    const Case cases[] = {
        {"empty address", "", "no url", 0},
        {"closed port", "http://127.0.0.1:1/", "req failed,network error: Couldn't connect to server", 0},
        {"file scheme refused", "file:///etc/hostname", "req failed,network error: Unsupported protocol", 0},
        {"ftp scheme refused", "ftp://127.0.0.1:1/a", "req failed,network error: Unsupported protocol", 0},
        {"cut transfer keeps what arrived", VendorService::url("/cut"),
         "req failed,network error: Transferred a partial file", 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Easy_request http;
        Request req;
        req.url = c.url;
        const Outcome out = perform(http, req);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.printed, c.printed);
        EXPECT_EQ(http.m_response.size(), c.bodyKept);
    }
}

TEST(RequestObjects, HttpsNeedsACertificateOfATrustedAuthorityForThisHost)
{
    // Every server answers 200: only the certificate checks can refuse.
    ASSERT_TRUE(VendorService::script(R"({"path": "/secure", "body": "over tls"})"));
    // The same refusal text is expected for a wrong host, a self-signed certificate and a missing
    // trusted authority.
    const std::string refused = "req failed,network error: SSL peer certificate or SSH remote key was not OK";
    struct Case {
        const char *name;
        std::string origin;
        bool ok;
    };
    const Case cases[] = {
        {"certificate of the trusted authority for this host", VendorService::tlsOrigin(), true},
        {"certificate of the trusted authority for another host", VendorService::tlsOtherHostOrigin(), false},
        {"self-signed certificate", VendorService::tlsSelfSignedOrigin(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Asserting here makes an unconfigured origin end the test, instead of requesting a bare
        // "/secure" and failing for an unrelated reason.
        ASSERT_FALSE(c.origin.empty());
        Easy_request http;
        Request req;
        req.url = c.origin + "/secure";
        const Outcome out = perform(http, req);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.printed, c.ok ? std::string() : refused);
        EXPECT_EQ(text(http.m_response), c.ok ? "over tls" : "");
    }
    // Downloads on the pool check alike.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("download: ") + c.name);
        testing::internal::CaptureStdout();
        const PoolRun run =
            runOnPool(std::make_shared<filedownload>(), std::make_shared<Request>(Request{c.origin + "/secure", {}, {}, {}}));
        // The captured output is thrown away; this loop checks only the outcome reported on the
        // pool.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.ok, c.ok);
    }
    // Refused connections never got as far as a request.
    EXPECT_EQ(VendorService::requests("/secure").size(), 2u);

    // The test authority is trusted only because the test names it: the
    // default is the system's bundle, which does not hold it.
    const QByteArray caFile = qgetenv("ZEFA_TLS_CA_FILE");
    // The first case above succeeds only because this variable names the test authority, so it
    // must be set for this step to mean anything.
    ASSERT_FALSE(caFile.isEmpty());
    qunsetenv("ZEFA_TLS_CA_FILE");
    Easy_request http;
    Request req;
    req.url = VendorService::tlsOrigin() + "/secure";
    const Outcome out = perform(http, req);
    // The variable is restored before any assertion, so later tests keep the trusted authority
    // even if the checks below fail.
    qputenv("ZEFA_TLS_CA_FILE", caFile);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.printed, refused);
}

TEST(RequestObjects, ARequestWaitsTenSecondsAndADownloadAnHour)
{
    // Defaults: ten seconds for a plain request and one hour for a download.
    EXPECT_EQ(Easy_request().timeLimit(), std::chrono::seconds(10));
    EXPECT_EQ(filedownload().timeLimit(), std::chrono::hours(1));
}

TEST(RequestObjects, EveryTransferIsGivenUpAfterThirtySecondsBelowTheLowSpeedLimit)
{
    EXPECT_EQ(Easy_request().lowSpeedTime(), std::chrono::seconds(30));
    EXPECT_EQ(filedownload().lowSpeedTime(), std::chrono::seconds(30));
}

// A server that trickles (2 bytes a second, for 20 s) never stalls, so only
// the low-speed limit ends the transfer before it is whole; the time limits
// are far beyond. The low-speed window is shortened here to one second.
TEST(RequestObjects, ATricklingTransferIsGivenUpByTheLowSpeedLimit)
{
    // 40 bytes at 2 bytes every second take about 20 s, well past the shortened one-second
    // low-speed window, so the transfer must end with a timeout before the body is whole.
    ASSERT_TRUE(VendorService::script(R"({"path": "/trickle", "body_size": 40, "chunk_size": 2, "chunk_delay": 1})"));
    const std::string tooSlow = "req failed,network error: Timeout was reached";
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download on the pool" : "request");
        std::string printed;
        bool ok = true;
        if (download) {
            auto object = std::make_shared<filedownload>();
            object->setLowSpeedTime(std::chrono::seconds(1));
            testing::internal::CaptureStdout();
            ok = runOnPool(object, std::make_shared<Request>(get("/trickle"))).ok;
            printed = testing::internal::GetCapturedStdout();
        } else {
            Easy_request http;
            // The time limit is raised to a minute so that the default 10 s cannot be what ends
            // the 20 s trickle; a download's default is already an hour.
            http.setTimeLimit(std::chrono::minutes(1));
            http.setLowSpeedTime(std::chrono::seconds(1));
            Request req = get("/trickle");
            const Outcome out = perform(http, req);
            ok = out.ok;
            printed = out.printed;
            // Fewer than 40 bytes shows the transfer was cut short rather than completed.
            EXPECT_LT(http.m_response.size(), 40u);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(printed, tooSlow);
    }
}

// Each object holds to its own time limit, shortened here: an answer that
// comes well within it arrives, one that stalls far beyond it is given up
// (an answer that arrives at all means the limit did not hold; the stall ends
// before the ten seconds, so a limit left at that is seen too).
TEST(RequestObjects, AnAnswerWithinTheTimeLimitArrivesAndAStalledOneIsGivenUp)
{
    // /late answers after 1 s with 3000 pattern bytes, and /stall after 8 s. With limits of 5000
    // ms and 1000 ms, 1 s is within 5 s, while 8 s is past 1 s but before the default 10 s, so an
    // ignored limit would let "too late" arrive.
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/late", "delay": 1, "body_size": 3000},
        {"path": "/stall", "delay": 8, "body": "too late"}
    ])"));
    const std::string timedOut = "req failed,network error: Timeout was reached";
    struct Case {
        const char *name;
        bool download; // through the pool as filedownload, else Easy_request here
        int limitMs;
        const char *path;
        bool ok;
    };
    const Case cases[] = {
        {"request within its limit", false, 5000, "/late", true},
        {"request stalled", false, 1000, "/stall", false},
        {"download within its limit", true, 5000, "/late", true},
        {"download stalled", true, 1000, "/stall", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> body;
        bool ok = false;
        std::string printed;
        if (c.download) {
            auto download = std::make_shared<filedownload>();
            download->setTimeLimit(std::chrono::milliseconds(c.limitMs));
            testing::internal::CaptureStdout();
            const PoolRun run = runOnPool(download, std::make_shared<Request>(get(c.path)));
            printed = testing::internal::GetCapturedStdout();
            ok = run.ok;
            body = run.body;
        } else {
            Easy_request http;
            http.setTimeLimit(std::chrono::milliseconds(c.limitMs));
            int finishSignals = 0;
            // reported starts as the opposite of the expected result, so it matches out.ok only if
            // the signal overwrites it.
            bool reported = !c.ok;
            // There is no context object, so the handler runs directly on the emitting thread. It
            // checks that exactly one completion arrives per request, that it carries the object
            // itself, and that it comes on the main thread.
            QObject::connect(&http, &Easy_request::slot_request_finish, [&](Easy_request *r, bool result) {
                ++finishSignals;
                reported = result;
                EXPECT_EQ(r, &http);
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
            });
            Request req = get(c.path);
            const Outcome out = perform(http, req);
            EXPECT_EQ(finishSignals, 1);
            EXPECT_EQ(reported, out.ok);
            ok = out.ok;
            printed = out.printed;
            body = http.m_response;
        }
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_TRUE(text(body) == pattern(3000)) << body.size() << " bytes";
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(printed, timedOut);
        }
    }
}

// A body limit takes a body of exactly its size, however it is sent, and
// refuses one byte more: a declared length before the body comes, a body
// without one when it passes the limit. Each request of one object counts
// afresh, and no limit takes any size.
TEST(RequestObjects, ABodyBeyondTheLimitEndsTheRequest)
{
    // The limit is 1000 throughout: exactly 1000 bytes must pass with or without a length, and
    // 1001 bytes must be refused, whether sent with a declared length, without one, or chunked in
    // pieces of 300.
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/at-limit", "body_size": 1000},
        {"path": "/at-limit-no-length", "body_size": 1000, "length": "none"},
        {"path": "/over", "body_size": 1001},
        {"path": "/over-no-length", "body_size": 1001, "length": "none"},
        {"path": "/over-chunked", "body_size": 5000, "length": "chunked", "chunk_size": 300},
        {"path": "/big", "body_size": 300000}
    ])"));
    // A declared length over the limit is refused before the body arrives; a body without a
    // declared length is refused while it is being written.
    const std::string declared = "req failed,network error: Maximum file size exceeded";
    const std::string cutOff = "req failed,network error: Failed writing received data to disk/application";
    struct Case {
        const char *path;
        curl_off_t limit;
        bool ok;
        std::string printed;
        size_t body; // bytes collected when ok
    };
    // After the refusals, the same object must accept a 1000-byte body again, since each request
    // counts afresh; a limit of 0 must accept all 300000 bytes.
    const Case cases[] = {
        {"/at-limit", 1000, true, "", 1000},
        {"/at-limit-no-length", 1000, true, "", 1000},
        {"/over", 1000, false, declared, 0},
        {"/over-no-length", 1000, false, cutOff, 0},
        {"/over-chunked", 1000, false, cutOff, 0},
        {"/at-limit", 1000, true, "", 1000}, // after refusals, on the same object
        {"/big", 0, true, "", 300000},
    };
    Easy_request http;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The limit is set per case on one shared object, so the earlier cases' counts and limits
        // could leak into later ones.
        http.setBodyLimit(c.limit);
        Request req = get(c.path);
        const Outcome out = perform(http, req);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.printed, c.printed);
        if (c.ok) {
            EXPECT_TRUE(text(http.m_response) == pattern(c.body)) << http.m_response.size() << " bytes";
        } else {
            // On a refusal no more than the limit may have been collected.
            EXPECT_LE(http.m_response.size(), 1000u);
        }
    }
}

TEST(RequestObjects, PoolDownloadReportsProgressThenCompletionOnTheGuiThread)
{
    // 300000 bytes in ten chunks of 30000, 20 ms apart, so several progress signals should be
    // emitted before completion.
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/big.bin", "body_size": 300000, "chunk_size": 30000, "chunk_delay": 0.02})"));
    auto req = std::make_shared<Request>(get("/big.bin"));
    const PoolRun run = runOnPool(std::make_shared<filedownload>(), req);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(text(run.body) == pattern(300000)) << run.body.size() << " bytes";
    ASSERT_FALSE(run.progress.empty());
    EXPECT_FALSE(run.progressAfterFinish);
    EXPECT_FALSE(run.offGuiThread);
    // Every fraction must lie within 0 to 1 and never decrease; the last must be exactly 1.
    for (size_t i = 0; i < run.progress.size(); ++i) {
        EXPECT_GE(run.progress[i], 0.0f);
        EXPECT_LE(run.progress[i], 1.0f);
        if (i) {
            EXPECT_GE(run.progress[i], run.progress[i - 1]);
        }
    }
    EXPECT_FLOAT_EQ(run.progress.back(), 1.0f);
    // More than two signals means there were intermediate values, not just a start and an end.
    EXPECT_GT(run.progress.size(), 2u);
}

TEST(RequestObjects, DownloadWithoutALengthReportsNoProgress)
{
    // Without a Content-Length ("none") or with chunked encoding, the full body must still arrive,
    // but the test expects no progress signal at all.
    for (const char *length : {"none", "chunked"}) {
        SCOPED_TRACE(length);
        // The length mode is spliced into the route JSON between the two string parts.
        ASSERT_TRUE(VendorService::script(std::string(R"({"path": "/nolen", "body_size": 200000,
            "chunk_size": 20000, "chunk_delay": 0.01, "length": ")") + length + "\"}"));
        auto req = std::make_shared<Request>(get("/nolen"));
        const PoolRun run = runOnPool(std::make_shared<filedownload>(), req);
        EXPECT_TRUE(run.ok);
        EXPECT_TRUE(text(run.body) == pattern(200000)) << run.body.size() << " bytes";
        EXPECT_TRUE(run.progress.empty());
    }
}

// A default Request has no URL. The pool task must still emit completion, with false and "no url"
// printed; otherwise runOnPool would wait out its 30 s.
TEST(RequestObjects, PoolTaskWithoutAnAddressStillReportsCompletion)
{
    testing::internal::CaptureStdout();
    const PoolRun run = runOnPool(std::make_shared<filedownload>(), std::make_shared<Request>());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(printed, "no url");
}

TEST(RequestObjects, DownloadsEndPromptlyOnceTransfersAreAborted)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/slow", "delay": 30, "body": "x"})"));
    // The destructor resumes transfers when the test ends, even after an early ASSERT return, so
    // later tests do not start in the aborted state.
    struct Resume {
        ~Resume() { NetSession::resumeTransfers(); }
    } resume;
    // Transfers are aborted before the download starts; the route waits 30 s, and the 10 s wait
    // means the download must end long before the server would answer.
    NetSession::abortTransfers();
    testing::internal::CaptureStdout();
    const PoolRun run = runOnPool(std::make_shared<filedownload>(),
                                  std::make_shared<Request>(get("/slow")), 10000);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.ok);
    // Aborting must surface as the library's callback-abort error.
    EXPECT_EQ(printed, "req failed,network error: Operation was aborted by an application callback");
}

TEST(RequestObjectsDeathTest, EndOfSessionAbortsARunningDownloadSoTheProgramCanQuit)
{
    // The threadsafe style re-executes the test binary for the child, which suits a process that
    // already has pool threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 60 s delay keeps the transfer running far longer than the child would wait on its own.
    ASSERT_TRUE(VendorService::script(R"({"path": "/hang", "delay": 60, "body": "x"})"));
    // The child exits 0 only if the download reported failure when the session ended. It exits 10
    // if no completion arrived, 12 if the completion reported success, and 20 if the request never
    // reached the server; _Exit skips later cleanup, so only the session's scope end can stop the
    // transfer.
    EXPECT_EXIT(
        {
            auto finished = std::make_shared<std::atomic<int>>(0);
            {
                NetSession session;
                auto download = std::make_shared<filedownload>();
                // Direct connection: the result is noted on the pool thread.
                QObject::connect(download.get(), &Easy_request::slot_request_finish,
                                 [finished](Easy_request *, bool ok) { *finished = ok ? 2 : 1; });
                QThreadPool::globalInstance()->start(
                    new netrunable(download, std::make_shared<Request>(get("/hang"))), 0);
                download.reset();
                // Quit only once the transfer is really under way.
                if (!QTest::qWaitFor([] { return VendorService::requests("/hang").size() == 1; }, 10000))
                    std::_Exit(20);
            } // the session ends here, as at the end of main
            std::_Exit(*finished == 1 ? 0 : 10 + finished->load());
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// A folder of downloads with a picture saved last week.
class DownloadToFile : public testing::Test
{
protected:
    // Every test starts with a downloads folder inside a fresh temporary directory, holding
    // keep.png with kOld as its content.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/downloads";
        ASSERT_TRUE(QDir().mkpath(m_folder));
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }

    // The path has a doubled separator that still names keep.png in the folder; the tests compare
    // the folder's entries against that single name.
    QString target() const { return m_folder + "//keep.png"; }

    QStringList entries() const
    {
        // Hidden entries are included so that dot-prefixed part files show up, and sorting by name
        // keeps list comparisons stable.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A missing file reads as "<missing>", which differs from every expected content, the
        // empty one included.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The content that must survive every failed download.
    const QByteArray kOld{"the picture saved last week"};
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

// While a body arrives it is on the disk, beside the target, and nowhere in
// memory; the target is replaced once the transfer is whole.
TEST_F(DownloadToFile, TheBodyGoesToDiskAsItArrives)
{
    // 2000 bytes in two 1000-byte chunks with a 2 s pause between them, which leaves time to see
    // the half-written file.
    ASSERT_TRUE(VendorService::script(R"({"path": "/two-parts", "body_size": 2000, "chunk_size": 1000, "chunk_delay": 2})"));
    auto download = std::make_shared<filedownload>();
    download->setTargetFile(target());
    auto run = std::make_shared<PoolRun>();
    QObject receiver;
    QObject::connect(download.get(), &Easy_request::slot_request_finish, &receiver,
                     [run](Easy_request *request, bool ok) {
                         run->finished = true;
                         run->ok = ok;
                         run->body = request->m_response;
                     });
    // Started directly rather than through runOnPool, so the folder can be inspected while the
    // transfer is still running.
    QThreadPool::globalInstance()->start(new netrunable(download, std::make_shared<Request>(get("/two-parts"))), 0);

    // The first half, in a hidden file of its own while the server pauses.
    QString part;
    // Looks for a hidden entry of exactly 1000 bytes. It also stops once the transfer is finished,
    // so a transfer that is too fast fails the next assert instead of waiting out 20 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &name : entries())
                if (name.startsWith('.') && QFile(m_folder + "/" + name).size() == 1000)
                    part = name;
            return !part.isEmpty() || run->finished;
        },
        20000));
    ASSERT_FALSE(part.isEmpty()) << "no part file while the transfer ran";
    // The part file holds the first half, while the target still has last week's content.
    EXPECT_EQ(contents(m_folder + "/" + part), QByteArray::fromStdString(pattern(1000)));
    EXPECT_EQ(contents(target()), kOld);

    ASSERT_TRUE(QTest::qWaitFor([&] { return run->finished; }, 20000));
    EXPECT_TRUE(run->ok);
    // A body written to a target file must leave m_response empty, replace the target with all
    // 2000 bytes, leave no part file behind, and report no write failure.
    EXPECT_TRUE(run->body.empty()) << "the body stays out of memory";
    EXPECT_EQ(contents(target()), QByteArray::fromStdString(pattern(2000)));
    EXPECT_EQ(entries(), QStringList{"keep.png"});
    EXPECT_FALSE(download->fileWriteFailed());
}

// Whatever ends a download early, the target stays as it was and nothing
// partial is left beside it; a file that could not be written says so.
TEST_F(DownloadToFile, AFailedDownloadLeavesTheTargetAndNoPieces)
{
    // Every route ends badly: error status, redirect, cut, endless with or without chunks, a
    // declared length of 300001 against a limit of 300000, and a 300000-byte picture for the cases
    // where the file side fails.
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/missing", "status": 404, "body_size": 3000},
        {"path": "/moved", "status": 302, "body": "elsewhere", "headers": {"Location": "/x"}},
        {"path": "/cut", "body_size": 5000, "cut_after": 1200},
        {"path": "/endless", "endless": true, "chunk_size": 65536},
        {"path": "/endless-chunked", "endless": true, "length": "chunked", "chunk_size": 65536},
        {"path": "/declared-over", "body": "x", "length": "none", "headers": {"Content-Length": "300001"}},
        {"path": "/picture", "body_size": 300000}
    ])"));
    // A directory named folder.png, used as a target that cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(m_folder + "/folder.png"));
    struct Case {
        const char *name;
        const char *path;
        QString target;
        bool writeFailed;
        // A factory, so each case can build its limit just before its transfer and drop it just
        // after.
        std::function<std::unique_ptr<FileSizeLimit>()> limit; // while the transfer runs
    };
    // Returns a null pointer, so no size limit is imposed.
    const auto none = [] { return std::unique_ptr<FileSizeLimit>(); };
    const Case cases[] = {
        {"error page", "/missing", target(), false, none},
        {"redirect", "/moved", target(), false, none},
        {"cut transfer", "/cut", target(), false, none},
        {"endless reply", "/endless", target(), false, none},
        {"endless chunked reply", "/endless-chunked", target(), false, none},
        {"declared beyond the limit", "/declared-over", target(), false, none},
        {"no folder", "/picture", m_dir.path() + "/gone//keep.png", true, none},
        {"a folder at the target", "/picture", m_folder + "//folder.png", true, none},
        {"the disk fills up", "/picture", target(), true, [] { return std::make_unique<FileSizeLimit>(100000); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A snapshot of the folder, which must be identical after the failure.
        const QStringList before = entries();
        filedownload download;
        download.setTargetFile(c.target);
        // 300000 stops the endless replies and refuses the declared 300001, one byte over.
        download.setBodyLimit(300000);
        Request req = get(c.path);
        Outcome out;
        {
            // The limit lives only within this block, so it covers this transfer alone.
            const auto limit = c.limit();
            out = perform(download, req);
        }
        EXPECT_FALSE(out.ok);
        // Only the three file-system cases count as write failures; the printed output is shown
        // when this check fails.
        EXPECT_EQ(download.fileWriteFailed(), c.writeFailed) << out.printed;
        EXPECT_EQ(download.fileError().isEmpty(), !c.writeFailed);
        EXPECT_TRUE(download.m_response.empty());
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(contents(target()), kOld);
        // The folder.png directory must stay empty, so no piece was dropped inside it.
        EXPECT_TRUE(QDir(m_folder + "/folder.png").isEmpty());
    }
    // A download into a missing folder must not create that folder.
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/gone"));
}

TEST_F(DownloadToFile, AnEmptyBodyIsAnEmptyFile)
{
    // An empty body still counts as success and must replace the old picture with an empty file,
    // leaving no part file behind.
    ASSERT_TRUE(VendorService::script(R"({"path": "/empty", "body": ""})"));
    filedownload download;
    download.setTargetFile(target());
    Request req = get("/empty");
    EXPECT_TRUE(perform(download, req).ok);
    EXPECT_EQ(contents(target()), QByteArray());
    EXPECT_EQ(entries(), QStringList{"keep.png"});
}
