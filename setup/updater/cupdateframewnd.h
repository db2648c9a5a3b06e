#pragma once
// The updater's one window: the update check while it is created, then the
// download's progress, and the end of the update.
//
// Create runs InitWindow, which runs the update check (updatecheck.h) --
// unless the updater's start kept a staging folder because an earlier
// update's move-in could not be undone (SetKeptAtStart): then the window is
// shown with what a NotRestored update shows, and nothing is checked:
//  - no installed version, or nothing to update: the window closes with 0
//    before it is shown (after starting the main program where the check
//    says so);
//  - no usable reply: the window is shown idle ("ZEFAMorvik更新中", bar at 1);
//  - another version offered: the window is shown and centred, its controls
//    bound, and the download thread started (UpdateJob).
// The thread reaches the window only through SendMessage, a blocking call
// handled on the GUI thread: UM_UPDATE_PROGRESS with a percentage, then
// UM_UPDATE_FINISHED with the UpdateResult. Installed starts the main program
// and closes the window with 0 (should the main program not start, the
// window says so and stays open); anything else shows why in progress_text,
// widened over the bar's width for the longer texts, empties the bar and
// leaves the window open. Closing the window cancels the download; the
// destructor (or WaitForDownload) waits for the thread, serving its messages
// meanwhile.

#include "setup/kit/windowimplbase.h"
#include "setup/updater/updatejob.h"

#include "platform/processes.h"

#include <json/value.h>

#include <QRect>
#include <QString>

#include <atomic>
#include <memory>

class CButtonUI;
class CProgressUI;
class CTextUI;
class QThread;

constexpr UINT UM_UPDATE_PROGRESS = WM_USER + 110; // wParam: percentage 0..100
constexpr UINT UM_UPDATE_FINISHED = WM_USER + 111; // wParam: UpdateResult

class CUpdateFrameWnd : public WindowImplBase
{
public:
    static constexpr int IDR_UPDATE_SKIN = 110;

    // `processes` finds the running main program (null: the programs of the
    // updater's own folder, over /proc). The window does not own it.
    explicit CUpdateFrameWnd(platform::Processes *processes = nullptr);
    ~CUpdateFrameWnd() override;

    QString GetWindowClassName() const override { return QStringLiteral("UnstallMainWnd"); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    QString GetSkinFolder() const override { return QString(); }
    QString GetSkinFile() const override { return QStringLiteral("main.xml"); }
    int GetResourceType() const override { return kZipResource; }
    QString GetZipFileName() const override { return QString(); }
    int GetResourceID() const override { return IDR_UPDATE_SKIN; }
    void Notify(TNotifyUI &msg) override;

    // Download thread: the update after the check offered one.
    void DownloadPackage();
    // GUI thread: a percentage from the download; 0 changes nothing.
    void OnDownloadProgress(int percent);
    // GUI thread: the end of the download thread's work.
    void OnUpdateFinished(UpdateResult result);

    // Whether the download thread is running.
    bool IsDownloading() const;
    // Waits until the download thread has ended, serving its messages.
    void WaitForDownload();
    // The update job's download limits (tests lower them); before Create.
    void SetDownloadLimits(const HttpGetLimits &limits, int stallSeconds);
    // The folder the updater's start kept (see above; empty: none); before
    // Create.
    void SetKeptAtStart(const QString &keptFolder) { m_keptFolder = keptFolder; }

    // The text shown for a failed update; `keptFolder` is the folder that
    // holds what could not be put back (NotRestored).
    static QString FailureText(UpdateResult result, const QString &keptFolder = QString());
    // The text shown when the main program of a recorded update does not start.
    static QString MainProgramNotStartedText();
    // Where progress_text shows a failure: over the bar's width, its lines
    // ending just above the bar.
    static QRect FailureTextArea();

    Json::Value m_reply;          // the parsed client-init reply; null until the check had one
    CTextUI *m_progressText = nullptr;
    CProgressUI *m_progressBar = nullptr;
    CButtonUI *m_cancelButton = nullptr; // bound, no reaction

private:
    void BindControls();
    void StartDownload();
    void ShowFailure(const QString &text);

    std::unique_ptr<platform::Processes> m_ownProcesses;
    platform::Processes *m_processes;
    HttpGetLimits m_downloadLimits = DownloadOptions().limits;
    int m_stallSeconds = DownloadOptions().stallSeconds;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    QString m_keptFolder; // set before Create, or by the download thread before UM_UPDATE_FINISHED
};

// The download thread's entry: runs DownloadPackage, catching everything.
void DownloadThreadProc(CUpdateFrameWnd *window);
