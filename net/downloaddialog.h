// The download dialog: fetches one picture, or a list of pictures one after
// the other, into a folder, then hands the result on by its mode:
//
//   0  the user's avatar, into the install folder      -> onLoadUserIcon(path)
//   1  a download after which the folder is opened     -> onOpenDirectory()
//   2  a picture to open in the editor                 -> onAdjustment(path)
//   3  several files ("|"-separated addresses and names), one after another,
//      then the message "多文件下载已经全部完成"
//
// Modes 1 to 3 save into the downLoadPath folder (read again before each file
// of mode 3); the target is "<folder>//<name>". The page names the file, so a
// name is used only when it is a picture's file name (see
// isAcceptedFileName); otherwise nothing is fetched and the dialog fails with
// "文件名不是支持的图片格式，未下载！" (mode 0: its avatar message). A reply with an
// HTTP status outside 2xx is a failed transfer. The body goes to disk as it
// arrives, into a temporary file beside its target that is renamed into place
// once the transfer is whole (filedownload::setTargetFile), so a failure
// leaves an existing file as it was and nothing partial behind. Every failure
// shows a message titled "下载失败", emits no result signal and closes the
// dialog; mode 3 stops at the first one. Pages hand over the addresses, so
// every transfer is bounded (transferLimits): a larger reply, or one that
// takes too long, is a failed transfer.
//
// The constructor starts the first transfer at once, on the global thread
// pool; its signals arrive through the event loop, so the creator connects the
// result signals after construction. Closing while a transfer runs asks
// first; a closed (hidden) dialog still completes its transfer and acts on it.
// The dialog is never deleted on close: its parent owns it. GUI thread only.
#pragma once

#include "net/filedownload.h"
#include "net/network.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QLabel;
class QMouseEvent;
class QProgressBar;

namespace Ui {
class DownLoadDialog;
}

class DownLoadDialog : public QDialog
{
    Q_OBJECT

public:
    DownLoadDialog(QWidget *parent, QString urls, QString names, int mode);
    ~DownLoadDialog() override;

    // The most bytes the avatar (mode 0) may take: 20 MiB, within 30 s.
    static constexpr qint64 avatarByteLimit = 20 * 1024 * 1024;
    static constexpr std::chrono::seconds avatarTimeLimit{30};
    // The most bytes a picture (modes 1 to 3) may take: 256 MiB, far beyond
    // any photo, within the download's hour.
    static constexpr qint64 pictureByteLimit = 256 * 1024 * 1024;

    // The limits a transfer of `mode` runs with: the most body bytes, and the
    // time for the whole transfer. Every transfer also has the low-speed
    // limit of all request objects (net/network.h).
    struct TransferLimits {
        qint64 bytes;
        std::chrono::milliseconds time;
    };
    static TransferLimits transferLimits(int mode);

    // A name the dialog will write: a plain file name (no "/", "\" or
    // control character) that does not start with "." and ends in a picture
    // extension: .jpg, .jpeg, .png, .bmp, .tif, .tiff or .webp, in any letter
    // case. Hidden files and files of other kinds (".bashrc", "run.sh") are
    // never written, whatever folder the download goes to.
    static bool isAcceptedFileName(const QString &name);

    // Shows the avatar's failure message, "下载用户头像失败！" titled "下载失败",
    // as the dialog does when the avatar is not fetched; the window shows it
    // too when it refuses the fetched picture.
    static void showAvatarFailure();

signals:
    void onLoadUserIcon(QString szTemp);
    void onOpenDirectory();
    void onAdjustment(QString szTemp);

public slots:
    // Bar and label show the fraction as a whole percentage, truncated.
    void ondownloadprogress(filedownload *fd, float percent);
    void ondownloadfinish(Easy_request *net, bool s);
    // Asks first while a transfer runs; false when the user keeps the dialog.
    bool CloseWindow();
    // For a dialog whose result nobody waits for any more (the avatar of an
    // account reported before): its transfer is ended, nothing it fetched is
    // put in place, and it emits no result and shows no message.
    void abandon();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUi();
    // Targets "<folder>//<name>" and fetches url, or fails with the refused
    // name's message when the name is not accepted.
    void startFile(const QString &url, const QString &folder, const QString &name);
    void startDownload(const QByteArray &url);
    void handleSaved();
    void showFailure(const QString &text);
    void releaseTransfer();

    bool m_pressed = false;
    QPoint m_pressPos;
    Ui::DownLoadDialog *ui;
    bool m_downloading = false;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QString m_savePath;
    int m_mode = 0;
    bool m_abandoned = false;
    std::shared_ptr<Network::net_request> m_request;
    std::shared_ptr<filedownload> m_downloader;
    QStringList m_urlList;
    QStringList m_nameList;
};
