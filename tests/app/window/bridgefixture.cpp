#include "bridgefixture.h"

#include "app/window/scriptstring.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "service/vendorservice.h"

#include <QDir>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

QVariant runScript(QWebEngineView *view, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    view->page()->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
    EXPECT_TRUE(waitUntil([&] { return result->first; }, 15000)) << "no result of " << script.toStdString();
    return result->second;
}

bool waitForScript(QWebEngineView *view, const QString &script, int timeoutMs)
{
    // The state outlives this call: a run still under way when the time is
    // up reports into it later.
    struct State {
        bool running = false;
        bool holds = false;
    };
    auto state = std::make_shared<State>();
    return waitUntil(
        [&] {
            if (!state->holds && !state->running) {
                state->running = true;
                view->page()->runJavaScript(script, [state](const QVariant &value) {
                    state->running = false;
                    state->holds = state->holds || value.toBool();
                });
            }
            return state->holds;
        },
        timeoutMs);
}

QJsonArray pageFunctionCalls()
{
    QJsonArray calls;
    for (const Json::Value &entry : VendorService::requests("/api/client/page-call"))
        calls.append(QJsonDocument::fromJson(QByteArray::fromStdString(VendorService::body(entry))).object());
    return calls;
}

void BridgeTest::SetUp()
{
    ASSERT_TRUE(QDir().mkpath(downloadFolder()));
    ASSERT_TRUE(QDir().mkpath(installFolder()));
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, downloadFolder()));
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, installFolder()));
    WindowTest::SetUp();
    ASSERT_TRUE(waitForPages());
    // Each page reports the user once its channel is up: nobody, so far.
    ASSERT_TRUE(waitUntil([this] { return probe->loginBtn->isVisible(); }, 30000));
    for (QWebEngineView *view : {gallery(), home()})
        ASSERT_TRUE(waitForScript(view, "document.readyState === 'complete'"));
}

void BridgeTest::callFromPage(QWebEngineView *view, const QString &slot, const QStringList &args)
{
    QString script = QStringLiteral("ZefaSite.call('%1'").arg(scriptStringContent(slot));
    for (const QString &arg : args)
        script += QStringLiteral(", '%1'").arg(scriptStringContent(arg));
    script += QStringLiteral(")");
    ASSERT_TRUE(runScript(view, script).toBool()) << "the page is not inside the program";
}

bool BridgeTest::reloadedBy(const std::function<void()> &trigger)
{
    QSignalSpy galleryLoaded(gallery(), &QWebEngineView::loadFinished);
    QSignalSpy homeLoaded(home(), &QWebEngineView::loadFinished);
    trigger();
    if (!waitUntil([&] { return !galleryLoaded.isEmpty() && !homeLoaded.isEmpty(); }, 30000))
        return false;
    return waitForScript(gallery(), "document.readyState === 'complete'")
        && waitForScript(home(), "document.readyState === 'complete'");
}

QWebEngineView *BridgeTest::gallery() const
{
    return probe->ui.webEngineView;
}

QWebEngineView *BridgeTest::home() const
{
    return probe->ui.webEngineView2;
}

QString BridgeTest::downloadFolder() const
{
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/downloads");
}

QString BridgeTest::installFolder() const
{
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/install");
}
