// HttpGetText against the loopback vendor service.
#include "setup/common/setuphelpers.h"
#include "setup/common/setuptransfer.h"

#include "service/vendorservice.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

QString serviceUrl(const std::string &pathAndQuery)
{
    return QString::fromStdString(VendorService::url(pathAndQuery));
}

int servicePort()
{
    return QUrl(QString::fromStdString(VendorService::origin())).port();
}

TEST(HttpGetText, ReturnsTheBodyOfA200AndAsksForTheExactPathAndQuery)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/api/x", "body": "{\"code\": 200}"})"));
    EXPECT_EQ(HttpGetText(serviceUrl("/api/x?y=1&z=a%20b"), 80), QStringLiteral("{\"code\": 200}"));
    const Json::Value log = VendorService::requests("/api/x");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "GET");
    EXPECT_EQ(log[0]["query"].asString(), "y=1&z=a%20b");
}

TEST(HttpGetText, FailuresGiveEmptyText)
{
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/missing", "status": 404, "body": "not here, but a body"},
        {"path": "/error", "status": 500, "body": "busy"},
        {"path": "/cut", "body_size": 20000, "cut_after": 7000, "chunk_size": 1000},
        {"path": "/cut-chunked", "body_size": 20000, "cut_after": 7000, "length": "chunked"},
        {"path": "/loop", "status": 302, "headers": {"Location": "/loop"}},
        {"path": "/to-ftp", "status": 302, "headers": {"Location": "ftp://127.0.0.1/x"}}
    ])"));
    const struct { const char *name; QString url; } rows[] = {
        {"404 with a body", serviceUrl("/missing")},
        {"500", serviceUrl("/error")},
        {"cut body", serviceUrl("/cut")},
        {"cut chunked body", serviceUrl("/cut-chunked")},
        {"endless redirects", serviceUrl("/loop")},
        {"redirect to another scheme", serviceUrl("/to-ftp")},
        {"nothing listening", QStringLiteral("http://127.0.0.1:1/x")},
        {"not http", QStringLiteral("ftp://127.0.0.1/x")},
        {"a file", QStringLiteral("file:///etc/hostname")},
        {"no scheme", QStringLiteral("127.0.0.1/x")},
        {"empty", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HttpGetText(row.url, 80), QString());
    }
}

TEST(HttpGetText, HttpsNeedsACertificateOfATrustedAuthorityForThisHost)
{
    // Every server answers 200: only the certificate checks can refuse. The
    // callers pass port 80 with their https address: an https URL keeps its
    // own port (443 when it names none).
    ASSERT_TRUE(VendorService::script(R"({"path": "/api/client/init", "body": "{\"code\": 200}"})"));
    const struct {
        const char *name;
        std::string origin;
        bool ok;
    } cases[] = {
        {"certificate of the trusted authority for this host", VendorService::tlsOrigin(), true},
        {"certificate of the trusted authority for another host", VendorService::tlsOtherHostOrigin(), false},
        {"self-signed certificate", VendorService::tlsSelfSignedOrigin(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.origin.empty());
        EXPECT_EQ(HttpGetText(QString::fromStdString(c.origin) + "/api/client/init?version=2.3.2", 80),
                  c.ok ? QStringLiteral("{\"code\": 200}") : QString());
    }
    const Json::Value log = VendorService::requests("/api/client/init");
    ASSERT_EQ(log.size(), 1u) << "a refused connection got as far as a request";
    EXPECT_EQ(log[0]["query"].asString(), "version=2.3.2");

    // The test authority is trusted only because the test names it.
    const QByteArray caFile = qgetenv("ZEFA_TLS_CA_FILE");
    ASSERT_FALSE(caFile.isEmpty());
    qunsetenv("ZEFA_TLS_CA_FILE");
    const QString withoutAuthority = HttpGetText(QString::fromStdString(VendorService::tlsOrigin()) + "/api/client/init", 80);
    qputenv("ZEFA_TLS_CA_FILE", caFile);
    EXPECT_EQ(withoutAuthority, QString());
}

TEST(HttpGetText, TextSplitAcrossChunksIsDecodedWhole)
{
    // Every byte in a packet of its own: each Chinese character straddles reads.
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/text", "body": "无需更新，当前已是最新版本", "chunk_size": 1, "length": "chunked"})"));
    EXPECT_EQ(HttpGetText(serviceUrl("/text"), 80), QStringLiteral("无需更新，当前已是最新版本"));
}

TEST(HttpGetText, ALongBodyArrivesWholeInOrder)
{
    QString body;
    for (int i = 0; i < 20000; ++i)
        body += QString::number(i) + ',';
    Json::Value route;
    route["path"] = "/long";
    route["body"] = body.toStdString();
    route["chunk_size"] = 1500;
    ASSERT_TRUE(VendorService::script(route));
    EXPECT_EQ(HttpGetText(serviceUrl("/long"), 80), body);
}

TEST(HttpGetText, ThePortArgumentFillsInOnlyForAnHttpUrlWithoutOne)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/", "body": "root"})"));
    const int port = servicePort();
    // No port in the URL: the argument applies.
    EXPECT_EQ(HttpGetText(QStringLiteral("http://127.0.0.1/"), port), QStringLiteral("root"));
    // The URL's own port wins over the argument.
    EXPECT_EQ(HttpGetText(serviceUrl("/"), 1), QStringLiteral("root"));
    // No path at all asks for "/".
    EXPECT_EQ(HttpGetText(QStringLiteral("http://127.0.0.1"), port), QStringLiteral("root"));
    const Json::Value log = VendorService::requests("/");
    EXPECT_EQ(log.size(), 3u);
}

// The callers pass port 80 with every address, their https ones included: it
// fills in only for http, so an https address keeps 443 (no test service
// listens there, so this is read off the parsed address).
TEST(HttpGetText, ThePortArgumentNeverChangesAnHttpsAddress)
{
    struct Case {
        const char *url;
        int port;
        const char *expected; // the port the address ends up with; nullptr: none
    };
    const Case cases[] = {
        {"https://zefa.example.com/api/client/init", 80, nullptr},
        {"HTTPS://zefa.example.com/", 80, nullptr},
        {"https://zefa.example.com:8443/", 80, "8443"},
        {"http://zefa.example.com/api/client/init", 80, "80"},
        {"HTTP://zefa.example.com/", 8080, "8080"},
        {"http://zefa.example.com:81/", 80, "81"},
        {"http://zefa.example.com/", 0, nullptr},
        {"http://zefa.example.com/", 65536, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " with " << c.port);
        const CurlUrl parsed = ParseHttpUrl(QString::fromLatin1(c.url), c.port);
        ASSERT_TRUE(parsed);
        char *port = nullptr;
        const bool hasPort = curl_url_get(parsed.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK;
        const std::string seen = hasPort ? port : "";
        curl_free(port);
        EXPECT_EQ(hasPort, c.expected != nullptr) << seen;
        if (c.expected) {
            EXPECT_EQ(seen, c.expected);
        }
    }
    for (const char *refused : {"ftp://zefa.example.com/", "file:///etc/passwd", "no address"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(ParseHttpUrl(QString::fromLatin1(refused), 80));
    }
}

TEST(HttpGetText, WaitsTenSecondsForAConnectionAndThirtyForAWholeAnswer)
{
    const HttpGetLimits defaults;
    EXPECT_EQ(defaults.connectTimeoutMs, 10000);
    EXPECT_EQ(defaults.totalTimeoutMs, 30000);
    EXPECT_EQ(defaults.maxRedirects, 5);
}

// The limits shortened: an answer well within the whole-transfer limit
// arrives, even one that takes longer than the connection limit; a server
// that stalls far beyond it, before or in the middle of its body, is given up
// (an answer that arrives at all means the limit did not hold; the stalls end
// well before the default limits, so limits left at those are seen too).
TEST(HttpGetText, AnAnswerWithinTheTimeLimitArrivesAndAStalledOneIsGivenUp)
{
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/late", "delay": 1.5, "body": "worth the wait"},
        {"path": "/stall", "delay": 8, "body": "late"},
        {"path": "/stall-mid-body", "body": "early part, then late", "chunk_size": 5, "chunk_delay": 8}
    ])"));
    struct Case {
        const char *path;
        int connectMs;
        int totalMs;
        QString text;
    };
    const Case cases[] = {
        {"/late", 500, 6000, QStringLiteral("worth the wait")},
        {"/stall", 10000, 1000, QString()},
        {"/stall-mid-body", 10000, 1000, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        HttpGetLimits limits;
        limits.connectTimeoutMs = c.connectMs;
        limits.totalTimeoutMs = c.totalMs;
        EXPECT_EQ(HttpGetText(serviceUrl(c.path), 80, limits), c.text);
    }
}

TEST(HttpGetText, RedirectsAreFollowedUpToTheLimit)
{
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/r1", "status": 301, "headers": {"Location": "/r2"}},
        {"path": "/r2", "status": 302, "headers": {"Location": "/end"}},
        {"path": "/end", "body": "arrived"}
    ])"));
    HttpGetLimits limits;
    limits.maxRedirects = 2;
    EXPECT_EQ(HttpGetText(serviceUrl("/r1"), 80, limits), QStringLiteral("arrived"));
    limits.maxRedirects = 1;
    EXPECT_EQ(HttpGetText(serviceUrl("/r1"), 80, limits), QString());
}

} // namespace
