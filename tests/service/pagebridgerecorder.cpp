#include "service/pagebridgerecorder.h"

QVector<PageBridgeCall> PageBridgeRecorder::callsTo(const QString &slot) const
{
    QVector<PageBridgeCall> found;
    for (const PageBridgeCall &call : m_calls) {
        if (call.slot == slot)
            found.append(call);
    }
    return found;
}

void PageBridgeRecorder::record(const char *slot, const QStringList &args)
{
    m_calls.append({QString::fromLatin1(slot), args});
}

void PageBridgeRecorder::recieveJsMessage(const QString &jsUrls, const QString &jsNames)
{
    record("recieveJsMessage", {jsUrls, jsNames});
}

void PageBridgeRecorder::recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName)
{
    record("recieveJsMessageOpenDirectory", {jsUrl, jsName});
}

void PageBridgeRecorder::recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName)
{
    record("recieveJsMessageAdjustment", {jsUrl, jsName});
}

void PageBridgeRecorder::recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                                              const QString &jsUserId)
{
    record("recieveJsMessageUser", {jsIconUrl, jsName, jsNum, jsUserId});
}

void PageBridgeRecorder::recieveJsToChangeWebView(const QString &szTemp)
{
    record("recieveJsToChangeWebView", {szTemp});
}

void PageBridgeRecorder::recieveJsToJumpUrl(const QString &szTemp)
{
    record("recieveJsToJumpUrl", {szTemp});
}

void PageBridgeRecorder::recieveJsToLogout(const QString &bLogout)
{
    record("recieveJsToLogout", {bLogout});
}

void PageBridgeRecorder::webClearCache() { record("webClearCache"); }
void PageBridgeRecorder::clickedRefreshBtn() { record("clickedRefreshBtn"); }
void PageBridgeRecorder::clickedFullPageBtn() { record("clickedFullPageBtn"); }
void PageBridgeRecorder::clickedDisFullPageBtn() { record("clickedDisFullPageBtn"); }
void PageBridgeRecorder::clickedHomePageBtn() { record("clickedHomePageBtn"); }
void PageBridgeRecorder::clickedShowAPPWebBtn() { record("clickedShowAPPWebBtn"); }
void PageBridgeRecorder::clickedOpenUpLoadBtnBtn() { record("clickedOpenUpLoadBtnBtn"); }
void PageBridgeRecorder::saveTempFile(const QString &szTemp) { record("saveTempFile", {szTemp}); }
void PageBridgeRecorder::resetImage() { record("resetImage"); }
void PageBridgeRecorder::startThreadSlot() { record("startThreadSlot"); }
