// Clearing the HTTP cache of the profile that a set of web pages use,
// without stalling their loads.
//
// The web engine clears in the background, with no word of when it is done,
// and requests that are under way when it starts may never finish: a page
// caught loading stays blank for good, and so do later loads. So a clearing
// asked for while a page loads waits until none does, and then a little
// longer, for the requests that the pages' scripts make once loaded (lists,
// pictures); then it runs once, however often it was asked for meanwhile.
// A page's script may still start a request of its own at any time; one
// under way at that moment can still be caught.
//
// GUI thread only. The pages must outlive the clearer (make it a child of
// their owner, created after them).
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
    static constexpr int kQuietMs = 500;

    // Watches `pages`, which must all use `profile`, from the moment of
    // construction: create the clearer before the pages start loading.
    HttpCacheClearer(QWebEngineProfile *profile, const QList<QWebEnginePage *> &pages, QObject *parent);

    // The engine reports a load some time after it was asked for: the
    // pages' owner calls this as it asks `page` to load or reload.
    void loadRequested(QWebEnginePage *page);

    // Clears the profile's HTTP cache once no page has been loading for
    // kQuietMs.
    void clear();

    // True while a clearing waits for the pages.
    bool isPending() const { return m_pending; }

private:
    void loadFinished(QWebEnginePage *page);
    void clearWhenQuiet();

    QWebEngineProfile *m_profile;
    QSet<QWebEnginePage *> m_loading;
    QTimer m_quiet; // runs while no page loads; a clearing waits for it
    bool m_pending = false;
};
