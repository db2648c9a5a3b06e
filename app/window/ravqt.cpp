#include "ravqt.h"

#include "app/widgets/mymousepresslabel.h"
#include "app/window/pagebridge.h"
#include "app/window/windowsize.h"

#include <QPushButton>
#include <QWebChannel>

RAVQT::RAVQT(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    ui.setupUi(this);

    createTrayIcon();
    initWebPages();
    createTitleBar();
    connectButtons();

    setMaximumSize(largeWindowSize);
    setMinimumSize(smallWindowSize);
    clickedMaxBtn();

    ui.titleframe->setStyleSheet(QStringLiteral("QFrame{ background-color:#494949; border:none;}"));
    ui.webEngineView->setContextMenuPolicy(Qt::NoContextMenu);
    ui.webEngineView2->setContextMenuPolicy(Qt::NoContextMenu);
}

RAVQT::~RAVQT()
{
    stopWorker();
    m_galleryChannel->deregisterObject(m_pageBridge);
    m_homeChannel->deregisterObject(m_pageBridge);
}

void RAVQT::connectButtons()
{
    connect(m_addBtn, &QPushButton::clicked, this, &RAVQT::clickedAddBtn);
    connect(m_cloudBtn, &QPushButton::clicked, this, &RAVQT::clickedCloudBtn);
    connect(m_repairBtn, &QPushButton::clicked, this, &RAVQT::clickedRepairBtn);
    connect(m_settingBtn, &QPushButton::clicked, this, &RAVQT::clickedSettingBtn);
    connect(m_helpBtn, &QPushButton::clicked, this, &RAVQT::clickedHelpBtn);
    connect(m_openDownLoadBtn, &QPushButton::clicked, this, &RAVQT::clickedOpenDownLoadBtn);
    connect(m_showAppBtn, &QPushButton::clicked, this, &RAVQT::clickedShowAppBtn);
    connect(m_loginBtn, &QPushButton::clicked, this, &RAVQT::clickedLoginBtn);
    connect(m_closeBtn, &QPushButton::clicked, this, &RAVQT::clickedCloseBtn);
    connect(m_normalBtn, &QPushButton::clicked, this, &RAVQT::clickedNormalBtn);
    connect(m_maxBtn, &QPushButton::clicked, this, &RAVQT::clickedMaxBtn);
    connect(m_minBtn, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_returnCloudBtn, &QPushButton::clicked, this, &RAVQT::clickedReturnCloudBtn);
    connect(m_saveBtn, &QPushButton::clicked, this, &RAVQT::clickedSaveBtn);
    connect(m_topResetBtn, &QPushButton::clicked, this, &RAVQT::resetTopImage);
    connect(m_midResetBtn, &QPushButton::clicked, this, &RAVQT::resetMidImage);
    connect(m_downResetBtn, &QPushButton::clicked, this, &RAVQT::resetDownImage);
    connect(m_cropResetBtn, &QPushButton::clicked, this, &RAVQT::returnShapeImage);
    connect(m_cropCancelBtn, &QPushButton::clicked, this, &RAVQT::noShapeImage);
    connect(m_cropOkBtn, &QPushButton::clicked, this, &RAVQT::yesShapeImage);
    connect(m_userNameLabel, &MyMousePressLabel::mouseButtonLeftPress, this, &RAVQT::clickedShowUserInfo);
    connect(m_avatarLabel, &MyMousePressLabel::mouseButtonLeftPress, this, &RAVQT::clickedShowUserInfo);
    connect(m_userMenuBtn, &QPushButton::clicked, this, &RAVQT::clickedShowUserInfo);
}

void RAVQT::onRight_top_slidersValueChanged(QSlider *, int) {}

void RAVQT::onRight_top_spinsValueChanged(QSpinBox *, int) {}

void RAVQT::onsliderDblClickResetImage(QSlider *) {}

void RAVQT::onRight_down_sliderValueChanged(int) {}

void RAVQT::onRight_down_spinValueChanged(int) {}

void RAVQT::closeThreadSlot() {}

void RAVQT::clickedCropLineText() {}
