// Shared pieces of the main window's tests: a fixture that builds and shows
// the window, and a script that answers the dialogs the window runs modally
// as its children (settings page, contact dialog).
#pragma once

#include "support/waituntil.h"
#include "ravqtprobe.h"

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAbstractButton;

// Answers the window's modal child dialogs: each dialog run with exec() is handed to
// the next step, in order, from inside the dialog's own event loop; the step
// ends it (a click on OK, Cancel, ...). A dialog shown with no step left is
// closed and fails the test, so no test waits on one; a step never reached
// fails the test when the script ends.
class DialogScript
{
public:
    using Step = std::function<void(QDialog *)>;

    DialogScript(QWidget *window, std::vector<Step> steps);
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    size_t handled() const { return m_next; }

private:
    void poll();

    QPointer<QWidget> m_window;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::set<QDialog *> m_seen;
    QTimer m_timer;
};


// The visible button or label text of a dialog, for the steps.
QAbstractButton *buttonWithText(QWidget *dialog, const QString &text);
bool showsText(QWidget *dialog, const QString &text);

// Steps for the settings dialog's two pages. Each checks the page and ends
// the dialog with the button named.
DialogScript::Step closeChoicePage(const QString &choice); // the radio button to check, then "确定"
DialogScript::Step settingsPage(const QString &button, const std::function<void()> &before = {});

// A shown main window for one test, with its members reachable through
// `m`. Tests that need a stored option before the window is built set it
// in their own SetUp before calling WindowTest::SetUp.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the dialog script (the default expects no dialog at all).
    void expectDialogs(std::vector<DialogScript::Step> steps);
    // Waits until both web pages have finished their first load.
    bool waitForPages();

    std::unique_ptr<RAVQT> window;
    std::unique_ptr<RavqtProbe> probe;
    std::unique_ptr<DialogScript> dialogs;

private:
    std::unique_ptr<QSignalSpy> m_galleryLoaded;
    std::unique_ptr<QSignalSpy> m_homeLoaded;
};
