// HttpGetText against the loopback vendor service.
#include "setup/common/setuphelpers.h"

#include "service/vendorservice.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <chrono>
#include <future>
#include <utility>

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

TEST(HttpGetText, AStalledServerIsGivenUpAtTheTimeLimit)
{
    // The limit lowered to 1 s; each server stalls far longer, so an answer
    // that arrives at all means the limit did not hold.
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/stall", "delay": 20, "body": "late"},
        {"path": "/stall-mid-body", "body": "early part, then late", "chunk_size": 5, "chunk_delay": 10}
    ])"));
    HttpGetLimits limits;
    limits.totalTimeoutMs = 1000;
    for (const char *path : {"/stall", "/stall-mid-body"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(HttpGetText(serviceUrl(path), 80, limits), QString()) << "never the part that arrived";
    }
}

TEST(HttpGetText, TheDefaultLimitWaitsThirtySecondsForAWholeAnswerAndNoLonger)
{
    // A server that answers after 12 s is waited for (longer than the
    // connection limit of 10 s); one that stalls far longer is given up at
    // 30 s. Both run at once to keep the test short.
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/slow", "delay": 12, "body": "worth the wait"},
        {"path": "/stall", "delay": 60, "body": "too late"}
    ])"));
    using Clock = std::chrono::steady_clock;
    const auto timed = [](const QString &url) {
        const auto start = Clock::now();
        const QString text = HttpGetText(url, 80);
        return std::make_pair(text, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    };
    auto slow = std::async(std::launch::async, timed, serviceUrl("/slow"));
    auto stall = std::async(std::launch::async, timed, serviceUrl("/stall"));
    const auto [slowText, slowTime] = slow.get();
    const auto [stallText, stallTime] = stall.get();
    EXPECT_EQ(slowText, QStringLiteral("worth the wait"));
    EXPECT_GE(slowTime.count(), 12000);
    EXPECT_EQ(stallText, QString());
    EXPECT_GE(stallTime.count(), 30000) << "given up before the thirty seconds";
    EXPECT_LT(stallTime.count(), 34000) << "kept waiting after the thirty seconds";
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
