// Clearing the HTTP cache of the profile that a set of web pages use,
// without stalling their loads.
//
// The web engine clears in the background, with no word of when it is done,
// and requests that are under way when it starts may never finish: a page
// caught loading stays blank for good, and so do later loads. So a clearing
// asked for waits until the pages are quiet: none loading, and no request
// started by them (a script's lists and pictures after the load included)
// for kQuietMs. Then it runs once, however often it was asked for
// meanwhile. A request that takes longer than kQuietMs can still be caught.
//
// GUI thread only. The pages must outlive the clearer (make it a child of
// their owner, created after them); the clearer installs its own request
// interceptor on them.
#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class QWebEnginePage;
class QWebEngineProfile;

class HttpCacheClearer : public QObject
{
    Q_OBJECT
public:
    // How long the pages must have been quiet before the cache is cleared.
    static constexpr int kQuietMs = 1000;

    // Watches `pages`, which must all use `profile`, from the moment of
    // construction: create the clearer before the pages start loading.
    HttpCacheClearer(QWebEngineProfile *profile, const QList<QWebEnginePage *> &pages, QObject *parent);

    // The engine reports a load some time after it was asked for: the
    // pages' owner calls this as it asks `page` to load or reload.
    void loadRequested(QWebEnginePage *page);

    // Clears the profile's HTTP cache once the pages are quiet.
    void clear();

    // True while a clearing waits for the pages.
    bool isPending() const { return m_pending; }

private:
    void loadFinished(QWebEnginePage *page);
    void requestStarted();
    void clearWhenQuiet();

    QWebEngineProfile *m_profile;
    QSet<QWebEnginePage *> m_loading;
    QTimer m_quiet; // runs while no page loads, restarted by every request
    bool m_pending = false;
};
