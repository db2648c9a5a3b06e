// The main window with the loopback service's home and gallery pages, for
// the tests of what passes between the pages and the window: both pages
// loaded and talking to the window through their bridge.
#pragma once

#include "windowfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>

class QWebEngineView;

// Runs `script` on the page's main world and returns its value (an invalid
// value, and a test failure, when no result came within the time limit).
QVariant runScript(QWebEngineView *view, const QString &script);

// Runs `script` on the page again and again (one run at a time) until it
// gives true or `timeoutMs` has passed; returns whether it gave true.
bool waitForScript(QWebEngineView *view, const QString &script, int timeoutMs = 30000);

// The page functions the window ran, in the order the pages recorded them
// at the service: {page: "index" | "gallery", name, args}.
QJsonArray pageFunctionCalls();

class BridgeTest : public WindowTest
{
protected:
    // Stores the avatar's install folder and the download folder, builds and
    // shows the window and waits until both pages have loaded and reported
    // nobody logged in. A test that needs other options before the window is
    // built sets them first and then calls this.
    void SetUp() override;

    // Calls a slot of the window from a page, through the page's own bridge
    // ("ZefaSite.call(slot, args...)"); the arguments are written as script
    // string literals.
    void callFromPage(QWebEngineView *view, const QString &slot, const QStringList &args = {});

    // Runs `trigger`, which must make both pages load again, and waits until
    // both new documents have loaded (the old ones stay until the new ones
    // replace them, so a look at the pages alone could see the old ones).
    bool reloadedBy(const std::function<void()> &trigger);

    QWebEngineView *gallery() const;
    QWebEngineView *home() const;

    // TMPDIR/downloads and TMPDIR/install, both made by SetUp.
    QString downloadFolder() const;
    QString installFolder() const;
};
