#include "setup/installer/cinstallationframewnd.h"

#include "setup/installer/cmessageboxframewnd.h"
#include "setup/installer/installerresources.h"
#include "setup/installer/overwritequestion.h"
#include "setup/installer/versioncompare.h"

#include "setup/common/clientinitreport.h"
#include "setup/common/cregistryhelper.h"
#include "setup/common/installlist.h"
#include "setup/common/setupconstants.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/ceditui.h"
#include "setup/kit/clabelui.h"
#include "setup/kit/coptionui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/ctablayoutui.h"
#include "setup/kit/ctextui.h"

#include "platform/folderrelation.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/settings.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr quint32 kBoxStyle = 0x96C80000u; // popup, visible, caption, system menu
constexpr quint32 kBoxExStyle = 0x100;     // window edge

// Messages from the install job's thread.
constexpr UINT UM_SHOW_MESSAGE_BOX = WM_USER + 1; // lParam: BoxCall*
constexpr UINT UM_JOB_FOLDER = WM_USER + 2;       // lParam: QString* receiving the folder
constexpr UINT UM_JOB_OPTION = WM_USER + 3;       // wParam: InstallOption; result: ticked
constexpr UINT UM_JOB_TIP = WM_USER + 4;          // lParam: const QString*
constexpr UINT UM_JOB_FINISH_TEXT = WM_USER + 5;  // lParam: const QString*
constexpr UINT UM_JOB_FINISHED = WM_USER + 6;     // wParam: installed
constexpr UINT UM_JOB_ENDED = WM_USER + 7;        // posted last by the install thread

constexpr int kFontTip = 3;
constexpr int kFontQuestion = 4;
constexpr quint64 kRequiredMiB = 18;
constexpr int kMaxFolderChars = 150;
// The wizard reads DisplayVersion into 260 bytes, terminator included.
constexpr int kVersionBufferChars = 130;

const char *const kExitQuestion = "确定要退出Morvik安装程序？";
// The finish page's ground after a failed install: no start artwork.
const char *const kFailedPageImage = "file='background_failed.png' source='0,0,680,500' dest='0,0,680,500'";

struct BoxCall
{
    QString text;
    int font;
    bool showCancel;
    int result;
};

// Set while a message box (or its answerer) runs: the process-wide marker
// that keeps a second box from opening. GUI thread only.
bool g_boxOpen = false;

// The tip refusing `folder` as the install folder, or nothing when it may be
// one. It must neither be, hold nor lie inside a folder the product keeps
// for itself (the main program clears its application-data folder at every
// start, and fills the others), nor be or hold the home folder.
std::optional<QString> refusedFolderTip(const QString &folder)
{
    const struct
    {
        QString place;
        const char *tip;
    } productFolders[] = {
        {platform::appDataDir(), "不能安装到Morvik的用户数据文件夹中，请重新选择安装目录！"},
        {platform::cacheDir(), "不能安装到Morvik的缓存文件夹中，请重新选择安装目录！"},
        {platform::looksDir(), "不能安装到Morvik的外观文件夹中，请重新选择安装目录！"},
        {platform::registryRoot(), "不能安装到Morvik的设置存储文件夹中，请重新选择安装目录！"},
    };
    for (const auto &product : productFolders) {
        if (platform::foldersOverlap(folder, product.place))
            return QString::fromUtf8(product.tip);
    }
    if (platform::isInsideFolder(QDir::homePath(), folder))
        return QStringLiteral("不能安装到用户主文件夹或其上级文件夹，请重新选择安装目录！");
    return std::nullopt;
}

// Whether `folder` is a folder holding anything at all.
bool holdsAnything(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

template <typename T> T *find(const WindowImplBase &window, const char *name)
{
    return dynamic_cast<T *>(window.FindControl(QString::fromLatin1(name)));
}

} // namespace

const char *const CInstallationFrameWnd::kMessageBoxTitle = "Morvik提示弹窗";

CInstallationFrameWnd::CInstallationFrameWnd(InstallerEnvironment environment)
    : m_environment(std::move(environment))
{
}

CInstallationFrameWnd::~CInstallationFrameWnd()
{
    stopInstall();
}

QString CInstallationFrameWnd::GetWindowClassName() const
{
    return QStringLiteral("InstallationMainWnd");
}

QString CInstallationFrameWnd::GetSkinFolder() const
{
    return QString();
}

QString CInstallationFrameWnd::GetSkinFile() const
{
    return QStringLiteral("main.xml");
}

int CInstallationFrameWnd::GetResourceType() const
{
    return kZipResource;
}

QString CInstallationFrameWnd::GetZipFileName() const
{
    return QString();
}

int CInstallationFrameWnd::GetResourceID() const
{
    return IDR_INSTALL_SKIN;
}

void CInstallationFrameWnd::InitWindow()
{
    m_tabPage = find<CTabLayoutUI>(*this, "tab_page");
    m_closeBtn = find<CButtonUI>(*this, "close_btn");
    m_cancelBtn = find<CButtonUI>(*this, "cancelbtn");
    m_setupBtn = find<CButtonUI>(*this, "setupbtn");
    m_quickSetupBtn = find<CButtonUI>(*this, "quicksetupbtn");
    m_quickExitBtn = find<CButtonUI>(*this, "quickexitbtn");
    m_changePathBtn = find<CButtonUI>(*this, "changePathbtn");
    m_setupPath = find<CEditUI>(*this, "setup_path");
    m_checkboxTerms = find<COptionUI>(*this, "checkbox_terms");
    m_checkboxShortcut = find<COptionUI>(*this, "checkbox_shortcut");
    m_checkboxQuickstart = find<COptionUI>(*this, "checkbox_quickstart");
    m_checkboxStarting = find<COptionUI>(*this, "checkbox_starting");
    m_progressBar = find<CProgressUI>(*this, "progress_bar");
    m_progressText = find<CTextUI>(*this, "progress_text");
    m_over = find<CButtonUI>(*this, "over");
    m_finishPage = find<CControlUI>(*this, "page_starting_lauch");
    m_progressBar->SetValue(0);
    m_over->SetText(QStringLiteral("安装中..."));

    m_setupPath->SetText(m_environment.defaultFolder);
    CenterWindow();
    m_progress = 0;
    m_installFinished = 0;
    CheckInstalledVersion();
}

void CInstallationFrameWnd::CheckInstalledVersion()
{
    if (!platform::RegistryStore().keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath))
        return; // no earlier installation: the wizard starts plainly
    m_quickSetupBtn->SetText(QStringLiteral("覆盖安装"));
    CheckRunningPrograms();

    // Runs even when the check above closed the window: the close takes
    // effect once the window's loop runs.
    QString installed;
    CRegistryHelper(kVersionBufferChars).ReadString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), installed);
    const int order = compareVersions(installed, QString::fromLatin1(installation::kVersion));
    if (order > 0) {
        if (ShowMessageBox(QStringLiteral("您使用的安装包版本过旧，是否继续安装？"), kFontQuestion, true) != 1)
            Close(1);
    } else if (order < 0) {
        m_quickSetupBtn->SetText(QStringLiteral("一键升级"));
    } else if (ShowMessageBox(QStringLiteral("您使用的安装包跟本地版本相同，是否需要继续安装？"), kFontQuestion, true)
               != 1) {
        Close(1);
    }
}

void CInstallationFrameWnd::CheckRunningPrograms()
{
    // The installed folder, read whole. A recorded value may have been
    // edited or written by a damaged install: only a folder that holds an
    // earlier installation of the product is offered, and only its own
    // programs are looked for and ended.
    QString location;
    CRegistryHelper(CRegistryHelper::kInstallerStringBuffer)
        .ReadString(kUninstallKeyPath, QStringLiteral("InstallLocation"), location);
    if (!isProductInstallation(location))
        return;
    const std::unique_ptr<platform::Processes> processes = m_environment.processes(location);

    if (processes->IsProcessRunning(kMainProgramFile)) {
        if (ShowMessageBox(QStringLiteral("检测到Morvik正在运行，安装将关闭Morvik，是否继续？"), kFontTip, false) != 1) {
            Close(1);
            return;
        }
        processes->KillProcessByName(kMainProgramFile);
    }
    if (processes->IsProcessRunning(kUpdaterProgramFile)) {
        if (ShowMessageBox(QStringLiteral("检测到Morvik正在升级，安装将关闭升级程序，是否继续？"), kFontTip, false) != 1) {
            Close(1);
            return;
        }
        processes->KillProcessByName(kUpdaterProgramFile);
    }
    m_setupPath->SetText(location);
}

QStringList CInstallationFrameWnd::filesReplacedBy(const QString &folder) const
{
    const std::optional<QStringList> payload =
        m_environment.payloadEntries ? m_environment.payloadEntries() : std::nullopt;
    return payload ? filesReplacedIn(folder, *payload) : QStringList();
}

void CInstallationFrameWnd::Notify(TNotifyUI &msg)
{
    if (msg.sType == QLatin1String("click")) {
        CControlUI *sender = msg.pSender;
        if (sender == m_cancelBtn)
            m_tabPage->SelectItem(0);
        if (sender == m_setupBtn)
            StartInstall();
        if (sender == m_quickSetupBtn) {
            if (!m_checkboxTerms->IsSelected()) {
                ShowMessageBox(QStringLiteral("请选中\"我同意《Morvik用户协议》\"选项后，再进行安装！"), kFontTip, false);
                m_tabPage->SelectItem(0);
                return;
            }
            m_tabPage->SelectItem(1);
        }
        if (sender == m_quickExitBtn && ShowMessageBox(QString::fromUtf8(kExitQuestion), kFontQuestion, true) == 1)
            Close(1);
        if (sender == m_over && m_installFinished)
            Close(1);
        if (sender == m_changePathBtn)
            chooseFolder();
    }
    WindowImplBase::Notify(msg);
}

void CInstallationFrameWnd::OnClick(TNotifyUI &msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->GetName();
    // Every page has its own pair of title buttons, so they go by name. The
    // finish page asks too: closing there may still stop a running job.
    if (name == QLatin1String("close_btn")) {
        if (ShowMessageBox(QString::fromUtf8(kExitQuestion), kFontQuestion, true) == 1)
            Close(1);
    } else if (name == QLatin1String("min_btn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
}

void CInstallationFrameWnd::chooseFolder()
{
    QString folder = platform::chooseExistingDirectory(GetWidget(), QStringLiteral("选择程序安装目录"), QDir::homePath());
    if (folder.isEmpty())
        return; // cancelled
    folder += folder.endsWith(QLatin1Char('/')) ? QStringLiteral("ZEFA") : QStringLiteral("/ZEFA");
    if (folder.size() > kMaxFolderChars) {
        ShowTip(QStringLiteral("安装目录过长，请重新选择后再试！"));
        return;
    }
    if (const std::optional<QString> tip = refusedFolderTip(folder)) {
        ShowTip(*tip);
        return;
    }
    m_setupPath->SetText(folder);
}

LRESULT CInstallationFrameWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool &bHandled)
{
    if (uMsg == WM_TIMER && wParam == IDT_INSTALL_PROGRESS) {
        if (m_installFailed)
            return 0; // a tick queued before the failure: the progress stays where it failed
        m_progress += 10;
        if (m_progress > 100) {
            m_tabPage->SelectItem(3);
            KillTimer(IDT_INSTALL_PROGRESS);
        } else {
            m_progressBar->SetValue(m_progress);
            m_progressText->SetText(QStringLiteral("安装进度:%1%").arg(m_progress));
        }
    } else if (uMsg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
        if (IsMinimized())
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        if (ShowMessageBox(QString::fromUtf8(kExitQuestion), kFontQuestion, true) == 1) {
            Close(1);
        } else {
            bHandled = true; // the system close is swallowed
        }
    }
    return 0;
}

bool CInstallationFrameWnd::StartInstall()
{
    if (m_installRunning)
        return false;
    const QString path = m_setupPath->GetText();
    if (path.isEmpty()) {
        ShowMessageBox(QStringLiteral("安装路径不能为空！"), kFontTip, false);
        return false;
    }
    if (const std::optional<QString> tip = refusedFolderTip(path)) {
        ShowMessageBox(*tip, kFontTip, false);
        return false;
    }
    const std::optional<quint64> freeBytes = m_environment.freeSpace(path);
    if (!freeBytes) {
        ShowMessageBox(QStringLiteral("安装路径的磁盘空间检查出错！"), kFontTip, false);
        return false;
    }
    if (*freeBytes / (quint64(1) << 20) < kRequiredMiB) {
        ShowMessageBox(QStringLiteral("安装路径的磁盘空间不足！"), kFontTip, false);
        return false;
    }
    // The payload replaces the files of its names that a folder of the
    // user's holds: the question names them. Installing over an earlier
    // installation of the product was announced by the questions at start.
    if (!isProductInstallation(path) && holdsAnything(path)
        && ShowMessageBox(overwriteQuestion(filesReplacedBy(path)), kFontQuestion, true) != 1) {
        m_tabPage->SelectItem(1);
        return false;
    }
    m_tabPage->SelectItem(2);
    SetTimer(IDT_INSTALL_PROGRESS, 1000);
    InstallJobHost &host = *this;
    m_job = std::make_unique<InstallJob>(host, m_environment.job);
    m_installRunning = true;
    m_installThread = std::thread(&CInstallationFrameWnd::InstallThreadProc, this);
    return true;
}

unsigned CInstallationFrameWnd::InstallThreadProc(CInstallationFrameWnd *window)
{
    try {
        window->m_job->run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Installation: the install job failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Installation: the install job failed\n");
    }
    window->PostMessage(UM_JOB_ENDED, 0, 0);
    return 0;
}

void CInstallationFrameWnd::stopInstall()
{
    if (!m_installRunning || m_stopLoop)
        return;
    m_stopping = true;
    m_job->requestStop();
    // The job may be waiting for an answer from this thread: keep serving
    // its calls until its last message arrives.
    QEventLoop loop;
    m_stopLoop = &loop;
    while (m_installRunning)
        loop.exec();
    m_stopLoop = nullptr;
}

LRESULT CInstallationFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg > WM_USER && uMsg <= UM_JOB_ENDED)
        return handleJobMessage(uMsg, wParam, lParam);
    if (uMsg == WM_CLOSE && m_installRunning) {
        if (m_stopLoop)
            return 0; // already stopping; that close goes on once the job has ended
        ShowWindow(false);
        stopInstall();
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CInstallationFrameWnd::handleJobMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case UM_SHOW_MESSAGE_BOX: {
        auto *call = reinterpret_cast<BoxCall *>(lParam);
        call->result = ShowMessageBox(call->text, call->font, call->showCancel);
        return 0;
    }
    case UM_JOB_FOLDER:
        *reinterpret_cast<QString *>(lParam) = m_setupPath->GetText();
        return 0;
    case UM_JOB_OPTION:
        switch (static_cast<InstallOption>(wParam)) {
        case InstallOption::DesktopShortcut:
            return m_checkboxShortcut->IsSelected();
        case InstallOption::StartProgram:
            return m_checkboxStarting->IsSelected();
        }
        return 0;
    case UM_JOB_TIP:
        if (!m_stopping) // the wizard is closing: no more boxes
            ShowTip(*reinterpret_cast<const QString *>(lParam));
        return 0;
    case UM_JOB_FINISH_TEXT:
        m_over->SetText(*reinterpret_cast<const QString *>(lParam));
        return 0;
    case UM_JOB_FINISHED:
        m_installFinished = 1;
        if (wParam)
            m_over->SetBkColor(0xFF33CC00u);
        else
            showFailure();
        return 0;
    case UM_JOB_ENDED:
        if (m_installThread.joinable())
            m_installThread.join();
        m_installRunning = false;
        // A failed install shows its finish page once its tip is dismissed.
        if (m_installFailed && !m_stopping)
            m_tabPage->SelectItem(3);
        if (m_stopLoop)
            m_stopLoop->quit();
        return 0;
    default:
        return 0;
    }
}

void CInstallationFrameWnd::showFailure()
{
    m_installFailed = true;
    KillTimer(IDT_INSTALL_PROGRESS);
    // The finish page neither shows the start artwork nor offers to start a
    // program that is not there.
    m_checkboxStarting->SetVisible(false);
    QString error;
    if (!m_finishPage->SetAttribute(QStringLiteral("bkimage"), QString::fromLatin1(kFailedPageImage), &error))
        std::fprintf(stderr, "Installation: %s\n", qPrintable(error));
    if (QWidget *page = m_finishPage->GetWidget())
        page->update();
}

QString CInstallationFrameWnd::installFolder()
{
    QString folder;
    SendMessage(UM_JOB_FOLDER, 0, reinterpret_cast<LPARAM>(&folder));
    return folder;
}

bool CInstallationFrameWnd::isOptionSelected(InstallOption option)
{
    return SendMessage(UM_JOB_OPTION, static_cast<WPARAM>(option), 0) != 0;
}

void CInstallationFrameWnd::showTip(const QString &text)
{
    SendMessage(UM_JOB_TIP, 0, reinterpret_cast<LPARAM>(&text));
}

void CInstallationFrameWnd::setFinishText(const QString &text)
{
    SendMessage(UM_JOB_FINISH_TEXT, 0, reinterpret_cast<LPARAM>(&text));
}

void CInstallationFrameWnd::markFinished(bool installed)
{
    SendMessage(UM_JOB_FINISHED, installed ? 1 : 0, 0);
}

int CInstallationFrameWnd::ShowTip(const QString &text)
{
    return ShowMessageBox(text, kFontTip, false);
}

int CInstallationFrameWnd::ShowMessageBox(const QString &text, int font, bool showCancel)
{
    if (GetWidget() && QThread::currentThread() != GetWidget()->thread()) {
        BoxCall call{text, font, showCancel, 0};
        SendMessage(UM_SHOW_MESSAGE_BOX, 0, reinterpret_cast<LPARAM>(&call));
        return call.result;
    }
    if (g_boxOpen)
        return 0; // one box at a time
    g_boxOpen = true;
    struct Reset { ~Reset() { g_boxOpen = false; } } reset;

    if (const CMessageBoxFrameWnd::Answerer answerer = CMessageBoxFrameWnd::currentAnswerer())
        return answerer({text, font, showCancel});

    CMessageBoxFrameWnd box;
    box.Create(this, QString::fromUtf8(kMessageBoxTitle), kBoxStyle, kBoxExStyle);
    if (!showCancel)
        box.m_msgCancel->SetVisible(false);
    box.SetMessage(text, font);
    box.ShowModal();
    return box.m_result;
}
