// The object the home and gallery pages reach as "qtui" on their web
// channels.
//
// A web channel publishes every public slot, signal and property of the
// object registered on it, those of its base classes included. Registering
// the main window itself would hand the pages `close`, `hide`, `deleteLater`,
// `setStyleSheet` and every other member of a widget; this small object
// offers exactly the calls the pages are meant to make and forwards each to
// the window's slot of the same name. It holds no state and no widget code.
// What the channel still publishes for any QObject (the `objectName`
// property with its change signal, `destroyed` and `deleteLater`) is all the
// pages see besides these slots; the channel refuses a page's `deleteLater`
// of an object it did not make itself.
//
// Arguments arrive as script strings. Calls run on the GUI thread, one at a
// time; a slot that waits in a dialog lets further calls run inside its
// local event loop. A child of the window: it lives as long as the window.
#pragma once

#include <QObject>
#include <QString>

class RAVQT;

class PageBridge : public QObject
{
    Q_OBJECT
public:
    explicit PageBridge(RAVQT *window);

public slots:
    // Downloads: a batch ("|"-separated addresses and names), one picture
    // followed by the download folder, one picture opened in the editor.
    void recieveJsMessage(const QString &jsUrls, const QString &jsNames);
    void recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName);
    void recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName);
    // The logged-in user (four empty strings: nobody).
    void recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                              const QString &jsUserID);
    // "index" shows the home page, anything else the gallery page.
    void recieveJsToChangeWebView(const QString &szTemp);
    // A web address for the system's browser.
    void recieveJsToJumpUrl(const QString &szTemp);
    void recieveJsToLogout(const QString &bLogout);
    void webClearCache();
    // Title-bar actions the pages offer too.
    void clickedRefreshBtn();
    void clickedFullPageBtn();
    void clickedDisFullPageBtn();
    void clickedHomePageBtn();
    void clickedShowAPPWebBtn();
    void clickedOpenUpLoadBtnBtn();
    // The editor: a silent save of the preview into the cache folder, and
    // the full reset of the looks.
    void saveTempFile(const QString &szTemp_);
    void resetImage();
    void startThreadSlot();

private:
    RAVQT *m_window;
};
