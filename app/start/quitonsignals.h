// Ends the event loop when the process is asked to stop with SIGTERM (the
// updater, a session ending), SIGINT (Ctrl+C in a terminal) or SIGHUP (the
// terminal that started it closed; not when started ignoring it, as under
// nohup), so the program's clean-up after the loop still runs.
//
// Usage
//   QApplication app(argc, argv);
//   QuitOnSignals quitOnSignals;   // from here on the three signals quit
//   ...
//   if (!quitOnSignals.received()) // a request that came before exec()
//       exitCode = app.exec();
//
// The signal handler only writes a byte to a pipe; the application reads it
// in its event loop and calls QCoreApplication::quit(). A request that
// arrives before the event loop runs is acted upon as soon as events are
// processed (the modal boxes of the start run their own loops) or, at the
// latest, when the event loop starts. The pipe is close-on-exec, so programs
// started later do not inherit it; the previous handlers come back when the
// object is destroyed.
//
// Thread: create it on the GUI thread after the application object, one at a
// time per process.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

class QuitOnSignals : public QObject
{
    Q_OBJECT
public:
    QuitOnSignals();
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

    // True once a stop request has been read (and quit() called).
    bool received() const { return m_received; }

    // False when the pipe or the handlers could not be set up: the signals
    // then end the process at once, without the clean-up.
    bool isActive() const { return m_notifier != nullptr; }

private:
    void readRequests();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
    struct sigaction m_previousTerm = {};
    struct sigaction m_previousInt = {};
    struct sigaction m_previousHup = {};
};
