/*
 * Shows a frameless progress dialog that downloads pictures in one of four modes and reports the
 * result. The constructor picks the folder and starts the first file; startFile() vets the name,
 * startDownload() runs the transfer on the global thread pool, and ondownloadprogress() and
 * ondownloadfinish() receive its signals. On success handleSaved() emits the mode's signal or, in
 * mode 3, starts the next pair from m_urlList and m_nameList; any failure goes through
 * showFailure(), which ends a batch. m_downloading decides whether closing asks first, and
 * m_abandoned, set by abandon(), makes the next result close silently.
 */
#include "net/downloaddialog.h"
#include "ui_downloaddialog.h"

#include "common/commonresources.h"
#include "common/constants.h"
#include "common/dialogdrag.h"
#include "common/dialoglook.h"
#include "common/optionstore.h"
#include "net/netrunable.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>

namespace {

const QString kFailureTitle = QStringLiteral("下载失败");
// Mode 0: the avatar could not be fetched or saved.
const QString kAvatarFailed = QStringLiteral("下载用户头像失败！");
// Modes 2 and 3: the transfer failed or the name was refused.
const QString kPictureFailed = QStringLiteral("图片下载失败，请检查网络后重新下载！");
// Modes 1 and 3: the picture arrived but could not be written.
const QString kSaveFailed = QStringLiteral("图片保存失败，请检查保存图片路径！");
// Modes 1 to 3: the page named a file that is not a picture's.
const QString kNameRefused = QStringLiteral("文件名不是支持的图片格式，未下载！");

// A name must end in one of these, in any case, with at least one character before it.
const QLatin1String kPictureExtensions[] = {
    QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".png"), QLatin1String(".bmp"),
    QLatin1String(".tif"), QLatin1String(".tiff"), QLatin1String(".webp"),
};

// "<folder>//<name>"; empty when there is no folder to save into (an empty
// folder would put the file at the root of the file system).
QString targetPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    return QStringLiteral("%1//%2").arg(folder, name);
}

QString downloadFolder()
{
    // Read afresh on each call, so every file of a batch uses the folder as set at that moment.
    return readSetting(uninstallRegPath, downLoadPathKey);
}

// Mode 2, when the picture is not on disk after its transfer.
QString pictureMissingText()
{
    // Tells a missing save folder apart from a transfer that left no file.
    return QFileInfo::exists(downloadFolder())
        ? QStringLiteral("下载受网络波动影响出错拉，重新下载或者重设保存图片路径可能可以解决该问题！")
        : QStringLiteral("文件保存路径不存在！");
}

// Modal, without an icon or a parent, one Yes button.
void showFailureMessage(const QString &text)
{
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, kFailureTitle, text, QMessageBox::Yes);
}

bool isSuccessStatus(long status)
{
    // Any 2xx HTTP status counts as success.
    return status >= 200 && status <= 299;
}

} // namespace

DownLoadDialog::DownLoadDialog(QWidget *parent, QString urls, QString names, int mode)
    : QDialog(parent), ui(new Ui::DownLoadDialog)
{
    initCommonResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(dialoglook::roundedDialog());
    ui->closeBtn->setStyleSheet(dialoglook::closeButton());
    initUi();
    connect(ui->closeBtn, &QPushButton::clicked, this, &DownLoadDialog::CloseWindow);

    // Set before startFile(), whose queued failure and transfer limits read it.
    m_mode = mode;
    if (mode == 0) {
        // Mode 0 saves into the install location, or into the application's directory when none is
        // set.
        QString folder = readSetting(uninstallRegPath, installLocationKey);
        if (folder.isEmpty()) {
            folder = QCoreApplication::applicationDirPath();
            writeSetting(uninstallRegPath, productName, folder);
        }
        startFile(urls, folder, names);
        return;
    }
    if (mode == 1 || mode == 2) {
        startFile(urls, downloadFolder(), names);
        return;
    }
    // Any other mode starts nothing and leaves the dialog open.
    if (mode != 3)
        return;

    // Split the two "|" lists. A names text that runs out gives its rest to
    // every further address; the last address takes whatever names are left.
    while (urls.contains(QLatin1Char('|'))) {
        const int bar = urls.indexOf(QLatin1Char('|'));
        m_urlList.append(urls.left(bar));
        urls.remove(0, bar + 1);
        const int nameBar = names.indexOf(QLatin1Char('|'));
        if (nameBar < 0) {
            m_nameList.append(names);
        } else {
            m_nameList.append(names.left(nameBar));
            names.remove(0, nameBar + 1);
        }
    }
    // A trailing "|" leaves urls empty, so no empty address is added.
    if (!urls.isEmpty()) {
        m_urlList.append(urls);
        m_nameList.append(names);
    }
    // Only the first pair starts here; handleSaved() takes the rest one at a time.
    if (!m_urlList.isEmpty())
        startFile(m_urlList.takeFirst(), downloadFolder(), m_nameList.takeFirst());
}

DownLoadDialog::~DownLoadDialog()
{
    delete ui;
}

// Rejects names that could leave the folder or be hidden, such as "../a.png" or ".png", and names
// with control characters; "a.PNG" is accepted.
bool DownLoadDialog::isAcceptedFileName(const QString &name)
{
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    for (const QLatin1String &extension : kPictureExtensions) {
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void DownLoadDialog::initUi()
{
    m_titleLabel = new QLabel(QStringLiteral("图片下载中，请稍后"), this);
    m_titleLabel->setGeometry(30, 12, 180, 20);
    m_titleLabel->setStyleSheet(
        QStringLiteral("QLabel{color:#FFFFFF;font-size:16px;background-color:#FA9062;border:none;}"));

    m_progressLabel = new QLabel(QStringLiteral("当前进度已完成：0%"), this);
    m_progressLabel->setGeometry(30, 65, 180, 17);
    m_progressLabel->setStyleSheet(
        QStringLiteral("QLabel{color:rgb(51,51,51);font-size:16px;background-color:#FFFFFF;border:none;}"));

    m_progressBar = new QProgressBar(this);
    m_progressBar->setGeometry(30, 110, 340, 18);
    m_progressBar->setOrientation(Qt::Horizontal);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    // The text is drawn in the track's grey, so it does not show.
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{background-color:rgb(204,204,204);border:none;color:rgb(204,204,204);}"
                       "QProgressBar::chunk{background-color:rgb(254,126,67);}"));
}

void DownLoadDialog::startFile(const QString &url, const QString &folder, const QString &name)
{
    // m_downloading stays false on this path, so closing will not ask for confirmation.
    if (!isAcceptedFileName(name)) {
        // Nothing is fetched; the failure arrives through the event loop, as
        // a failed transfer's does.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // abandon() may have been called before the queued call runs; then the dialog
                // closes without a message.
                if (m_abandoned)
                    close();
                else
                    showFailure(m_mode == 0 ? kAvatarFailed : kNameRefused);
            },
            Qt::QueuedConnection);
        return;
    }
    m_savePath = targetPath(folder, name);
    startDownload(url.toUtf8());
}

void DownLoadDialog::startDownload(const QByteArray &url)
{
    // Until the finish slot clears this, CloseWindow() asks before closing.
    m_downloading = true;
    // The dialog keeps shared ownership of request and downloader until releaseTransfer().
    m_request = std::make_shared<Network::net_request>();
    m_request->url = url.toStdString();
    m_downloader = std::make_shared<filedownload>();
    m_downloader->setTargetFile(m_savePath);
    // Mode 0 uses the avatar limits; every other mode uses the picture byte limit and the
    // downloader's own time limit.
    const TransferLimits limits = transferLimits(m_mode);
    m_downloader->setBodyLimit(limits.bytes);
    m_downloader->setTimeLimit(limits.time);
    auto *task = new netrunable(m_downloader, m_request);
    // Connected before the task starts so no signal is missed; the default connection queues
    // signals emitted on the pool thread to this dialog's thread.
    connect(m_downloader.get(), &Easy_request::slot_request_finish, this, &DownLoadDialog::ondownloadfinish);
    connect(m_downloader.get(), &filedownload::slot_progress, this, &DownLoadDialog::ondownloadprogress);
    QThreadPool::globalInstance()->start(task, 0);
}

DownLoadDialog::TransferLimits DownLoadDialog::transferLimits(int mode)
{
    if (mode == 0)
        return {avatarByteLimit, avatarTimeLimit};
    return {pictureByteLimit, filedownload::downloadTimeLimit};
}

void DownLoadDialog::ondownloadprogress(filedownload *, float percent)
{
    // percent is a fraction: 0.425 gives 42.
    m_progressBar->setValue(static_cast<int>(percent * 100));
    // The label reads the bar's value back, so label and bar always show the same number.
    m_progressLabel->setText(QStringLiteral("当前进度已完成：%1%").arg(m_progressBar->value()));
}

void DownLoadDialog::ondownloadfinish(Easy_request *net, bool s)
{
    // Cleared first so that closing after a failure or success does not ask for confirmation.
    m_downloading = false;
    if (m_abandoned) {
        releaseTransfer();
        close();
        return;
    }
    // The body went to the file as it arrived: a transfer that completed
    // has put it in place.
    const auto *download = qobject_cast<filedownload *>(net);
    // Saved needs the success flag, a filedownload object and a 2xx status.
    const bool saved = s && download && isSuccessStatus(download->responseCode());
    // A write failure is reported ahead of a failed transfer, as a save or path problem.
    const bool notWritten = download && download->fileWriteFailed();
    // Released before any message box, since showFailure() blocks in a modal box.
    releaseTransfer();

    if (notWritten) {
        switch (m_mode) {
        case 0: showFailure(kAvatarFailed); break;
        case 2: showFailure(pictureMissingText()); break;
        default: showFailure(kSaveFailed); break;
        }
        return;
    }
    if (!saved) {
        switch (m_mode) {
        case 0: showFailure(kAvatarFailed); break;
        case 1: showFailure(QStringLiteral("打开存储文件夹路径失败！")); break;
        default: showFailure(kPictureFailed); break;
        }
        return;
    }
    handleSaved();
}

void DownLoadDialog::handleSaved()
{
    switch (m_mode) {
    case 0:
        emit onLoadUserIcon(m_savePath);
        CloseWindow();
        return;
    case 1:
        emit onOpenDirectory();
        CloseWindow();
        return;
    case 2:
        // Mode 2 also checks that the file is really on disk before handing its path on.
        if (!QFileInfo::exists(m_savePath)) {
            showFailure(pictureMissingText());
            return;
        }
        emit onAdjustment(m_savePath);
        CloseWindow();
        return;
    case 3: {
        const QString folder = downloadFolder();
        // The lists hold equal counts, so the next name always matches the next address.
        if (!m_urlList.isEmpty()) {
            startFile(m_urlList.takeFirst(), folder, m_nameList.takeFirst());
            return;
        }
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                                 QStringLiteral("多文件下载已经全部完成"), QMessageBox::Yes);
        CloseWindow();
        return;
    }
    default:
        return;
    }
}

void DownLoadDialog::abandon()
{
    // Clearing the lists stops a batch; the finish slot, seeing m_abandoned, then closes the
    // dialog.
    m_abandoned = true;
    m_urlList.clear();
    m_nameList.clear();
    if (m_downloader)
        m_downloader->cancel();
}

void DownLoadDialog::showAvatarFailure()
{
    showFailureMessage(kAvatarFailed);
}

void DownLoadDialog::showFailure(const QString &text)
{
    showFailureMessage(text);
    // Clearing the lists ends a batch, so no further file starts after a failure.
    m_urlList.clear();
    m_nameList.clear();
    CloseWindow();
}

void DownLoadDialog::releaseTransfer()
{
    m_request.reset();
    m_downloader.reset();
}

bool DownLoadDialog::CloseWindow()
{
    // Asks only while a transfer runs; answering No keeps the dialog open and returns false.
    if (m_downloading) {
        const QMessageBox::StandardButton answer = platform::showMessageBox(
            nullptr, QMessageBox::NoIcon, QStringLiteral("下载进行中"),
            QStringLiteral("下载还未完成，你确定要关闭下载窗口吗?"), QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No)
            return false;
    }
    close();
    return true;
}

void DownLoadDialog::mousePressEvent(QMouseEvent *event)
{
    // The three handlers share m_pressed and m_pressPos to let the frameless dialog be dragged.
    dragMousePress(m_pressed, m_pressPos, event);
}

void DownLoadDialog::mouseReleaseEvent(QMouseEvent *event)
{
    dragMouseRelease(m_pressed, event);
}

void DownLoadDialog::mouseMoveEvent(QMouseEvent *event)
{
    dragMouseMove(this, m_pressed, m_pressPos, event);
}
