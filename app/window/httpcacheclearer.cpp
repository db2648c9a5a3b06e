#include "httpcacheclearer.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

HttpCacheClearer::HttpCacheClearer(QWebEngineProfile *profile, const QList<QWebEnginePage *> &pages,
                                   QObject *parent)
    : QObject(parent)
    , m_profile(profile)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &HttpCacheClearer::clearWhenQuiet);
    for (QWebEnginePage *page : pages) {
        connect(page, &QWebEnginePage::loadStarted, this, [this, page] { loadRequested(page); });
        connect(page, &QWebEnginePage::loadFinished, this, [this, page] { loadFinished(page); });
    }
}

void HttpCacheClearer::loadRequested(QWebEnginePage *page)
{
    m_loading.insert(page);
    m_quiet.stop();
}

void HttpCacheClearer::loadFinished(QWebEnginePage *page)
{
    m_loading.remove(page);
    if (m_loading.isEmpty())
        m_quiet.start();
}

void HttpCacheClearer::clear()
{
    m_pending = true;
    if (m_loading.isEmpty() && !m_quiet.isActive())
        m_quiet.start();
}

void HttpCacheClearer::clearWhenQuiet()
{
    if (!m_pending || !m_loading.isEmpty())
        return;
    m_pending = false;
    m_profile->clearHttpCache();
}
