// The main window: frameless, with a 50-pixel title bar of its own and,
// below it, three pages of one size stacked in one place: the gallery page
// and the home page (two web views) and the editor page.
//
// One large class, kept a thin shell: its member functions live in files
// named for what they do, and work that needs no widget lives in app/editor.
//   ravqt.cpp             construction, destruction, the button connections,
//                         the slots without effect
//   ravqt_tray.cpp        tray icon and menu, restoring from the tray
//   ravqt_titlebar.cpp    building the title bar; window size, close choice,
//                         settings page, help and home links, contact dialog,
//                         account popup
//   ravqt_layout.cpp      layout of every pane at each resize; dragging the
//                         window by its title bar
//   ravqt_pages.cpp       loading the web pages; switching pages; the download
//                         folder that some switches insist on
//   ravqt_editorpage.cpp  building the editor page
//   ravqt_loading.cpp     opening a photo, showing pictures, the compare button
//   ravqt_looks.cpp       the look groups, their strengths and resets, the
//                         category switch, the render chain and thumbnails
//   ravqt_smarttone.cpp   smart tone: drawing picks, their strength, walking
//                         the last picks
//   ravqt_crop.cpp        crop mode, confirming and undoing crops
//   ravqt_saving.cpp      saving the picture, the silent cache save, opening
//                         the download folder
//   ravqt_bridge.cpp      what the web pages ask of the window through their
//                         bridge (pagebridge.h) and what the window runs on
//                         the pages; the account display
//   ravqt_worker.cpp      the blending worker's thread
// Each further concern (the script bridge, photo loading, looks, smart tone,
// crop, saving, the worker) adds its slots to this header under its own
// heading and its bodies in a ravqt_<concern>.cpp of its own.
//
// The web pages reach the window only through their bridge (pagebridge.h),
// which offers them a chosen few of these slots. GUI thread only. Created once per process, without a parent;
// it owns, through Qt parent ownership, every page, dialog, tray object and
// web channel of the program.
#pragma once

#include "ui_ravqt.h"

#include "app/dialogs/setting.h"
#include "app/editor/lookselection.h"
#include "app/editor/smarttonehistory.h"
#include "common/lookslot.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <QVector>

#include <opencv2/core/mat.hpp>

#include <optional>

class MyButtonGroup;
class MyDrawLabel;
class MyMousePressLabel;
class MySlider;
class MySpinBox;
class AvatarDecoder;
class DownLoadDialog;
struct AvatarPicture;
class HttpCacheClearer;
class MyThread;
class PageBridge;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QThread;
class QTimer;
class QWebChannel;
class QWebEngineView;
class UserDialog;

class RAVQT : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the whole window at its large size; show() it afterwards.
    explicit RAVQT(QWidget *parent = nullptr);
    ~RAVQT() override;

    // Runs one page of the settings dialog (type 2 the settings page, 6 the
    // close-choice page; buttons 1 gives OK and Cancel, anything else one
    // wide OK) modally, with this window as its parent, and returns its
    // result. The closed dialog stays a child of the window.
    int runSettingDialog(const QString &caption, const QString &message, int type, int buttons);

public slots:
    // ---- title bar and tray (ravqt_titlebar.cpp, ravqt_tray.cpp) ----
    // Close button: closes the window when the stored close option is "1",
    // minimises it when "0", and otherwise only asks for the option (the
    // close-choice page), which takes effect at the next click.
    void clickedCloseBtn();
    // Enlarge button (and the pages' twin): the large size, restore button shown.
    void clickedMaxBtn();
    void clickedFullPageBtn();
    // Restore button (and the pages' twin): the small size, enlarge button shown.
    void clickedNormalBtn();
    void clickedDisFullPageBtn();
    // "设置": the settings page.
    void clickedSettingBtn();
    // "帮助": the help article in the system's browser.
    void clickedHelpBtn();
    // The product's web site in the system's browser (called by the pages).
    void clickedHomePageBtn();
    // "联系客服" (and the pages' twin): the contact dialog, modally.
    void clickedShowAppBtn();
    void clickedShowAPPWebBtn();
    // Avatar, user name or arrow: shows the account popup with the focus.
    void clickedShowUserInfo();
    // Tray icon clicked or double-clicked: the window shown, raised and active.
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    // Hides the window to the tray; without a system tray it is minimised.
    void onMinSystemTray();

    // ---- page switches (ravqt_pages.cpp) ----
    // "云图库": the gallery page; asks first while the editor is open.
    void clickedCloudBtn();
    // "开始修图": the home page, the gallery reloaded underneath; asks first
    // while the editor is open.
    void clickedRepairBtn();
    // The editor's "返回云图库": always asks, then the gallery page, reloaded.
    void clickedReturnCloudBtn();
    // The empty editor page with its "添加图片" button, once a download
    // folder is stored (asked for until one is, or the program quits).
    void clickedRefreshBtn();

    // ---- photo loading and display (ravqt_loading.cpp) ----
    // "添加图片": asks for a photo and opens it. A cancelled chooser says so
    // and changes nothing.
    void clickedAddBtn();
    // Opens the photo at `szTemp` (an absolute path; also a picture
    // downloaded from the gallery): the category its path names, looks and
    // strengths reset, crops forgotten, the preview shown with the
    // category's thumbnails, and the add button hidden. A photo that cannot
    // be read is reported and leaves the photo, category, looks and crops
    // open before untouched.
    void openAdjustment(QString szTemp);
    // Compare button: lays the untouched photo over the picture, or takes it
    // away again.
    void clickedContrastBtn();

    // ---- look groups and the render chain (ravqt_looks.cpp) ----
    // Full reset: every look unchecked, the three strengths back to 100 (their
    // controls keep their enabled state), the preview rendered again. Crops
    // stay: the preview keeps showing the cropped picture a save writes.
    void resetImage();
    // The smart-tone "默认值" button: the full reset.
    void resetRandImage();
    // A group's "默认值": its looks unchecked, its strength back to 100 and
    // disabled, the preview rendered again. The other groups stay.
    void resetTopImage();
    void resetMidImage();
    void resetDownImage();
    // A look button of the top, middle or bottom group was clicked (`id` is
    // not used: the checked button counts): the group's strength controls
    // enabled, the compare overlay taken away, the preview rendered.
    void on_changeButtonGroup(int id);
    void on_changeButtonMidGroup(int id);
    void on_changeButtonDownGroup(int id);
    // The category combo: asks before switching, since the looks are reset;
    // "No" puts the combo back on the category in force (none: no entry, the
    // hint to choose one).
    void comboBoxCurrentIndexChanged(int id);
    // A group's strength from its slider or its spin box: the other control
    // follows and the preview is rendered once at the new strength.
    void onRight_top_sliderValueChanged(int num);
    void onRight_top_spinValueChanged(int num);
    void onRight_top_mid_sliderValueChanged(int num);
    void onRight_top_mid_spinValueChanged(int num);
    void onRight_top_down_sliderValueChanged(int num);
    void onRight_top_down_spinValueChanged(int num);
    // The worker thread's picture, brought to 8-bit BGR: becomes the picture
    // shown (an empty one is ignored).
    void get_Thread_msg(cv::Mat cvmat);

    // ---- smart tone (ravqt_smarttone.cpp) ----
    // "AI智能影调": the checked looks cleared, a new pick drawn and shown at
    // strength 50, the smart-tone slider moved to 50. With no photo open the
    // pick is still drawn and recorded.
    void on_randButtonEvent();
    // The smart-tone slider: the pick in force shown at the new strength; no
    // new pick. Before the first pick (or with a pick that uses no group)
    // nothing is rendered.
    void onRight_rand_sliderValueChanged(int num);
    // "上一次" / "下一次": the pick before or after the pick in force in the
    // history, shown at 50 with the slider moved there. Past the oldest pick
    // a message, then the full reset; past the newest a message only.
    void resetUpRandImage();
    void resetDownRandImage();

    // ---- crop (ravqt_crop.cpp) ----
    // The crop button: crop mode on, with the frame, the ratio combo and
    // "确定", "重置", "取消" shown.
    void startCropImage();
    // "撤销裁剪": every crop undone; the preview rebuilt from the photo and
    // rendered again with the checked looks (a smart-tone pick is not
    // shown again).
    void resetCropImage();
    // "重置": the frame back where the ratio starts it.
    void returnShapeImage();
    // "取消": crop mode off, nothing cut.
    void noShapeImage();
    // "确定": crop mode off and the frame's rectangle cut out of the
    // preview (sizeCropRect).
    void yesShapeImage();
    // A double-click on the picture: confirms like "确定", only in crop mode
    // with a photo open.
    void screenMouseButtonDBClicke();
    // The ratio combo: the frame takes ratio `id` (0 free, 1..9 locked).
    void cropComboBoxCurrentIndexChanged(int id);
    // Cuts m_cropRect (preview pixels) out of both preview images, records
    // it in the crop history and shows the result. A rectangle that is empty
    // or not inside the preview changes nothing.
    void cropRect();
    // Maps m_cropRect from label pixels to preview pixels through the
    // picture as it is drawn, then cropRect(). A rectangle with nothing of
    // the picture to cut is refused with a message; nothing is cut then.
    void sizeCropRect();

    // ---- saving (ravqt_saving.cpp) ----
    // "保存并打开文件夹": the save dialog, modally; confirmed options are saved
    // by the save timer (start_timer_event).
    void clickedSaveBtn();
    // Keeps a copy of `st` and (re)starts the 500 ms save timer: a second
    // confirmation before it fires replaces the options, and one save runs,
    // with what is on screen when it fires.
    void start_timer_event(setting &st);
    // The save timer fired: stops it and saves the pending options once.
    void timerTimeout();
    // Saves a picture with `st` (its encodeParam is set for JPG and PNG) and
    // returns whether a file was written. With fullSave: what the preview
    // shows, rendered at the photo's full resolution with the crops replayed,
    // after asking before an existing file is replaced; success or failure is
    // reported, then the download folder is opened (openDownLoadDirectory).
    // Without: the preview as shown, silently, an existing file replaced.
    bool save_settingFile(setting &st);
    // Called by the pages: the preview as shown, silently, as a JPEG named
    // after the base name of `szTemp_` (its last path part without its
    // extension) in the "Cache" folder of the install folder, which is made
    // when missing. Nothing is written without an install folder.
    void saveTempFile(QString szTemp_);
    // Opens the download folder in the file browser; with none stored, or
    // one that is gone, says so and runs the settings page instead.
    void openDownLoadDirectory();
    // "打开下载路径", and the pages' twin: openDownLoadDirectory().
    void clickedOpenDownLoadBtn();
    void clickedOpenUpLoadBtnBtn();
    // ---- web pages and their bridge (ravqt_bridge.cpp) ----
    // "登录/注册": runs "toLogin()" on the gallery page, then on the home page.
    void clickedLoginBtn();
    // The account popup's logout: runs "toLogout()" on the home page and
    // shows the login button instead of the account area.
    void onUserLogout();
    // The avatar downloaded to `szTemp`: decoded off the GUI thread, then
    // shown in the title bar (34 x 34, aspect kept) and in the account popup
    // (showAvatar). An empty path does nothing.
    void openLoadUserIcon(const QString &szTemp);
    // Empties the pages' HTTP cache, once no page is loading.
    void webClearCache();
    // The pages' downloads: a batch ("|"-separated lists, no folder asked
    // for); one picture, then the download folder opened; one picture opened
    // in the editor. The last two insist on a download folder first.
    void recieveJsMessage(const QString &jsUrls, const QString &jsNames);
    void recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName);
    void recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName);
    // The pages' report of the logged-in user; four empty strings mean
    // nobody. A name shows the account area and fetches the avatar, once per
    // address while the user stays logged in.
    void recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                              const QString &jsUserID);
    // "index" (exactly) shows the home page, anything else the gallery page;
    // both are reloaded and the editor page hidden.
    void recieveJsToChangeWebView(const QString &szTemp);
    // Opens an http or https address in the system's browser; anything else
    // is refused.
    void recieveJsToJumpUrl(const QString &szTemp);
    // Reloads both pages; the argument is not used.
    void recieveJsToLogout(const QString &bLogout);
    // After each successful load of the home page: "updateNote(version,
    // lastVersion)" once per newly installed version, then the version is
    // remembered as LastTimeVersion.
    void toWebUpdateWebNote(bool bload);

    // ---- the blending worker (ravqt_worker.cpp) ----
    // Starts the worker and its thread, once: a later call keeps the running
    // worker. sendThreadSlot then reaches it.
    void startThreadSlot();

    // ---- slots without effect (ravqt.cpp) ----
    // Part of the window's slot list, with empty bodies; nothing connects
    // them.
    void onRight_top_slidersValueChanged(QSlider *slider, int num);
    void onRight_top_spinsValueChanged(QSpinBox *spinbox, int num);
    void onsliderDblClickResetImage(QSlider *slider);
    void onRight_down_sliderValueChanged(int num);
    void onRight_down_spinValueChanged(int num);
    void closeThreadSlot();
    void clickedCropLineText();

signals:
    // A request for the worker (MyThread::startThreadSlot); `szTempFile` must
    // stay valid until the worker has handled it.
    void sendThreadSlot(cv::Mat mat, char *szTempFile, int value, int num);

protected:
    // Dragging the frameless window by its title bar (ravqt_layout.cpp).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Lays out every pane for the new size (ravqt_layout.cpp).
    void resizeEvent(QResizeEvent *event) override;

private:
    // The large or the small window size, with the matching window button,
    // the crop frame and the picture fitted to the new picture area.
    void showWindowSize(bool large);

    // Tests reach the members through this class (tests/app/window/).
    friend class RavqtProbe;

    void createTrayIcon();
    // Builds the title bar, the account area and the account popup, then the
    // editor page.
    void createTitleBar();
    void createEditorPage();
    // The title bar's user name: plain text, cut with "…" where the label
    // ends, the whole name in its tool tip (ravqt_titlebar.cpp).
    void showUserName(const QString &name);
    // A decoded avatar, in the title bar and the popup; a picture not read
    // takes the one shown away, and a refused one shows the avatar's failure
    // message (ravqt_bridge.cpp).
    void showAvatar(const AvatarPicture &picture);
    // Drops the avatar on its way: the download still running is abandoned
    // and the picture still being decoded is not shown; neither shows a
    // failure message (ravqt_bridge.cpp).
    void dropAvatar();
    void connectButtons();
    // Loads the gallery and home pages, with the stored channel appended,
    // from an empty HTTP cache.
    void initWebPages();
    void clearHttpCacheFolder();
    // Quits the worker's thread and waits for it (the destructor).
    void stopWorker();

    // Reloads a web page. Every load goes through the cache clearer, so that
    // a clearing of the HTTP cache and a load never overlap.
    void reloadPage(QWebEngineView *view);
    // Shows or hides each of the three pages.
    void setPagesVisible(bool gallery, bool home, bool editor);
    bool isEditorOpen() const;
    // Until a download folder is stored: the message and the settings page,
    // again and again. False when the program quits before one is stored.
    bool ensureDownloadFolder();

    // Photo loading and display (ravqt_loading.cpp).
    // Reads the photo at `path` (local 8-bit encoding) into the full,
    // preview and thumbnail images and shows the preview; returns showMat's
    // result. False for a null path, and false with a message and nothing
    // changed for a photo that cannot be read.
    bool loadImage(const QByteArray &path);
    // Puts `image` on the picture label, fitted to the picture area of the
    // window's current size and centred. False, with the label unchanged, for
    // an empty image.
    bool showMat(const cv::Mat &image);
    // The compare button's tooltip and pictures for the overlay's state.
    void updateContrastButton();

    // Look groups and the render chain (ravqt_looks.cpp).
    // The controls of one look group.
    struct LookGroupControls {
        MyButtonGroup *buttons;
        MySlider *slider;
        MySpinBox *spin;
    };
    LookGroupControls lookGroup(LookGroup group) const;
    // The checked looks and their strengths, with the category in force.
    LookSelection currentLooks() const;
    // Renders the checked looks in chain order on the preview, which is
    // shown. With no category or no checked look the preview original is
    // shown and becomes the picture shown. A save renders the photo at full
    // resolution through renderSavedPicture() instead, from the same
    // selection.
    void applyLutGroups();
    // The 20 look buttons' thumbnails and captions for the category in force;
    // a look whose file is missing keeps its button's picture and caption.
    void updateLutThumbnails();
    void lookClicked(LookGroup group);
    void strengthFromSlider(LookGroup group, int value);
    void strengthFromSpin(LookGroup group, int value);
    void resetLookGroup(LookGroup group);

    // Smart tone (ravqt_smarttone.cpp).
    // Draws a new pick unless `reuse` is set, then renders the pick in force
    // with every look at `strength` (0..100) on the preview, which is shown.
    // A pick that uses no group, or no photo, renders nothing. A save replays
    // the pick shown through lookSelectionForSave(). Looks checked by hand are cleared before a pick is shown, so
    // the picture shown is the one a save writes.
    void applySmartTone(bool reuse, int strength);
    // Moves the smart-tone slider to `strength` without rendering again.
    void showSmartToneStrength(int strength);
    // What a step through the history shows: the pick reached at 50, or the
    // message past either end (past the oldest pick, then the full reset).
    void showSmartToneStep(SmartToneHistory::Step step);

    // Crop (ravqt_crop.cpp): crop mode off, its controls hidden.
    void leaveCropMode();

    // Saving (ravqt_saving.cpp).
    // The picture a save with `options` writes: the full-resolution render
    // (m_fullWorking) or the preview as shown.
    cv::Mat pictureToSave(const setting &options);

    Ui::RAVQTClass ui;
    bool m_dragging = false;
    QPoint m_dragPosition; // window-relative position of the press that started the drag

    // Web pages and their bridges; the one bridge object is "qtui" on both.
    QWebChannel *m_galleryChannel = nullptr;
    QWebChannel *m_homeChannel = nullptr;
    PageBridge *m_pageBridge = nullptr;
    HttpCacheClearer *m_cacheClearer = nullptr;

    // Tray.
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_showAction = nullptr;
    QAction *m_quitAction = nullptr;

    // Title bar.
    UserDialog *m_userDialog = nullptr;
    QLabel *m_logoLabel = nullptr;
    QPushButton *m_loginBtn = nullptr;
    QFrame *m_userFrame = nullptr;
    MyMousePressLabel *m_avatarLabel = nullptr;
    // The avatar address fetched since the user was last reported logged in;
    // none while nobody is.
    std::optional<QString> m_avatarAddress;
    // The avatar's download and its decoding: a logout, a report of nobody
    // or of another address drops both (dropAvatar).
    QPointer<DownLoadDialog> m_avatarDownload;
    AvatarDecoder *m_avatarDecoder = nullptr;
    MyMousePressLabel *m_userNameLabel = nullptr;
    QPushButton *m_userMenuBtn = nullptr;
    QPushButton *m_repairBtn = nullptr;
    QPushButton *m_cloudBtn = nullptr;
    QPushButton *m_settingBtn = nullptr;
    QPushButton *m_helpBtn = nullptr;
    QPushButton *m_showAppBtn = nullptr;
    QPushButton *m_openDownLoadBtn = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_normalBtn = nullptr;
    QPushButton *m_maxBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;

    // Editor page: picture area.
    QFrame *m_pictureFrame = nullptr;
    MyDrawLabel *m_drawLabel = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_contrastBtn = nullptr;
    QPushButton *m_cropBtn = nullptr;
    QPushButton *m_cropResetBtn = nullptr;
    QPushButton *m_cropCancelBtn = nullptr;
    QPushButton *m_cropOkBtn = nullptr;
    QPushButton *m_undoCropBtn = nullptr;
    QLineEdit *m_cropLineEdit = nullptr;
    QComboBox *m_cropCombo = nullptr;
    // Editor page: right panel.
    QFrame *m_rightPanel = nullptr;
    QFrame *m_panelFrame = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QFrame *m_scrollContent = nullptr;
    QComboBox *m_categoryCombo = nullptr;
    MyButtonGroup *m_topGroup = nullptr;
    MySlider *m_topSlider = nullptr;
    MySpinBox *m_topSpin = nullptr;
    QPushButton *m_topResetBtn = nullptr;
    MyButtonGroup *m_midGroup = nullptr;
    MySlider *m_midSlider = nullptr;
    MySpinBox *m_midSpin = nullptr;
    QPushButton *m_midResetBtn = nullptr;
    MyButtonGroup *m_downGroup = nullptr;
    MySlider *m_downSlider = nullptr;
    MySpinBox *m_downSpin = nullptr;
    QPushButton *m_downResetBtn = nullptr;
    QPushButton *m_randBtn = nullptr;
    QPushButton *m_randResetBtn = nullptr;
    QPushButton *m_randPrevBtn = nullptr;
    QPushButton *m_randNextBtn = nullptr;
    MySlider *m_randSlider = nullptr;
    QFrame *m_bottomBar = nullptr;
    QPushButton *m_returnCloudBtn = nullptr;
    QPushButton *m_saveBtn = nullptr;

    // The editor's state.
    bool m_cropMode = false;
    cv::Mat m_previewOriginal;
    cv::Mat m_fullOriginal;
    cv::Mat m_fullWorking;
    cv::Mat m_previewWorking;
    cv::Mat m_thumbSource;
    int m_category = -1; // photo category 0..5; -1 while none is in force
    QString m_imagePath;
    // Smart tone: the pick in force (m_smartTone.smartPick()), the last six
    // picks (smartHistory()), and whether the preview shows the pick.
    SmartToneHistory m_smartTone;
    QRect m_cropRect;
    QVector<QRect> m_cropHistory;
    QThread *m_workerThread = nullptr; // created on demand
    MyThread *m_worker = nullptr;      // created on demand
    QTimer *m_saveTimer = nullptr;     // created on demand
    setting m_pendingSetting;          // save options of the deferred save
};
