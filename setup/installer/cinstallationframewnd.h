#pragma once
// The installer's wizard: one skinned 680 x 500 window with four pages on
// tab_page: the user agreement (0), the install folder with two options
// (1), the progress page (2) and the finish page (3).
//
// While it is being created it looks for an existing installation (the
// product's Uninstall key): when there is one and its recorded folder holds
// an earlier installation of the product, it offers to end that
// installation's running main program or updater (those running its own
// files) and presets the folder (else ~/.local/opt/ZEFA stays); in any case
// it compares the installed version with its own ("2.3.2"), asking before
// it installs over the same or a newer version. A question answered with
// anything but confirm closes it.
//
// "立即安装" checks the folder (not empty; not in, around or at a folder
// the product keeps for itself, nor the home folder or one above it; at
// least 18 MiB free), asks before it installs into a folder of the user's
// that holds anything (not an earlier installation), naming the files there
// the payload would replace, shows the progress page and starts the install
// job on a thread of its own; the progress page follows a 1 s timer alone
// (10 % a tick) and gives way to the finish page on the 11th tick. A failed
// install stops the progress where it was, shows its tip, then the finish
// page without the start option or the start artwork. The finish button
// closes the wizard once the job has finished. Closing the wizard while the
// job runs stops the job at its next step and waits for it.
//
// Every message goes through ShowMessageBox, the installer's own box. The
// window lives on the GUI thread; the job reaches it only through its
// messages (see InstallJobHost).

#include "setup/installer/installerenvironment.h"
#include "setup/installer/installjob.h"

#include "setup/kit/windowimplbase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class CButtonUI;
class CControlUI;
class CEditUI;
class COptionUI;
class CProgressUI;
class CTabLayoutUI;
class CTextUI;
class QEventLoop;

class CInstallationFrameWnd : public WindowImplBase, private InstallJobHost
{
public:
    static constexpr UINT IDT_INSTALL_PROGRESS = 111;
    // The title of every message box; no second box opens while one shows.
    static const char *const kMessageBoxTitle;

    explicit CInstallationFrameWnd(InstallerEnvironment environment);
    ~CInstallationFrameWnd() override;

    QString GetWindowClassName() const override;
    void InitWindow() override;
    void OnClick(TNotifyUI &msg) override;
    QString GetSkinFolder() const override;
    QString GetSkinFile() const override;
    int GetResourceType() const override;
    QString GetZipFileName() const override;
    int GetResourceID() const override;
    void Notify(TNotifyUI &msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The checks at start (called by InitWindow).
    void CheckInstalledVersion();
    void CheckRunningPrograms();

    // Checks the folder and starts the install; false when it refused.
    bool StartInstall();

    // Shows the installer's message box with `text` in skin font `font`,
    // with or without the cancel button, and returns 1 (confirm), 2 (cancel)
    // or 0 (closed by its close button, or not shown because another box is
    // open). Any thread: from another thread the box runs on the GUI thread
    // while the caller waits.
    int ShowMessageBox(const QString &text, int font, bool showCancel);
    // A tip: ShowMessageBox(text, 3, false).
    int ShowTip(const QString &text);

    // The install thread's entry: runs the job, then tells the window.
    static unsigned InstallThreadProc(CInstallationFrameWnd *window);

    bool isInstallFinished() const { return m_installFinished != 0; }
    bool isInstallRunning() const { return m_installRunning; }

private:
    // The job's questions, handed to the GUI thread by SendMessage.
    QString installFolder() override;
    bool isOptionSelected(InstallOption option) override;
    void showTip(const QString &text) override;
    void setFinishText(const QString &text) override;
    void markFinished(bool installed) override;

    LRESULT handleJobMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void chooseFolder();
    // The files of `folder` that installing the payload would replace;
    // none when the payload's names cannot be told.
    QStringList filesReplacedBy(const QString &folder) const;
    // The job failed: the progress stops and the finish page offers no
    // start. GUI thread.
    void showFailure();
    // Stops a running job and waits for its thread, serving its calls
    // meanwhile. GUI thread.
    void stopInstall();

    InstallerEnvironment m_environment;

    CTabLayoutUI *m_tabPage = nullptr;
    CButtonUI *m_closeBtn = nullptr;
    CButtonUI *m_cancelBtn = nullptr;
    CButtonUI *m_setupBtn = nullptr;
    CButtonUI *m_quickSetupBtn = nullptr;
    CButtonUI *m_quickExitBtn = nullptr;
    CButtonUI *m_changePathBtn = nullptr;
    CEditUI *m_setupPath = nullptr;
    COptionUI *m_checkboxTerms = nullptr;
    COptionUI *m_checkboxShortcut = nullptr;
    COptionUI *m_checkboxQuickstart = nullptr;
    COptionUI *m_checkboxStarting = nullptr;
    CProgressUI *m_progressBar = nullptr;
    CTextUI *m_progressText = nullptr;
    CButtonUI *m_over = nullptr;
    CControlUI *m_finishPage = nullptr;

    int m_progress = 0;
    int m_installFinished = 0;
    bool m_installFailed = false; // GUI thread

    std::unique_ptr<InstallJob> m_job;
    std::thread m_installThread;
    bool m_installRunning = false; // GUI thread: from the start until the thread has said it ended
    bool m_stopping = false;
    QEventLoop *m_stopLoop = nullptr;
};
