#pragma once
// A top-level window of the setup programs, driven by messages.
//
// The object owns a frameless Qt window. It is created, used and destroyed on
// the GUI thread; only SendMessage and PostMessage may be called from other
// threads:
//  - SendMessage from another thread is a blocking queued call: the message
//    is handled on the GUI thread while the caller waits for the result.
//  - PostMessage queues the message and returns at once.
// Queued messages (posted ones, timers, the window manager's close request)
// first pass FilterMessage, then HandleMessage; sent messages go straight to
// HandleMessage.
//
// Closing is always queued: Close posts WM_CLOSE, so a close asked for while
// the window is being created takes effect once events are processed (at the
// latest when ShowModal runs, which then returns at once). The first close
// wins; later ones do nothing.

#include "setup/kit/kitwindowwidget.h"
#include "setup/kit/windowmessages.h"

#include <QHash>
#include <atomic>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QString>

class QEventLoop;
class QTimer;
class QWidget;

class CWindowWnd
{
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd &) = delete;
    CWindowWnd &operator=(const CWindowWnd &) = delete;

    virtual QString GetWindowClassName() const = 0;

    // Creates the window, owned by `parent` (or none), and sends it WM_CREATE.
    // With WS_VISIBLE in `style` it is shown afterwards (unless a close is
    // already pending). `exStyle` is accepted and has no effect; a position or
    // size of CW_USEDEFAULT (or a size of 0) leaves it to the window.
    bool Create(CWindowWnd *parent, const QString &title, quint32 style, quint32 exStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = 0, int cy = 0);

    // Shows or hides the window; `takeFocus` activates it.
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window and runs its own event loop until it is closed, with
    // the owner blocked meanwhile. Returns the close code.
    int ShowModal();
    // Posts WM_CLOSE with `code` (any thread).
    void Close(int code = 1);
    // Centres the window on its owner, else on the work area of its screen.
    void CenterWindow();

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // A timer posting WM_TIMER with `id` every `elapseMs`; setting an id again
    // restarts it.
    void SetTimer(UINT id, int elapseMs);
    void KillTimer(UINT id);

    bool IsMinimized() const;
    bool IsClosed() const { return m_closed; }
    int GetCloseCode() const { return m_closeCode; }
    QString GetTitle() const { return m_title; }
    CWindowWnd *GetOwner() const { return m_owner; }

    // The Qt window (null before Create).
    QWidget *GetWidget() const;

    // The window procedure. The default handles WM_CLOSE (closes with the
    // code in wParam) and WM_SYSCOMMAND (SC_CLOSE closes with code 1,
    // SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE); everything else gives 0.
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    // Sees queued messages before HandleMessage; the default passes them on.
    virtual LRESULT FilterMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled);
    // Called once, when the window is first shown.
    virtual void OnFirstShow() {}
    // Called when the window's size changes.
    virtual void OnResize() {}
    // Where a press-and-drag moves the window (distances from the edges; the
    // bottom value is the strip's height from the top).
    void SetCaption(const QMargins &caption) { m_caption = caption; }

private:
    friend class KitWindowWidget;
    void DispatchQueued(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void DoClose(int code);
    bool InCaption(const QPoint &pos) const;
    void EnsureFirstShow();

    // Guarded: an owner window deletes the Qt windows it owns with its own.
    QPointer<KitWindowWidget> m_widget;
    CWindowWnd *m_owner = nullptr;
    QString m_title;
    QMargins m_caption;
    QEventLoop *m_loop = nullptr;
    QHash<UINT, QTimer *> m_timers;
    bool m_shownOnce = false;
    std::atomic<bool> m_closeRequested{false}; // Close called (any thread)
    bool m_closed = false;
    int m_closeCode = 0;
};
