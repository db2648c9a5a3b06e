// Clearing the HTTP cache of the profile that a set of web pages use,
// without stalling their loads.
//
// The web engine clears in the background, with no word of when it is done,
// and a request that is under way when it starts, or that starts just after
// it, may never finish: a page caught loading stays blank. So a clearing
// asked for waits until the pages are quiet (none loading, and no request
// started by them, a script's lists and pictures after the load included,
// for kQuietMs), then runs once, however often it was asked for meanwhile;
// and the loads that the pages' owner asks for through load() in the
// kSettleMs after it wait until that time is over. What a page's script
// starts by itself right then, or a request taking longer than kQuietMs,
// can still be caught.
//
// GUI thread only. The pages must outlive the clearer (make it a child of
// their owner, created after them); the clearer installs its own request
// interceptor on them.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

class QWebEnginePage;
class QWebEngineProfile;

class HttpCacheClearer : public QObject
{
    Q_OBJECT
public:
    // How long the pages must have been quiet before the cache is cleared.
    static constexpr int kQuietMs = 1000;
    // How long loads wait after a clearing has started.
    static constexpr int kSettleMs = 1000;

    // Watches `pages`, which must all use `profile`, from the moment of
    // construction: create the clearer before the pages start loading.
    HttpCacheClearer(QWebEngineProfile *profile, const QList<QWebEnginePage *> &pages, QObject *parent);

    // Runs `startLoad`, which loads or reloads `page`, now, or once a
    // clearing that has just started has settled (in the order asked). The
    // page counts as loading from now on: the engine reports a load only
    // some time after it was asked for.
    void load(QWebEnginePage *page, const std::function<void()> &startLoad);

    // Clears the profile's HTTP cache once the pages are quiet.
    void clear();

    // True while a clearing waits for the pages.
    bool isPending() const { return m_pending; }

private:
    void loadStarted(QWebEnginePage *page);
    void loadFinished(QWebEnginePage *page);
    void requestStarted();
    void clearWhenQuiet();
    void settled();

    QWebEngineProfile *m_profile;
    QSet<QWebEnginePage *> m_loading;
    QTimer m_quiet;  // runs while no page loads, restarted by every request
    QTimer m_settle; // runs from a clearing's start for kSettleMs
    QList<std::function<void()>> m_postponed; // loads asked for while settling
    bool m_pending = false;
};
