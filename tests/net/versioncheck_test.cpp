// The start-up version check: its decision on every kind of reply, and the
// whole check against the loopback service with the message boxes answered
// through the seam (the exit path in a child process).
#include "common/constants.h"
#include "common/optionstore.h"
#include "net/versioncheck.h"
#include "service/vendorservice.h"
#include "support/messageboxscript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString kInstalled = QStringLiteral("2.3.2");

std::vector<char> bytes(const std::string &s)
{
    return std::vector<char>(s.begin(), s.end());
}

const char *name(ClientVersionVerdict v)
{
    switch (v) {
    case ClientVersionVerdict::Unchecked: return "Unchecked";
    case ClientVersionVerdict::Current: return "Current";
    case ClientVersionVerdict::UpdateDue: return "UpdateDue";
    case ClientVersionVerdict::Refused: return "Refused";
    }
    return "?";
}

std::string reply(const std::string &code, const std::string &newversion)
{
    return "{\"code\": " + code + ", \"data\": {\"version\": {\"newversion\": " + newversion + "}}}";
}

void setInstalledVersion(const QString &version)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, displayVersionKey, version));
}

void scriptReply(const std::string &body, int status = 200)
{
    Json::Value route;
    route["path"] = "/api/client/init";
    route["status"] = status;
    route["body"] = body;
    ASSERT_TRUE(VendorService::script(route));
}

} // namespace

TEST(VersionCheck, VerdictOnEveryKindOfReply)
{
    struct Case {
        const char *name;
        std::string body;
        QString installed;
        ClientVersionVerdict verdict;
        std::string printedAfterContext; // what follows "context:" and the body
    };
    const Case cases[] = {
        {"same version", reply("200", "\"2.3.2\""), kInstalled, ClientVersionVerdict::Current, "code:200"},
        {"older version offered", reply("200", "\"2.3.1\""), kInstalled, ClientVersionVerdict::UpdateDue, "code:200"},
        {"newer version offered", reply("200", "\"2.4.0\""), kInstalled, ClientVersionVerdict::UpdateDue, "code:200"},
        {"versions differ only in length", reply("200", "\"2.3.2 \""), kInstalled, ClientVersionVerdict::UpdateDue,
         "code:200"},
        {"number read as its text", reply("200", "3"), QStringLiteral("3"), ClientVersionVerdict::Current, "code:200"},
        {"boolean read as its text", reply("200", "true"), QStringLiteral("true"), ClientVersionVerdict::Current,
         "code:200"},
        {"comments are allowed", "// init\n{\"code\": 200, /* v */ \"data\": {\"version\": {\"newversion\": \"1\"}}}",
         QStringLiteral("1"), ClientVersionVerdict::Current, "code:200"},
        {"code 500", reply("500", "\"2.3.2\""), kInstalled, ClientVersionVerdict::Refused, "code:500"},
        {"code missing reads as 0", "{\"data\": {}}", kInstalled, ClientVersionVerdict::Refused, "code:0"},
        {"null reply reads as code 0", "null", kInstalled, ClientVersionVerdict::Refused, "code:0"},
        {"newversion missing, version installed", "{\"code\": 200, \"data\": {\"version\": {}}}", kInstalled,
         ClientVersionVerdict::UpdateDue, "code:200"},
        {"data missing, nothing installed", "{\"code\": 200}", QString(), ClientVersionVerdict::Current, "code:200"},
        {"plain text", "service busy", kInstalled, ClientVersionVerdict::Unchecked, ""},
        {"html page", "<!DOCTYPE html><html><body>502</body></html>", kInstalled, ClientVersionVerdict::Unchecked, ""},
        {"empty body", "", kInstalled, ClientVersionVerdict::Unchecked, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const ClientVersionVerdict verdict = decideClientVersion(bytes(c.body), c.installed);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(name(verdict), name(c.verdict));
        EXPECT_EQ(printed, "context:" + c.body + c.printedAfterContext);
    }
}

TEST(VersionCheck, MembersOfTheWrongKindAreReadingErrors)
{
    struct Case {
        const char *name;
        std::string body;
        std::string before; // printed between the body and "json paser error"
    };
    const Case cases[] = {
        {"code given as text", "{\"code\": \"200\"}", ""},
        {"array at the top level", "[200]", ""},
        {"data is not an object", "{\"code\": 200, \"data\": \"x\"}", "code:200"},
        {"newversion is an object", reply("200", "{}"), "code:200"},
        {"nesting deeper than the reader takes", std::string(1200, '[') + std::string(1200, ']'), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const ClientVersionVerdict verdict = decideClientVersion(bytes(c.body), kInstalled);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(name(verdict), name(ClientVersionVerdict::Unchecked));
        const std::string expectedStart = "context:" + c.body + c.before + "json paser error";
        EXPECT_EQ(printed.substr(0, expectedStart.size()), expectedStart);
        EXPECT_GT(printed.size(), expectedStart.size()) << "the reader's own message follows";
    }
}

TEST(VersionCheck, SameVersionStartsNormallyAfterOneBareRequest)
{
    setInstalledVersion(kInstalled);
    scriptReply(reply("200", "\"2.3.2\""));
    // No message box may appear: the strict answerer of the test main fails on any.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checkClientVersion());
    testing::internal::GetCapturedStdout();
    const Json::Value log = VendorService::requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "GET");
    EXPECT_EQ(log[0]["path"].asString(), "/api/client/init");
    EXPECT_EQ(log[0]["query"].asString(), "");
    EXPECT_EQ(log[0]["body_size"].asInt(), 0);
    bool cookie = true;
    VendorService::header(log[0], "Cookie", &cookie);
    EXPECT_FALSE(cookie);
}

TEST(VersionCheck, DifferentVersionAsksForTheUpdateHowEverTheBoxCloses)
{
    struct Case {
        const char *name;
        std::string offered;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"older offered, Yes", "\"2.3.1\"", QMessageBox::Yes},
        {"newer offered, closed with the close box", "\"9.0.0\"", MessageBoxScript::Close},
        {"newversion missing", "null", QMessageBox::Yes},
    };
    setInstalledVersion(kInstalled);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptReply(reply("200", c.offered));
        MessageBoxScript script({{QStringLiteral("更新"), QStringLiteral("你当前版本已经过久，马上要进行更新版本！"), c.answer}});
        testing::internal::CaptureStdout();
        EXPECT_TRUE(checkClientVersion());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(script.shown()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
        EXPECT_EQ(script.shown()[0].parent, nullptr);
    }
}

TEST(VersionCheck, RepliesThatAreNotJsonStartTheProgramSilently)
{
    struct Case {
        const char *name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"plain text", "maintenance", 200},
        {"error page", "<html><body><h1>500 Internal Server Error</h1></body></html>", 500},
        {"not found page", "<html><body>Not Found</body></html>", 404},
    };
    setInstalledVersion(kInstalled);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptReply(c.body, c.status);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(checkClientVersion());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "context:" + c.body);
    }
}

TEST(VersionCheckDeathTest, RefusalShowsTheMessageAndEndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setInstalledVersion(kInstalled);
    for (const std::string &body : {reply("500", "\"2.3.2\""), std::string("{}")}) {
        SCOPED_TRACE(body);
        scriptReply(body);
        EXPECT_EXIT(
            {
                // The box is answered and reported on standard error, which the
                // parent matches; returning at all is a failure.
                platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest &r) {
                    std::fprintf(stderr, "box<%s|%s|%d>\n", r.title.toUtf8().constData(),
                                 r.text.toUtf8().constData(), int(r.buttons));
                    return QMessageBox::Yes;
                });
                checkClientVersion();
                std::fprintf(stderr, "checkClientVersion returned\n");
                std::_Exit(3);
            },
            testing::ExitedWithCode(0),
            "box<失败\\|请检查网络情况，再次启动程序!\\|" + std::to_string(int(QMessageBox::Yes)) + ">");
    }
}
