// The update check as a table of store state x the service's reply, against
// the real store and the loopback vendor service.
#include "setup/updater/updatecheck.h"

#include "setup/common/setupconstants.h"

#include "platform/registrystore.h"

#include "service/vendorservice.h"
#include "support/messageboxscript.h"

#include <gtest/gtest.h>

#include <optional>

using platform::RegistryStore;
using platform::RegistryValue;

namespace {

const QString kMachineKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;

// What the store holds before and after one check; nothing: no value.
struct StoreState
{
    std::optional<QString> version;
    std::optional<quint32> showMsg;
};

void writeState(const StoreState &state)
{
    RegistryStore store;
    store.removeValue(kMachineKey, "DisplayVersion");
    store.removeValue(kMachineKey, "ShowMSG");
    if (state.version) {
        ASSERT_TRUE(store.setValue(kMachineKey, "DisplayVersion", RegistryValue::fromString(*state.version)));
    }
    if (state.showMsg) {
        ASSERT_TRUE(store.setValue(kMachineKey, "ShowMSG", RegistryValue::fromDword(*state.showMsg)));
    }
}

StoreState readState()
{
    StoreState state;
    RegistryStore store;
    if (const auto v = store.value(kMachineKey, "DisplayVersion"))
        state.version = v->text();
    if (const auto v = store.value(kMachineKey, "ShowMSG"))
        state.showMsg = v->dword();
    return state;
}

enum Box { NoBox, UpToDateBox, OutOfDateBox };

struct Row
{
    const char *name;
    StoreState before;
    const char *reply; // a route for /api/client/init; null: the service is down
    UpdateCheckOutcome outcome;
    Box box;
    StoreState after;
};

constexpr auto Idle = UpdateCheckOutcome::Idle;
constexpr auto UpToDate = UpdateCheckOutcome::UpToDate;
constexpr auto Offered = UpdateCheckOutcome::UpdateOffered;
constexpr auto First = UpdateCheckOutcome::FirstVersionRecorded;

// The boxes' texts as the user reads them, spelt out here so that a changed
// constant cannot pass unseen.
const QString kCaption = QStringLiteral("Morvik提示");
const QString kUpToDateText = QStringLiteral("无需更新，当前已是最新版本");
const QString kOutOfDateText = QStringLiteral("当前版本已过期，马上更新最新版本");

const QString v239 = QStringLiteral("2.3.9");
const QString v100 = QStringLiteral("1.0.0");

std::string route(const char *reply)
{
    return std::string(R"({"path": "/api/client/init", )") + reply + "}";
}

TEST(UpdateCheck, StoreStateTimesReply)
{
    const char *offer2310 = R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.10", "downloadurl": "http://x/p.7z"}}})";
    const Row rows[] = {
        // No installed version: "1.0.0" is recorded, the service is not asked.
        {"no installed version", {{}, {}}, offer2310, First, NoBox, {v100, {}}},
        {"empty installed version", {QString(""), 1u}, offer2310, First, NoBox, {v100, 1u}},

        // Nothing to update: a box only while ShowMSG is 1, then ShowMSG is 0.
        {"-101, ShowMSG absent", {v239, {}}, R"("body_json": {"code": -101})", UpToDate, NoBox, {v239, 0u}},
        {"-101, ShowMSG 1", {v239, 1u}, R"("body_json": {"code": -101})", UpToDate, UpToDateBox, {v239, 0u}},
        {"-2, ShowMSG 0", {v239, 0u}, R"("body_json": {"code": -2})", UpToDate, NoBox, {v239, 0u}},
        {"-2, ShowMSG 1", {v239, 1u}, R"("body_json": {"code": -2})", UpToDate, UpToDateBox, {v239, 0u}},
        {"-7, ShowMSG absent", {v239, {}}, R"("body_json": {"code": -7})", UpToDate, NoBox, {v239, 0u}},
        {"-7, ShowMSG 1", {v239, 1u}, R"("body_json": {"code": -7})", UpToDate, UpToDateBox, {v239, 0u}},
        {"-7, ShowMSG 2", {v239, 2u}, R"("body_json": {"code": -7})", UpToDate, NoBox, {v239, 0u}},

        // 200: the versions compared as whole texts.
        {"200, same version, ShowMSG 0", {v239, 0u},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.9"}}})", UpToDate, UpToDateBox, {v239, 0u}},
        {"200, same version, ShowMSG absent", {v239, {}},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.9"}}})", UpToDate, UpToDateBox, {v239, {}}},
        {"200.0 reads as 200", {v239, {}},
         R"("body": "{\"code\": 200.0, \"data\": {\"version\": {\"newversion\": \"2.3.9\"}}}")", UpToDate, UpToDateBox, {v239, {}}},
        {"200, higher version", {v239, 1u}, offer2310, Offered, OutOfDateBox, {v239, 1u}},
        {"200, lower version", {v239, {}},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.8"}}})", Offered, OutOfDateBox, {v239, {}}},
        {"200, trailing blank", {v239, {}},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.9 "}}})", Offered, OutOfDateBox, {v239, {}}},
        {"200, other letter case", {QString("2.3.9-beta"), {}},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": "2.3.9-BETA"}}})", Offered, OutOfDateBox, {QString("2.3.9-beta"), {}}},
        {"200 without data", {v239, {}}, R"("body_json": {"code": 200})", Offered, OutOfDateBox, {v239, {}}},
        {"200, data an array", {v239, {}}, R"("body_json": {"code": 200, "data": [1]})", Offered, OutOfDateBox, {v239, {}}},
        {"200, version a text", {v239, {}}, R"("body_json": {"code": 200, "data": {"version": "2.3.9"}})", Offered, OutOfDateBox, {v239, {}}},
        {"200, newversion a number", {QString("2"), {}},
         R"("body_json": {"code": 200, "data": {"version": {"newversion": 2}}})", Offered, OutOfDateBox, {QString("2"), {}}},

        // Anything else: the window stays idle and nothing is written.
        {"500", {v239, 1u}, R"("body_json": {"code": 500})", Idle, NoBox, {v239, 1u}},
        {"no code", {v239, 1u}, R"("body_json": {"data": {"version": {"newversion": "2.3.10"}}})", Idle, NoBox, {v239, 1u}},
        {"code as text", {v239, 1u}, R"("body_json": {"code": "-7"})", Idle, NoBox, {v239, 1u}},
        {"code 200 as text", {v239, {}}, R"("body_json": {"code": "200", "data": {"version": {"newversion": "2.3.10"}}})", Idle, NoBox, {v239, {}}},
        {"code with a fraction", {v239, 1u}, R"("body": "{\"code\": -7.5}")", Idle, NoBox, {v239, 1u}},
        {"code beyond int", {v239, 1u}, R"("body": "{\"code\": 4294967096}")", Idle, NoBox, {v239, 1u}},
        {"code true", {v239, 1u}, R"("body_json": {"code": true})", Idle, NoBox, {v239, 1u}},
        {"code an object", {v239, 1u}, R"("body_json": {"code": {"value": 200}})", Idle, NoBox, {v239, 1u}},
        {"an array", {v239, 1u}, R"("body_json": [{"code": -7}])", Idle, NoBox, {v239, 1u}},
        {"a bare number", {v239, 1u}, R"("body": "200")", Idle, NoBox, {v239, 1u}},
        {"null", {v239, 1u}, R"("body": "null")", Idle, NoBox, {v239, 1u}},
        {"HTML", {v239, 1u}, R"("body": "<html><body>502 Bad Gateway</body></html>")", Idle, NoBox, {v239, 1u}},
        {"empty body", {v239, 1u}, R"("body": "")", Idle, NoBox, {v239, 1u}},
        {"cut JSON", {v239, 1u}, R"("body": "{\"code\": -7")", Idle, NoBox, {v239, 1u}},
        {"404 with a JSON body", {v239, 1u}, R"("status": 404, "body_json": {"code": -7})", Idle, NoBox, {v239, 1u}},
        {"service down", {v239, 1u}, nullptr, Idle, NoBox, {v239, 1u}},
    };
    const QByteArray origin = qgetenv("ZEFA_SERVICE_ORIGIN");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeState(row.before);
        VendorService::clearLog();
        if (row.reply) {
            ASSERT_TRUE(VendorService::script(route(row.reply)));
            qputenv("ZEFA_SERVICE_ORIGIN", origin);
        } else {
            qputenv("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:1");
        }

        std::vector<MessageBoxScript::Step> boxes;
        if (row.box == UpToDateBox)
            boxes.push_back({kCaption, kUpToDateText, QMessageBox::Ok});
        if (row.box == OutOfDateBox)
            boxes.push_back({kCaption, kOutOfDateText, QMessageBox::Ok});
        UpdateCheckResult result;
        {
            MessageBoxScript script(boxes);
            result = RunUpdateCheck();
            for (const auto &shown : script.shown())
                EXPECT_EQ(shown.parent, nullptr) << "boxes have no owner";
        }
        qputenv("ZEFA_SERVICE_ORIGIN", origin);

        EXPECT_EQ(result.outcome, row.outcome);
        const StoreState after = readState();
        EXPECT_EQ(after.version, row.after.version);
        EXPECT_EQ(after.showMsg, row.after.showMsg);

        const Json::Value log = VendorService::requests("/api/client/init");
        if (row.outcome == First) {
            EXPECT_EQ(log.size(), 0u) << "no report without an installed version";
        } else if (row.reply) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0]["report"]["fields"]["version"].asString(), row.before.version->toStdString());
            EXPECT_EQ(log[0]["report"]["fields"]["curevent"].asString(), "update");
        }
    }
}

TEST(UpdateCheck, AnOfferKeepsTheReplyForTheDownload)
{
    writeState({v239, {}});
    ASSERT_TRUE(VendorService::script(route(
        R"("body_json": {"code": 200, "data": {"version": {"newversion": "版本2.4", "downloadurl": "http://127.0.0.1/更新.7z"}}})")));
    MessageBoxScript script({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    const UpdateCheckResult result = RunUpdateCheck();
    ASSERT_EQ(result.outcome, UpdateCheckOutcome::UpdateOffered);
    EXPECT_EQ(result.installed, v239);
    EXPECT_EQ(result.reply["data"]["version"]["newversion"].asString(), "版本2.4");
    EXPECT_EQ(result.reply["data"]["version"]["downloadurl"].asString(), "http://127.0.0.1/更新.7z");
}

} // namespace
