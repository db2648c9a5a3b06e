/*
 * Drives the updater window. On init it either reports a folder kept by an earlier run, or runs
 * the update check and then closes, launches the main program, or shows itself and starts a
 * download thread. The thread runs an UpdateJob and reports progress and the outcome back through
 * SendMessage as UM_UPDATE_PROGRESS and UM_UPDATE_FINISHED, which HandleMessage turns into text
 * and bar changes. m_cancel is shared: WM_CLOSE and the destructor set it, and the job and the
 * progress callback read it.
 */
#include "setup/updater/cupdateframewnd.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/ctextui.h"
#include "setup/kit/windowkit.h"
#include "setup/updater/launchmainprogram.h"
#include "setup/updater/updatecheck.h"
#include "setup/updater/updatereply.h"

#include "platform/procprocesses.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <exception>

CUpdateFrameWnd::CUpdateFrameWnd(platform::Processes *processes) : m_processes(processes)
{
    // m_processes then points into m_ownProcesses, so that member must live as long as the window
    // does.
    if (!m_processes) {
        m_ownProcesses = std::make_unique<platform::ProcProcesses>(WindowKit::GetInstancePath());
        m_processes = m_ownProcesses.get();
    }
}

CUpdateFrameWnd::~CUpdateFrameWnd()
{
    // Cancel first so the job stops, then wait, because the thread's lambda still uses this
    // window.
    m_cancel = true;
    WaitForDownload();
    delete m_thread;
}

void CUpdateFrameWnd::SetDownloadLimits(const HttpGetLimits &limits, int stallSeconds)
{
    m_downloadLimits = limits;
    m_stallSeconds = stallSeconds;
}

LRESULT CUpdateFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case UM_UPDATE_PROGRESS:
        OnDownloadProgress(static_cast<int>(wParam));
        break;
    case UM_UPDATE_FINISHED:
        OnUpdateFinished(static_cast<UpdateResult>(wParam));
        break;
    case WM_CLOSE:
        m_cancel = true; // the download stops at its next chunk
        break;
    default:
        break;
    }
    // Every message goes on to the base, the handled ones included.
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CUpdateFrameWnd::Notify(TNotifyUI &msg)
{
    if (msg.sType == QLatin1String("windowinit"))
        BindControls();
    WindowImplBase::Notify(msg);
}

void CUpdateFrameWnd::BindControls()
{
    m_progressText = dynamic_cast<CTextUI *>(FindControl(QStringLiteral("progress_text")));
    m_progressBar = dynamic_cast<CProgressUI *>(FindControl(QStringLiteral("progress_bar")));
    // dynamic_cast leaves a member null when the control is missing or of another type; the text
    // and bar are null-checked wherever they are used.
    m_cancelButton = dynamic_cast<CButtonUI *>(FindControl(QStringLiteral("canle_btn")));
}

void CUpdateFrameWnd::InitWindow()
{
    // When a kept folder is already known, it is reported instead of checking for updates, and the
    // bar empties as for any failure.
    if (!m_keptFolder.isEmpty()) {
        ShowWindow(true, true);
        CenterWindow();
        BindControls();
        ShowFailure(FailureText(UpdateResult::NotRestored, m_keptFolder));
        if (m_progressBar)
            m_progressBar->SetValue(0);
        return;
    }
    const UpdateCheckResult check = RunUpdateCheck();
    m_reply = check.reply;
    switch (check.outcome) {
    case UpdateCheckOutcome::FirstVersionRecorded:
        // FirstVersionRecorded closes without launching anything; Idle leaves the window as it is.
        Close(0);
        break;
    case UpdateCheckOutcome::UpToDate:
        LaunchMainProgram(WindowKit::GetInstancePath());
        Close(0);
        break;
    case UpdateCheckOutcome::Idle:
        break;
    case UpdateCheckOutcome::UpdateOffered:
        ShowWindow(true, true);
        CenterWindow();
        StartDownload();
        break;
    }
}

void CUpdateFrameWnd::StartDownload()
{
    // Bound here too, so the thread never reports to controls not yet found
    // (showing the window normally bound them already).
    BindControls();
    // The thread calls DownloadPackage on this window, so the destructor waits for it before
    // anything is freed.
    m_thread = QThread::create([this] { DownloadThreadProc(this); });
    m_thread->start();
    // A thread neither running nor finished right after start() did not start; this is only
    // logged, and no download follows.
    if (!m_thread->isRunning() && !m_thread->isFinished())
        std::fprintf(stderr, "%s\n", "创建下载子进程失败！");
}

bool CUpdateFrameWnd::IsDownloading() const
{
    return m_thread && !m_thread->isFinished();
}

void CUpdateFrameWnd::WaitForDownload()
{
    if (!m_thread)
        return;
    // The thread may be waiting in a SendMessage to this window: keep
    // serving events until it is done.
    while (!m_thread->wait(20))
        QCoreApplication::processEvents();
}

void DownloadThreadProc(CUpdateFrameWnd *window)
{
    try {
        window->DownloadPackage();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "update: the download thread failed: %s\n", e.what());
        // An exception still ends in UM_UPDATE_FINISHED, so the window shows an install failure
        // instead of waiting.
        window->SendMessage(UM_UPDATE_FINISHED, static_cast<WPARAM>(UpdateResult::InstallFailed));
    } catch (...) {
        std::fprintf(stderr, "update: the download thread failed\n");
        window->SendMessage(UM_UPDATE_FINISHED, static_cast<WPARAM>(UpdateResult::InstallFailed));
    }
}

void CUpdateFrameWnd::DownloadPackage()
{
    // The job works on the program's folder with the limits that SetDownloadLimits set beforehand.
    UpdateJob job(*m_processes, WindowKit::GetInstancePath());
    job.setDownloadLimits(m_downloadLimits, m_stallSeconds);
    const UpdateResult result =
        job.run(ReplyVersionText(m_reply, "downloadurl"), ReplyVersionText(m_reply, "newversion"),
                [this](int percent) {
                    // Once cancelled, progress is no longer sent to the window.
                    if (!m_cancel)
                        SendMessage(UM_UPDATE_PROGRESS, static_cast<WPARAM>(percent));
                },
                &m_cancel);
    // Set before the finish message, which is handled before SendMessage returns, so
    // OnUpdateFinished names the kept folder.
    m_keptFolder = job.keptFolder();
    SendMessage(UM_UPDATE_FINISHED, static_cast<WPARAM>(result));
}

void CUpdateFrameWnd::OnDownloadProgress(int percent)
{
    // Zero is skipped, so the text appears only once the download has made progress, and nothing
    // is drawn after close.
    if (percent == 0 || IsClosed())
        return;
    if (m_progressText)
        m_progressText->SetText(QStringLiteral("Morvik更新中:%1%").arg(percent));
    if (m_progressBar)
        m_progressBar->SetValue(percent);
}

void CUpdateFrameWnd::OnUpdateFinished(UpdateResult result)
{
    if (IsClosed())
        return;
    if (result == UpdateResult::Installed) {
        // Only a started main program closes the window; otherwise the failure text replaces the
        // progress.
        if (LaunchMainProgram(WindowKit::GetInstancePath())) {
            Close(0);
            return;
        }
        // The update is recorded; the bar stays full.
        ShowFailure(MainProgramNotStartedText());
        return;
    }
    // The bar empties: a full bar beside the failure would read as success.
    ShowFailure(FailureText(result, m_keptFolder));
    if (m_progressBar)
        m_progressBar->SetValue(0);
}

QRect CUpdateFrameWnd::FailureTextArea()
{
    // Spans x 18 to 461 and y 112 to 157, so it is 444 by 46, since QRect counts both corner
    // points.
    return QRect(QPoint(18, 112), QPoint(461, 157));
}

void CUpdateFrameWnd::ShowFailure(const QString &text)
{
    if (!m_progressText)
        return;
    const QRect area = FailureTextArea();
    m_progressText->SetFloatPos(area);
    m_progressText->SetPos(area);
    m_progressText->SetText(text);
}

QString CUpdateFrameWnd::MainProgramNotStartedText()
{
    return QStringLiteral("更新已完成，但Morvik启动失败，请重新安装Morvik");
}

QString CUpdateFrameWnd::FailureText(UpdateResult result, const QString &keptFolder)
{
    switch (result) {
    // No failure text for these two: nothing went wrong to report.
    case UpdateResult::Installed:
    case UpdateResult::Cancelled:
        return QString();
    case UpdateResult::NoAddress:
        return QStringLiteral("未获取到更新包，请稍后重试");
    case UpdateResult::MainProgramRunning:
        return QStringLiteral("请先关闭Morvik，再重新更新");
    case UpdateResult::DownloadFailed:
        return QStringLiteral("更新包下载失败，请检查网络后重试");
    case UpdateResult::SaveFailed:
        return QStringLiteral("更新包保存失败，请检查磁盘空间");
    case UpdateResult::FolderNotWritable:
        return QStringLiteral("更新包保存失败，安装目录所在的文件夹无法写入");
    case UpdateResult::BadPackage:
        return QStringLiteral("更新包已损坏，请稍后重试");
    case UpdateResult::KindConflict:
        return QStringLiteral("更新包与安装目录中的文件不符，未做任何更改");
    case UpdateResult::NotRunnable:
        return QStringLiteral("更新后的Morvik无法运行，已恢复原版本");
    case UpdateResult::InstallFailed:
        return QStringLiteral("更新安装失败，请检查安装目录");
    case UpdateResult::JournalNotWritten:
        return QStringLiteral("更新失败：更新日志无法写入，未做任何更改");
    case UpdateResult::VersionNotRecorded:
        return QStringLiteral("更新失败：新版本号无法记录，已恢复原版本");
    case UpdateResult::NotRestored:
        return QStringLiteral("更新失败，部分原文件未能放回安装目录，已保存在%1，重新安装Morvik即可恢复")
            .arg(keptFolder);
    }
    return QString();
}
