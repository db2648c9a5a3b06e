// The main window's members as the tests see them: references to the
// window's own fields, so pointers set later (widgets built on demand) are
// seen too, and the window's private operations that tests call directly.
// RAVQT names this class its friend.
#pragma once

#include "app/window/ravqt.h"

class RavqtProbe
{
public:
    explicit RavqtProbe(RAVQT &window)
        : window(window)
        , ui(window.ui)
        , dragging(window.m_dragging)
        , trayIcon(window.m_trayIcon)
        , trayMenu(window.m_trayMenu)
        , showAction(window.m_showAction)
        , quitAction(window.m_quitAction)
        , userDialog(window.m_userDialog)
        , logoLabel(window.m_logoLabel)
        , loginBtn(window.m_loginBtn)
        , userFrame(window.m_userFrame)
        , avatarLabel(window.m_avatarLabel)
        , userNameLabel(window.m_userNameLabel)
        , userMenuBtn(window.m_userMenuBtn)
        , repairBtn(window.m_repairBtn)
        , cloudBtn(window.m_cloudBtn)
        , settingBtn(window.m_settingBtn)
        , helpBtn(window.m_helpBtn)
        , showAppBtn(window.m_showAppBtn)
        , openDownLoadBtn(window.m_openDownLoadBtn)
        , minBtn(window.m_minBtn)
        , normalBtn(window.m_normalBtn)
        , maxBtn(window.m_maxBtn)
        , closeBtn(window.m_closeBtn)
        , pictureFrame(window.m_pictureFrame)
        , drawLabel(window.m_drawLabel)
        , addBtn(window.m_addBtn)
        , rightPanel(window.m_rightPanel)
        , panelFrame(window.m_panelFrame)
        , scrollArea(window.m_scrollArea)
        , bottomBar(window.m_bottomBar)
        , contrastBtn(window.m_contrastBtn)
        , cropBtn(window.m_cropBtn)
        , cropResetBtn(window.m_cropResetBtn)
        , cropCancelBtn(window.m_cropCancelBtn)
        , cropOkBtn(window.m_cropOkBtn)
        , undoCropBtn(window.m_undoCropBtn)
        , cropLineEdit(window.m_cropLineEdit)
        , cropCombo(window.m_cropCombo)
        , scrollContent(window.m_scrollContent)
        , categoryCombo(window.m_categoryCombo)
        , topGroup(window.m_topGroup)
        , topSlider(window.m_topSlider)
        , topSpin(window.m_topSpin)
        , topResetBtn(window.m_topResetBtn)
        , midGroup(window.m_midGroup)
        , midSlider(window.m_midSlider)
        , midSpin(window.m_midSpin)
        , midResetBtn(window.m_midResetBtn)
        , downGroup(window.m_downGroup)
        , downSlider(window.m_downSlider)
        , downSpin(window.m_downSpin)
        , downResetBtn(window.m_downResetBtn)
        , randBtn(window.m_randBtn)
        , randResetBtn(window.m_randResetBtn)
        , randPrevBtn(window.m_randPrevBtn)
        , randNextBtn(window.m_randNextBtn)
        , randSlider(window.m_randSlider)
        , returnCloudBtn(window.m_returnCloudBtn)
        , saveBtn(window.m_saveBtn)
        , previewOriginal(window.m_previewOriginal)
        , fullOriginal(window.m_fullOriginal)
        , fullWorking(window.m_fullWorking)
        , previewWorking(window.m_previewWorking)
        , lutResult(window.m_lutResult)
        , thumbSource(window.m_thumbSource)
        , category(window.m_category)
        , imagePath(window.m_imagePath)
        , cropHistory(window.m_cropHistory)
        , cropRect(window.m_cropRect)
        , cropMode(window.m_cropMode)
        , smartTone(window.m_smartTone)
        , saveTimer(window.m_saveTimer)
        , pendingSetting(window.m_pendingSetting)
        , galleryChannel(window.m_galleryChannel)
        , homeChannel(window.m_homeChannel)
        , pageBridge(window.m_pageBridge)
        , cacheClearer(window.m_cacheClearer)
        , workerThread(window.m_workerThread)
        , worker(window.m_worker)
    {
    }

    bool showMat(const cv::Mat &image) { return window.showMat(image); }
    void applyLutGroups(bool full) { window.applyLutGroups(full); }
    void blendLutResult(int strength, bool full, bool first) { window.blendLutResult(strength, full, first); }

    RAVQT &window;

    Ui::RAVQTClass &ui;
    bool &dragging;
    QSystemTrayIcon *&trayIcon;
    QMenu *&trayMenu;
    QAction *&showAction;
    QAction *&quitAction;
    UserDialog *&userDialog;
    QLabel *&logoLabel;
    QPushButton *&loginBtn;
    QFrame *&userFrame;
    MyMousePressLabel *&avatarLabel;
    MyMousePressLabel *&userNameLabel;
    QPushButton *&userMenuBtn;
    QPushButton *&repairBtn;
    QPushButton *&cloudBtn;
    QPushButton *&settingBtn;
    QPushButton *&helpBtn;
    QPushButton *&showAppBtn;
    QPushButton *&openDownLoadBtn;
    QPushButton *&minBtn;
    QPushButton *&normalBtn;
    QPushButton *&maxBtn;
    QPushButton *&closeBtn;
    QFrame *&pictureFrame;
    MyDrawLabel *&drawLabel;
    QPushButton *&addBtn;
    QFrame *&rightPanel;
    QFrame *&panelFrame;
    QScrollArea *&scrollArea;
    QFrame *&bottomBar;
    QPushButton *&contrastBtn;
    QPushButton *&cropBtn;
    QPushButton *&cropResetBtn;
    QPushButton *&cropCancelBtn;
    QPushButton *&cropOkBtn;
    QPushButton *&undoCropBtn;
    QLineEdit *&cropLineEdit;
    QComboBox *&cropCombo;
    QFrame *&scrollContent;
    QComboBox *&categoryCombo;
    MyButtonGroup *&topGroup;
    MySlider *&topSlider;
    MySpinBox *&topSpin;
    QPushButton *&topResetBtn;
    MyButtonGroup *&midGroup;
    MySlider *&midSlider;
    MySpinBox *&midSpin;
    QPushButton *&midResetBtn;
    MyButtonGroup *&downGroup;
    MySlider *&downSlider;
    MySpinBox *&downSpin;
    QPushButton *&downResetBtn;
    QPushButton *&randBtn;
    QPushButton *&randResetBtn;
    QPushButton *&randPrevBtn;
    QPushButton *&randNextBtn;
    MySlider *&randSlider;
    QPushButton *&returnCloudBtn;
    QPushButton *&saveBtn;
    cv::Mat &previewOriginal;
    cv::Mat &fullOriginal;
    cv::Mat &fullWorking;
    cv::Mat &previewWorking;
    cv::Mat &lutResult;
    cv::Mat &thumbSource;
    int &category;
    QString &imagePath;
    QVector<QRect> &cropHistory;
    QRect &cropRect;
    bool &cropMode;
    SmartToneHistory &smartTone;
    QTimer *&saveTimer;
    setting &pendingSetting;
    QWebChannel *&galleryChannel;
    QWebChannel *&homeChannel;
    PageBridge *&pageBridge;
    HttpCacheClearer *&cacheClearer;
    QThread *&workerThread;
    MyThread *&worker;
};
