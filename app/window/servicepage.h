// A page of the vendor's service in one of the window's web views.
//
// The service's pages reach the program through the web channel ("qtui"):
// downloads into the user's folders, the editor, the account area. So a view
// shows the service's own origin only. A navigation of the main frame to
// another origin (a link, a form, a redirect, a script setting the
// location) is refused; a link the user clicked to another site opens in
// the system's browser instead, as the pages' own link call does (http and
// https only). Frames inside the page are not restricted: the channel is
// offered to the main frame alone.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

class ServicePage : public QWebEnginePage
{
    Q_OBJECT
public:
    // `serviceUrl`: any address of the service; its scheme, host and port
    // are the origin the page stays on.
    ServicePage(const QUrl &serviceUrl, QObject *parent);

    // Same scheme, host and port (the default port of the scheme counts as
    // given).
    static bool sameOrigin(const QUrl &a, const QUrl &b);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_serviceUrl;
};
