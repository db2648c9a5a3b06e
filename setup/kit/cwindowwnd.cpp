#include "setup/kit/cwindowwnd.h"

#include "setup/kit/kitwindowwidget.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd()
{
    if (m_loop)
        m_loop->exit(m_closeCode);
    if (m_widget) {
        m_widget->allowClose();
        delete m_widget; // also its timers and any queued calls aimed at it
    }
}

QWidget *CWindowWnd::GetWidget() const
{
    return m_widget;
}

bool CWindowWnd::Create(CWindowWnd *parent, const QString &title, quint32 style, quint32, int x, int y,
                        int cx, int cy)
{
    if (m_widget)
        return false;
    m_owner = parent;
    m_title = title;
    m_widget = new KitWindowWidget(this, parent ? parent->GetWidget() : nullptr);
    m_widget->setWindowTitle(title);
    m_widget->setObjectName(GetWindowClassName());
    if (cx > 0 && cy > 0 && cx != CW_USEDEFAULT && cy != CW_USEDEFAULT)
        m_widget->resize(cx, cy);
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT)
        m_widget->move(x, y);
    SendMessage(WM_CREATE, 0, 0);
    if ((style & WS_VISIBLE) && !m_closeRequested)
        ShowWindow(true);
    return true;
}

void CWindowWnd::EnsureFirstShow()
{
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    OnResize();
    OnFirstShow();
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (!m_widget || m_closed)
        return;
    if (!show) {
        m_widget->hide();
        return;
    }
    EnsureFirstShow();
    if (m_closed) // the first-show notification may have closed it
        return;
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
    m_widget->show();
    if (takeFocus) {
        m_widget->raise();
        m_widget->activateWindow();
    }
}

int CWindowWnd::ShowModal()
{
    if (!m_widget || m_loop)
        return -1;
    if (m_closed)
        return m_closeCode;
    const Qt::WindowModality modality = m_owner ? Qt::WindowModal : Qt::ApplicationModal;
    if (m_widget->windowModality() != modality) {
        // Qt applies a new modality only when the window is shown again.
        const bool wasVisible = m_widget->isVisible();
        m_widget->hide();
        m_widget->setWindowModality(modality);
        if (wasVisible)
            m_widget->show();
    }
    // A close asked for earlier is already queued: run the loop to take it,
    // without showing the window.
    if (!m_closeRequested)
        ShowWindow(true);
    if (m_closed)
        return m_closeCode;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
    return m_closeCode;
}

void CWindowWnd::Close(int code)
{
    m_closeRequested = true;
    PostMessage(WM_CLOSE, static_cast<WPARAM>(code), 0);
}

void CWindowWnd::DoClose(int code)
{
    if (m_closed)
        return;
    m_closed = true;
    m_closeRequested = true;
    m_closeCode = code;
    for (QTimer *timer : qAsConst(m_timers))
        timer->stop();
    m_widget->allowClose();
    m_widget->close();
    if (m_loop)
        m_loop->exit(code);
}

void CWindowWnd::CenterWindow()
{
    if (!m_widget)
        return;
    QRect area;
    if (m_owner && m_owner->GetWidget()) {
        area = m_owner->GetWidget()->frameGeometry();
    } else {
        QScreen *screen = m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    if (area.isEmpty())
        return;
    QRect frame = m_widget->frameGeometry();
    frame.moveCenter(area.center());
    m_widget->move(frame.topLeft());
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!m_widget)
        return 0;
    if (QThread::currentThread() == m_widget->thread())
        return HandleMessage(uMsg, wParam, lParam);
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        m_widget, [&] { result = HandleMessage(uMsg, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!m_widget)
        return;
    QMetaObject::invokeMethod(
        m_widget, [this, uMsg, wParam, lParam] { DispatchQueued(uMsg, wParam, lParam); }, Qt::QueuedConnection);
}

void CWindowWnd::DispatchQueued(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    FilterMessage(uMsg, wParam, lParam, handled);
    if (!handled)
        HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::FilterMessage(UINT, WPARAM, LPARAM, bool &)
{
    return 0;
}

void CWindowWnd::SetTimer(UINT id, int elapseMs)
{
    if (!m_widget || m_closed)
        return;
    QTimer *&timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_widget);
        QObject::connect(timer, &QTimer::timeout, m_widget, [this, id] { DispatchQueued(WM_TIMER, id, 0); });
    }
    timer->start(elapseMs);
}

void CWindowWnd::KillTimer(UINT id)
{
    if (QTimer *timer = m_timers.take(id))
        delete timer;
}

bool CWindowWnd::IsMinimized() const
{
    return m_widget && m_widget->isMinimized();
}

bool CWindowWnd::InCaption(const QPoint &pos) const
{
    const QSize size = m_widget->size();
    return pos.x() >= m_caption.left() && pos.x() < size.width() - m_caption.right() &&
           pos.y() >= m_caption.top() && pos.y() < m_caption.bottom();
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM)
{
    switch (uMsg) {
    case WM_CLOSE:
        DoClose(static_cast<int>(wParam));
        break;
    case WM_SYSCOMMAND:
        switch (wParam) {
        case SC_CLOSE:
            Close(1);
            break;
        case SC_MINIMIZE:
            m_widget->showMinimized();
            break;
        case SC_MAXIMIZE:
            m_widget->showMaximized();
            break;
        case SC_RESTORE:
            m_widget->showNormal();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}
