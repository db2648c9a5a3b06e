// The signed client-init report against the loopback vendor service, which
// runs with the same salt (ZEFA_REPORT_SALT, set for this test program).
#include "setup/common/clientinitreport.h"
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/common/setuphelpers.h"

#include "service/vendorservice.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char kSalt[] = "test-salt-17chars";

// The signature computed here, apart from the code under test.
QString expectedSign(const QString &version, const QString &mac, const QString &sessionid, const QString &event)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((version + mac + sessionid + event + kSalt).toUtf8(), QCryptographicHash::Md5)
            .toHex());
}

// The raw query of the only report the service saw on `path`, and its
// percent-decoded values in order.
struct SeenReport
{
    std::string query;
    QList<QPair<QString, QString>> items;
    Json::Value serviceCheck;
};

SeenReport onlyReport(const std::string &path)
{
    SeenReport seen;
    const Json::Value log = VendorService::requests(path);
    EXPECT_EQ(log.size(), 1u);
    if (log.size() != 1)
        return seen;
    seen.query = log[0]["query"].asString();
    seen.items = QUrlQuery(QString::fromStdString(seen.query)).queryItems(QUrl::FullyDecoded);
    seen.serviceCheck = log[0]["report"];
    return seen;
}

TEST(ClientInitReport, TheUpdatersReportCarriesTheInstalledVersionAndASignature)
{
    ASSERT_EQ(qgetenv("ZEFA_REPORT_SALT"), QByteArray(kSalt));
    CRegistryHelper().WriteString(kUninstallKeyPath, "DisplayVersion", "2.3.1");
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/api/client/init", "body_json": {"code": 200, "data": {"version": {"newversion": "2.3.2"}}}})"));

    const QString reply = update::ReportClientInit("update");

    EXPECT_EQ(reply, QStringLiteral("{\"code\": 200, \"data\": {\"version\": {\"newversion\": \"2.3.2\"}}}"));
    const SeenReport seen = onlyReport("/api/client/init");
    ASSERT_EQ(seen.items.size(), 5);
    const QString mac = GetMacAddress();
    const QString sessionid = seen.items[2].second;
    const std::string expected = "version=2.3.1&mac=" + mac.toStdString() + "&sessionid=" +
                                 sessionid.toStdString() + "&curevent=update&sign=" +
                                 expectedSign("2.3.1", mac, sessionid, "update").toStdString();
    EXPECT_EQ(seen.query, expected) << "keys in order, ordinary values byte for byte";
    bool ok = false;
    const qint64 seconds = sessionid.toLongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(double(seconds), double(qint32(quint32(QDateTime::currentSecsSinceEpoch()))), 60.0);
    EXPECT_TRUE(seen.serviceCheck["sign_ok"].asBool()) << "the service agrees";
}

TEST(ClientInitReport, TheInstallersReportCarriesItsOwnVersionAndDropsTheAnswer)
{
    CRegistryHelper().WriteString(kUninstallKeyPath, "DisplayVersion", "9.9.9");
    installation::ReportClientInit("install");
    const SeenReport seen = onlyReport("/api/rav/init");
    ASSERT_EQ(seen.items.size(), 5);
    EXPECT_EQ(seen.items[0], qMakePair(QStringLiteral("version"), QStringLiteral("2.3.2")));
    EXPECT_EQ(seen.items[3], qMakePair(QStringLiteral("curevent"), QStringLiteral("install")));
    EXPECT_EQ(seen.items[4].second,
              expectedSign("2.3.2", seen.items[1].second, seen.items[2].second, "install"));
    EXPECT_TRUE(seen.serviceCheck["sign_ok"].asBool());
    EXPECT_TRUE(VendorService::requests("/api/client/init").empty());
}

TEST(ClientInitReport, ValuesArePercentEncodedAndSignedRaw)
{
    const QString version = QStringLiteral("2.3 beta&x=1+中");
    CRegistryHelper().WriteString(kUninstallKeyPath, "DisplayVersion", version);
    update::ReportClientInit("update");
    const SeenReport seen = onlyReport("/api/client/init");
    ASSERT_EQ(seen.items.size(), 5);
    EXPECT_EQ(seen.query.rfind("version=2.3%20beta%26x%3D1%2B%E4%B8%AD&mac=", 0), 0u) << seen.query;
    EXPECT_EQ(seen.items[0].second, version);
    EXPECT_EQ(seen.items[4].second, expectedSign(version, seen.items[1].second, seen.items[2].second, "update"));
    EXPECT_TRUE(seen.serviceCheck["sign_ok"].asBool());
    EXPECT_EQ(seen.serviceCheck["fields"]["version"].asString(), version.toStdString());
}

TEST(ClientInitReport, WithoutAnInstalledVersionTheReportIsStillSignedAndSent)
{
    const QString reply = update::ReportClientInit("update");
    EXPECT_EQ(reply, QStringLiteral("{\"code\": -7}")) << "the service's own answer to a report";
    const SeenReport seen = onlyReport("/api/client/init");
    ASSERT_EQ(seen.items.size(), 5);
    EXPECT_EQ(seen.items[0].second, QString());
    EXPECT_TRUE(seen.serviceCheck["sign_ok"].asBool());
}

TEST(ClientInitReport, AnUnreachableServiceGivesAnEmptyReply)
{
    const QByteArray before = qgetenv("ZEFA_SERVICE_ORIGIN");
    qputenv("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:1");
    EXPECT_EQ(update::ReportClientInit("update"), QString());
    installation::ReportClientInit("install"); // returns all the same
    qputenv("ZEFA_SERVICE_ORIGIN", before);
}

TEST(SignRequest, IsTheLowerCaseMd5OfTheValuesAndTheSalt)
{
    const struct { const char *version, *mac, *sessionid, *event; } rows[] = {
        {"2.3.2", "0A1B2C3D4E5F", "1700000000", "install"},
        {"", "", "-5", "update"},
        {"2.3.10", "", "0", "update"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.version);
        const QString sign = SignRequest(row.version, row.mac, row.sessionid, row.event);
        EXPECT_EQ(sign, expectedSign(row.version, row.mac, row.sessionid, row.event));
        EXPECT_EQ(sign, sign.toLower());
        EXPECT_EQ(sign.size(), 32);
    }
    EXPECT_NE(SignRequest("2.3.2", "", "1", "update"), SignRequest("2.3.2", "", "2", "update"));
}

} // namespace
