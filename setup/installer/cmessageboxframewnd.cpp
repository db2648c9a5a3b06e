#include "setup/installer/cmessageboxframewnd.h"

#include "setup/installer/installerresources.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/clabelui.h"

#include <mutex>

namespace {
std::mutex g_answererMutex;
CMessageBoxFrameWnd::Answerer g_answerer;
} // namespace

CMessageBoxFrameWnd::Answerer CMessageBoxFrameWnd::setAnswerer(Answerer answerer)
{
    std::lock_guard<std::mutex> lock(g_answererMutex);
    std::swap(answerer, g_answerer);
    return answerer;
}

CMessageBoxFrameWnd::Answerer CMessageBoxFrameWnd::currentAnswerer()
{
    std::lock_guard<std::mutex> lock(g_answererMutex);
    return g_answerer;
}

QString CMessageBoxFrameWnd::GetWindowClassName() const
{
    return QStringLiteral("MessageBoxMainWnd");
}

void CMessageBoxFrameWnd::InitWindow()
{
    m_errrText = dynamic_cast<CLabelUI *>(FindControl(QStringLiteral("errr_text")));
    m_msgDown = dynamic_cast<CButtonUI *>(FindControl(QStringLiteral("msg_down")));
    m_msgCancel = dynamic_cast<CButtonUI *>(FindControl(QStringLiteral("msg_cancel")));
    CenterWindow();
    m_result = 0;
}

void CMessageBoxFrameWnd::SetMessage(const QString &text, int font)
{
    m_errrText->SetText(text);
    m_errrText->SetFont(font);
    if (m_errrText->TextFitsOneLine())
        return;
    // The skin's place, kept for any later layout, and the place now.
    const QRect line = m_errrText->GetFloatPos();
    m_errrText->SetFloatPos(line.adjusted(0, -line.height(), 0, line.height()));
    const QRect now = m_errrText->GetPos();
    m_errrText->SetPos(now.adjusted(0, -now.height(), 0, now.height()));
    m_errrText->SetWordWrap(true);
}

QString CMessageBoxFrameWnd::GetSkinFolder() const
{
    return QString();
}

QString CMessageBoxFrameWnd::GetSkinFile() const
{
    return QStringLiteral("messagebox.xml");
}

int CMessageBoxFrameWnd::GetResourceType() const
{
    return kZipResource;
}

QString CMessageBoxFrameWnd::GetZipFileName() const
{
    return QString();
}

int CMessageBoxFrameWnd::GetResourceID() const
{
    return IDR_INSTALL_SKIN;
}

void CMessageBoxFrameWnd::Notify(TNotifyUI &msg)
{
    if (msg.sType == QLatin1String("click")) {
        if (msg.pSender == m_msgDown)
            m_result = 1;
        else if (msg.pSender == m_msgCancel)
            m_result = 2;
        Close(1);
    }
    WindowImplBase::Notify(msg);
}
