// A stand-in for the program's page bridge: registered as "qtui" on a web
// channel, it offers the slots the home and gallery pages may call, with the
// program's names, and records every call with its arguments in order.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

struct PageBridgeCall
{
    QString slot;
    QStringList args;
};

class PageBridgeRecorder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QVector<PageBridgeCall> &calls() const { return m_calls; }
    // The calls of one slot, oldest first.
    QVector<PageBridgeCall> callsTo(const QString &slot) const;
    void clear() { m_calls.clear(); }

public slots:
    void recieveJsMessage(const QString &jsUrls, const QString &jsNames);
    void recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName);
    void recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName);
    void recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                              const QString &jsUserId);
    void recieveJsToChangeWebView(const QString &szTemp);
    void recieveJsToJumpUrl(const QString &szTemp);
    void recieveJsToLogout(const QString &bLogout);
    void webClearCache();
    void clickedRefreshBtn();
    void clickedFullPageBtn();
    void clickedDisFullPageBtn();
    void clickedHomePageBtn();
    void clickedShowAPPWebBtn();
    void clickedOpenUpLoadBtnBtn();
    void saveTempFile(const QString &szTemp);
    void resetImage();
    void startThreadSlot();

private:
    void record(const char *slot, const QStringList &args = {});

    QVector<PageBridgeCall> m_calls;
};
