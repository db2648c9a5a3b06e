// Saving the edited picture: the save dialog and its deferred save, the
// silent save of the preview into the cache folder, and opening the download
// folder.
#include "ravqt.h"

#include "app/dialogs/savedialog.h"
#include "app/editor/lutfilepath.h"
#include "app/editor/savedpicturefile.h"
#include "app/editor/savereplay.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/messagebox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

namespace {

// A confirmed save waits this long, so the dialog has closed and the picture
// under it is painted again before the window is busy rendering.
constexpr int kSaveDelayMs = 500;

const QString kHintTitle = QStringLiteral("提示");
const QString kFailureTitle = QStringLiteral("保存失败");
const QString kCheckFolder = QStringLiteral("保存文件失败，请检查文件保存路径！");
const QString kNothingToSave = QStringLiteral("没有可保存的图片！");

void tell(const QString &title, const QString &text)
{
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, title, text, QMessageBox::Yes);
}

// True when the user agrees to replace the existing file at `path`.
bool agreesToReplace(const QString &path)
{
    return platform::showMessageBox(nullptr, QMessageBox::NoIcon, kHintTitle,
                                    QStringLiteral("文件“%1”已存在，是否替换？").arg(QFileInfo(path).fileName()),
                                    QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// The part of a page's file name or path after its last "/", cut before its
// last ".".
QString baseName(const QString &name)
{
    QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    return base;
}

} // namespace

void RAVQT::clickedSaveBtn()
{
    auto *dialog = new SaveDialog(this, m_imagePath, true);
    connect(dialog, &SaveDialog::onSaveFile, this, &RAVQT::start_timer_event);
    dialog->exec();
    dialog->deleteLater();
}

void RAVQT::start_timer_event(setting &st)
{
    m_pendingSetting = st;
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        connect(m_saveTimer, &QTimer::timeout, this, &RAVQT::timerTimeout);
    }
    m_saveTimer->start(kSaveDelayMs);
}

void RAVQT::timerTimeout()
{
    if (!m_saveTimer || !m_saveTimer->isActive())
        return;
    m_saveTimer->stop();
    save_settingFile(m_pendingSetting);
}

cv::Mat RAVQT::pictureToSave(const setting &options)
{
    if (!options.fullSave)
        return m_previewWorking;
    // The same looks and crops as the preview shows, from the photo itself.
    // The last save's picture goes first: it is not needed any more.
    m_fullWorking = m_fullOriginal;
    m_fullWorking = renderSavedPicture(m_fullOriginal, lookSelectionForSave(currentLooks(), m_smartTone),
                                       m_cropHistory, lutFolder());
    return m_fullWorking;
}

bool RAVQT::save_settingFile(setting &st)
{
    // Only a save from the editor speaks; the pages' silent save never does.
    const bool speaks = st.fullSave;
    const QString path = savedPictureFilePath(st);
    QString failure;
    bool written = false;
    if (!saveFormatFor(st.format).word) {
        failure = QStringLiteral("不支持该图片格式，文件未保存！");
    } else if (path.isEmpty()) {
        failure = kCheckFolder;
    } else if ((st.fullSave ? m_fullOriginal : m_previewWorking).empty()) {
        failure = kNothingToSave;
    } else if (!speaks || !QFileInfo::exists(path) || agreesToReplace(path)) {
        const cv::Mat picture = pictureToSave(st);
        QString error;
        if (picture.empty()) {
            failure = kNothingToSave; // the crops leave nothing, or memory ran out
        } else if (writeSavedPicture(picture, st, &error)) {
            written = true;
        } else {
            qWarning().noquote() << error;
            failure = kCheckFolder;
        }
    }
    if (!speaks)
        return written;

    if (written)
        tell(QStringLiteral("成功"), QStringLiteral("保存文件成功！"));
    else if (!failure.isEmpty())
        tell(kFailureTitle, failure);
    openDownLoadDirectory();
    return written;
}

void RAVQT::saveTempFile(QString szTemp_)
{
    if (szTemp_.isEmpty())
        return;
    const QString installFolder = readSetting(uninstallRegPath, installLocationKey);
    if (installFolder.isEmpty())
        return;
    const QString cacheFolder = QDir(installFolder).filePath(cacheDirName);
    if (!QDir().mkpath(cacheFolder))
        return;

    setting options;
    options.saveDir = QFile::encodeName(cacheFolder).toStdString();
    // Only the name: a path from the page never leads the file elsewhere.
    options.fileName = QFile::encodeName(baseName(szTemp_)).toStdString();
    options.format = "JPG";
    options.fullSave = false;
    save_settingFile(options);
}

void RAVQT::openDownLoadDirectory()
{
    const QString folder = readSetting(uninstallRegPath, downLoadPathKey);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    tell(kHintTitle, folder.isEmpty() ? QStringLiteral("请先设置下文件保存路径!")
                                      : QStringLiteral("请先设置下文件保存路径!原先的路径已经不存在"));
    runSettingDialog(QString(), QString(), 2, 1);
}

void RAVQT::clickedOpenDownLoadBtn()
{
    openDownLoadDirectory();
}

void RAVQT::clickedOpenUpLoadBtnBtn()
{
    openDownLoadDirectory();
}
