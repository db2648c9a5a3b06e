#include "servicepage.h"

#include "platform/weblink.h"

#include <QtDebug>

namespace {

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

ServicePage::ServicePage(const QUrl &serviceUrl, QObject *parent)
    : QWebEnginePage(parent)
    , m_serviceUrl(serviceUrl)
{
}

bool ServicePage::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty()
        && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool ServicePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame || sameOrigin(url, m_serviceUrl))
        return true;
    if (type == NavigationTypeLinkClicked) {
        platform::openWebLink(url);
    } else {
        qWarning().noquote() << "A service page may not leave the service:" << url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    return false;
}
