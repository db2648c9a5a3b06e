// The main window's members as the tests see them: references to the
// window's own fields, so pointers set later (widgets built on demand) are
// seen too. RAVQT names this class its friend.
#pragma once

#include "app/window/ravqt.h"

class RavqtProbe
{
public:
    explicit RavqtProbe(RAVQT &window)
        : ui(window.ui)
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
    {
    }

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
};
