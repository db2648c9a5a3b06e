// The main window: frameless, with a 50-pixel title bar of its own and,
// below it, three pages of one size stacked in one place: the gallery page
// and the home page (two web views) and the editor page.
//
// One large class, kept a thin shell: its member functions live in files
// named for what they do, and work that needs no widget lives in app/editor.
//   ravqt.cpp             construction, destruction, the button connections
//   ravqt_tray.cpp        tray icon and menu, restoring from the tray
//   ravqt_titlebar.cpp    building the title bar; window size, close choice,
//                         settings page, help and home links, contact dialog,
//                         account popup
//   ravqt_layout.cpp      layout of every pane at each resize; dragging the
//                         window by its title bar
//   ravqt_pages.cpp       loading the web pages; switching pages; the download
//                         folder that some switches insist on
//   ravqt_editorpage.cpp  building the editor page
// Each further concern (the script bridge, photo loading, looks, smart tone,
// crop, saving, the worker) adds its slots to this header under its own
// heading and its bodies in a ravqt_<concern>.cpp of its own.
//
// Every slot is public: the web pages reach the window's slots through the
// script bridge. GUI thread only. Created once per process, without a parent;
// it owns, through Qt parent ownership, every page, dialog, tray object and
// web channel of the program.
#pragma once

#include "ui_ravqt.h"

#include "app/dialogs/setting.h"
#include "app/editor/smartpick.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <QVector>

#include <opencv2/core/mat.hpp>

class MyButtonGroup;
class MyDrawLabel;
class MyMousePressLabel;
class MySlider;
class MySpinBox;
class MyThread;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QThread;
class QTimer;
class QWebChannel;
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

protected:
    // Dragging the frameless window by its title bar (ravqt_layout.cpp).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Lays out every pane for the new size (ravqt_layout.cpp).
    void resizeEvent(QResizeEvent *event) override;

private:
    // Tests reach the members through this class (tests/app/window/).
    friend class RavqtProbe;

    void createTrayIcon();
    // Builds the title bar, the account area and the account popup, then the
    // editor page.
    void createTitleBar();
    void createEditorPage();
    void connectButtons();
    // Loads the gallery and home pages, with the stored channel appended,
    // from an empty HTTP cache.
    void initWebPages();
    void clearHttpCacheFolder();

    // Shows or hides each of the three pages.
    void setPagesVisible(bool gallery, bool home, bool editor);
    bool isEditorOpen() const;
    // Until a download folder is stored: the message and the settings page,
    // again and again. False when the program quits before one is stored.
    bool ensureDownloadFolder();

    Ui::RAVQTClass ui;
    bool m_dragging = false;
    QPoint m_dragPosition; // window-relative position of the press that started the drag

    // Web pages and their bridges.
    QWebChannel *m_galleryChannel = nullptr;
    QWebChannel *m_homeChannel = nullptr;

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
    cv::Mat m_lutResult;
    cv::Mat m_thumbSource;
    int m_category = -1; // photo category 0..5; -1 while none is in force
    QString m_imagePath;
    SmartPick m_smartPick;
    QVector<SmartPick> m_smartHistory;
    QRect m_cropRect;
    QVector<QRect> m_cropHistory;
    QThread *m_workerThread = nullptr; // created on demand
    MyThread *m_worker = nullptr;      // created on demand
    QTimer *m_saveTimer = nullptr;     // created on demand
    setting m_pendingSetting;          // save options of the deferred save
};
