#include "setup/kit/windowimplbase.h"

#include "setup/kit/ccontrolui.h"
#include "setup/kit/skinarchive.h"
#include "setup/kit/skinbuilder.h"

#include "platform/messagebox.h"

#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

WindowImplBase::WindowImplBase()
{
    m_context.setNotifier(this);
}

WindowImplBase::~WindowImplBase()
{
    // The controls' widgets are children of the window's: controls go first.
    m_root.reset();
}

bool WindowImplBase::LoadSkin(QString *error)
{
    if (GetResourceType() != kZipResource) {
        *error = QStringLiteral("resource type %1 is not supported").arg(GetResourceType());
        return false;
    }
    const QString resource = QStringLiteral(":/ZIPRES/%1").arg(GetResourceID());
    QFile zip(resource);
    if (!zip.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(resource, zip.errorString());
        return false;
    }
    QHash<QString, QByteArray> files;
    if (!SkinArchive::read(zip.readAll(), &files, error)) {
        *error = QStringLiteral("%1: %2").arg(resource, *error);
        return false;
    }
    m_context.setFiles(files);
    const QString folder = GetSkinFolder();
    const QString layout = folder.isEmpty() ? GetSkinFile() : folder + '/' + GetSkinFile();
    if (!m_context.hasFile(layout)) {
        *error = QStringLiteral("%1: no %2 in the skin").arg(resource, layout);
        return false;
    }
    SkinWindowInfo info;
    m_root.reset(SkinBuilder::build(m_context.file(layout), layout, &m_context, GetWidget(), &info, error));
    if (!m_root)
        return false;

    QWidget *window = GetWidget();
    if (info.transparent)
        window->setAttribute(Qt::WA_TranslucentBackground);
    if (info.size.isValid()) {
        if (info.sizeBox.isNull())
            window->setFixedSize(info.size);
        else
            window->resize(info.size);
    }
    SetCaption(info.caption);
    OnResize();
    return true;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != WM_CREATE)
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    QString error;
    if (!LoadSkin(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        platform::showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("提示"),
                                 QStringLiteral("加载资源文件失败"), QMessageBox::Ok);
        std::exit(1);
    }
    InitWindow();
    return 0;
}

void WindowImplBase::Notify(TNotifyUI &msg)
{
    if (msg.sType == QLatin1String("click"))
        OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI &msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->GetName();
    if (name == QLatin1String("closebtn"))
        Close(1);
    else if (name == QLatin1String("minbtn"))
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == QLatin1String("maxbtn"))
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == QLatin1String("restorebtn"))
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool &)
{
    return 0;
}

LRESULT WindowImplBase::FilterMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled)
{
    return MessageHandler(uMsg, wParam, lParam, bHandled);
}

CControlUI *WindowImplBase::FindControl(const QString &name) const
{
    return m_root ? m_root->FindControl(name) : nullptr;
}

void WindowImplBase::OnFirstShow()
{
    m_context.notify(QStringLiteral("windowinit"), m_root.get());
}

void WindowImplBase::OnResize()
{
    if (m_root && GetWidget())
        m_root->SetPos(QRect(QPoint(0, 0), GetWidget()->size()));
}
