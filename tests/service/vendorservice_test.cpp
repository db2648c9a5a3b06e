// The test runner's per-test-case service, seen from a test program: it runs on
// loopback, is exported before the process starts, and starts empty each case.
#include "service/vendorservice.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace {

// A bare GET with libcurl; returns the status, or 0 when nothing answered.
long get(const std::string &url, std::string *body = nullptr)
{
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    std::string received;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION,
                     +[](char *d, size_t s, size_t n, void *u) {
                         static_cast<std::string *>(u)->append(d, s * n);
                         return s * n;
                     });
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return 0;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (body)
        *body = received;
    return status;
}

// Both cases check that the service starts with an empty log and no routes,
// whichever runs first: a service shared between cases would fail one of them.
void expectFreshServiceThenUseIt(const char *path)
{
    EXPECT_EQ(VendorService::requests().size(), 0u);
    EXPECT_EQ(get(VendorService::url(path)), 404);
    ASSERT_TRUE(VendorService::script(std::string(R"({"path": ")") + path + R"(", "body": "ok"})"));
    std::string body;
    EXPECT_EQ(get(VendorService::url(path), &body), 200);
    EXPECT_EQ(body, "ok");
}

} // namespace

TEST(VendorServiceRunner, OriginIsLoopbackAndExportedBeforeStart)
{
    const std::string origin = VendorService::origin();
    ASSERT_EQ(origin.rfind("http://127.0.0.1:", 0), 0u) << origin;
    EXPECT_STREQ(std::getenv("ZEFA_SERVICE_ORIGIN"), origin.c_str());
    EXPECT_EQ(std::string(std::getenv("ZEFA_SERVICE_CONTROL")), origin + "/_control");
}

TEST(VendorServiceRunner, FirstCaseGetsAFreshService)
{
    expectFreshServiceThenUseIt("/first");
}

TEST(VendorServiceRunner, SecondCaseGetsAFreshService)
{
    expectFreshServiceThenUseIt("/second");
}

TEST(VendorServiceRunner, LogHelpersReadPathQueryHeadersAndBody)
{
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    curl_slist *headers = curl_slist_append(nullptr, "X-Probe: 42");
    static const char body[] = {'a', '\0', 'b'};
    const std::string url = VendorService::url("/probe?k=v");
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, 3L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION,
                     +[](char *, size_t s, size_t n, void *) { return s * n; });
    ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
    curl_slist_free_all(headers);

    const Json::Value log = VendorService::requests("/probe");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "POST");
    EXPECT_EQ(log[0]["query"].asString(), "k=v");
    EXPECT_EQ(VendorService::header(log[0], "x-probe"), "42");
    bool found = true;
    EXPECT_EQ(VendorService::header(log[0], "Cookie", &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(VendorService::body(log[0]), std::string(body, 3));

    ASSERT_TRUE(VendorService::clearLog());
    EXPECT_EQ(VendorService::requests().size(), 0u);
}

TEST(VendorServiceRunner, StartUpScriptsComeFromTheTestsEnvironment)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/startup-probe", "body": "override"})"));
    std::string body;
    EXPECT_EQ(get(VendorService::url("/startup-probe"), &body), 200);
    EXPECT_EQ(body, "override");
    ASSERT_TRUE(VendorService::reset());
    EXPECT_EQ(get(VendorService::url("/startup-probe"), &body), 200);
    EXPECT_EQ(body, "from the start-up script");
}
