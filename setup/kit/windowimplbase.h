#pragma once
// A window whose layout comes from an XML skin in a zip resource.
//
// While Create runs (WM_CREATE) the window asks GetResourceType: for
// kZipResource it reads the Qt resource ":/ZIPRES/<GetResourceID()>" (a zip
// that the program embeds, see zefa_add_skin_zip), builds the layout
// GetSkinFolder()/GetSkinFile() from it, sizes the window as the skin says
// and calls InitWindow. A skin that cannot be built shows "加载资源文件失败"
// (through the message-box seam) and ends the process with exit code 1.
//
// Notifications reach Notify on the GUI thread: "windowinit" once, when the
// window is first shown, and "click" for buttons and options. The default
// Notify routes "click" to OnClick; overrides pass every notification on to
// WindowImplBase::Notify. The default OnClick closes the window with code 1
// for a control named "closebtn", minimises for "minbtn", maximises for
// "maxbtn" and restores for "restorebtn".
//
// MessageHandler sees queued messages before the window (see CWindowWnd).

#include "setup/kit/cwindowwnd.h"
#include "setup/kit/imessagefilterui.h"
#include "setup/kit/inotifyui.h"
#include "setup/kit/skincontext.h"
#include "setup/kit/tnotifyui.h"

#include <memory>

class CControlUI;

class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI
{
public:
    static constexpr int kZipResource = 4;

    WindowImplBase();
    ~WindowImplBase() override;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Called once the skin is built, while the window is being created.
    virtual void InitWindow() {}
    virtual void OnClick(TNotifyUI &msg);
    virtual QString GetSkinFolder() const { return QString(); }
    virtual QString GetSkinFile() const = 0;
    virtual int GetResourceType() const { return kZipResource; }
    virtual QString GetZipFileName() const { return QString(); }
    virtual int GetResourceID() const { return 0; }

    void Notify(TNotifyUI &msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) override;

    // The control of that name (exact), or null.
    CControlUI *FindControl(const QString &name) const;
    // The skin's root control (null before the skin is built).
    CControlUI *GetRoot() const { return m_root.get(); }

    // Builds the skin into this window. False, with `error`, when it cannot
    // be built; WM_CREATE then reports it and ends the process.
    bool LoadSkin(QString *error);

protected:
    LRESULT FilterMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) override;
    void OnFirstShow() override;
    void OnResize() override;

private:
    SkinContext m_context;
    std::unique_ptr<CControlUI> m_root;
};
