#include "httpcacheclearer.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <utility>

namespace {

// Tells of every request a page starts; changes none.
class RequestWatch : public QWebEngineUrlRequestInterceptor
{
public:
    RequestWatch(std::function<void()> started, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_started(std::move(started))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &) override
    {
        // Queued: the engine may call from a thread of its own.
        QMetaObject::invokeMethod(parent(), m_started, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_started;
};

} // namespace

HttpCacheClearer::HttpCacheClearer(QWebEngineProfile *profile, const QList<QWebEnginePage *> &pages,
                                   QObject *parent)
    : QObject(parent)
    , m_profile(profile)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &HttpCacheClearer::clearWhenQuiet);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &HttpCacheClearer::settled);
    auto *watch = new RequestWatch([this] { requestStarted(); }, this);
    for (QWebEnginePage *page : pages) {
        page->setUrlRequestInterceptor(watch);
        connect(page, &QWebEnginePage::loadStarted, this, [this, page] { loadStarted(page); });
        connect(page, &QWebEnginePage::loadFinished, this, [this, page] { loadFinished(page); });
    }
}

void HttpCacheClearer::load(QWebEnginePage *page, const std::function<void()> &startLoad)
{
    loadStarted(page);
    if (m_settle.isActive())
        m_postponed.append(startLoad);
    else
        startLoad();
}

void HttpCacheClearer::loadStarted(QWebEnginePage *page)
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

void HttpCacheClearer::requestStarted()
{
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
    m_settle.start();
}

void HttpCacheClearer::settled()
{
    const QList<std::function<void()>> loads = std::exchange(m_postponed, {});
    for (const std::function<void()> &startLoad : loads)
        startLoad();
}
