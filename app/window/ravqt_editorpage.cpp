// The editor page: the picture area on the left with its tool buttons and
// crop controls, and the right-hand panel with its scrolling column of
// controls (category, the three look groups with their strengths, smart
// tone) above the bottom bar.
#include "ravqt.h"

#include "app/widgets/combolistopener.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/myslider.h"
#include "app/widgets/myspinbox.h"
#include "common/constants.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <iterator>

namespace {

const QString kImages = QStringLiteral(":/RAVQT/Resources/");

// A combo box whose list is a list widget of centred captions, shown in a
// read-only centred line edit (returned in `lineEdit`); a click anywhere on it
// opens the list. The first caption is current; nothing is connected yet.
QComboBox *centredCombo(QWidget *parent, const QString *captions, int count, QLineEdit **lineEdit)
{
    auto *combo = new QComboBox(parent);
    auto *list = new QListWidget(combo);
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(captions[i]);
        item->setTextAlignment(Qt::AlignCenter);
        list->addItem(item);
    }
    combo->setModel(list->model());
    combo->setView(list);

    combo->setEditable(true);
    auto *edit = new QLineEdit(combo);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    combo->setLineEdit(edit);
    // The combo box keeps the focus for itself: a centred line edit hides its
    // placeholder while it has the focus.
    edit->setFocusProxy(nullptr);
    edit->setFocusPolicy(Qt::NoFocus);
    new ComboListOpener(combo); // a click on the text opens the list too
    if (lineEdit)
        *lineEdit = edit;
    return combo;
}

// The combo boxes' look: `text` on #383838 with the product's arrow, the
// list's items `itemHeight` pixels high on #696969.
QString comboLook(int fontSize, int itemHeight)
{
    return QStringLiteral("QComboBox{background-color:#383838; color:#FFFFFF; font-size:%1px;"
                          " border:1px solid #555555; border-radius:2px;}"
                          "QComboBox:hover{border-color:#FF7316;}"
                          "QComboBox::drop-down{border:none; width:22px;}"
                          "QComboBox::down-arrow{image:url(%3combox_down.png);}"
                          "QComboBox QLineEdit{background:transparent; color:#FFFFFF; border:none;"
                          " selection-background-color:transparent;}"
                          "QComboBox QAbstractItemView{background-color:#696969; color:#FFFFFF; border:none;"
                          " outline:none; selection-background-color:#FF7316; selection-color:#FFFFFF;}"
                          "QComboBox QAbstractItemView::item{height:%2px;}")
        .arg(fontSize)
        .arg(itemHeight)
        .arg(kImages);
}

// A tool button of the picture area: its picture, another while hovered,
// and optionally one while disabled.
QPushButton *toolButton(QWidget *parent, int y, const QString &toolTip, const QString &image,
                        const QString &hoverImage, const QString &disabledImage = QString())
{
    auto *button = new QPushButton(parent);
    button->setGeometry(7, y, 34, 34);
    button->setToolTip(toolTip);
    QString look = QStringLiteral("QPushButton{border:none; background:transparent; image:url(%1%2);}"
                                  "QPushButton:hover{image:url(%1%3);}")
                       .arg(kImages, image, hoverImage);
    if (!disabledImage.isEmpty())
        look += QStringLiteral("QPushButton:disabled{image:url(%1%2);}").arg(kImages, disabledImage);
    button->setStyleSheet(look);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A crop action button: a caption with its 16 x 16 icon, hidden until crop
// mode. The confirming one is orange.
QPushButton *cropActionButton(QWidget *parent, int y, const QString &text, const QString &icon, bool confirms)
{
    auto *button = new QPushButton(QIcon(kImages + icon), text, parent);
    button->setGeometry(50, y, 98, 32);
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(confirms ? QStringLiteral("QPushButton{background-color:#FF7316; color:#FFFFFF; font-size:12px;"
                                                    " border:none; border-radius:2px;}"
                                                    "QPushButton:hover{background-color:#F47019;}"
                                                    "QPushButton:pressed{background-color:#C36517;}")
                                   : QStringLiteral("QPushButton{background-color:#494949; color:#FFFFFF; font-size:12px;"
                                                    " border:1px solid #5C5C5C; border-radius:2px;}"
                                                    "QPushButton:hover{background-color:#5C5A5C;}"
                                                    "QPushButton:pressed{background-color:#3D3C3D;}"));
    button->hide();
    return button;
}

// The small orange text buttons of the panel ("默认值", "上一次", "下一次"),
// with a 12 x 12 icon left of the text, on `background`.
QPushButton *smallTextButton(QWidget *parent, const QRect &geometry, const QString &text, const QString &icon,
                             const QString &background)
{
    auto *button = new QPushButton(QIcon(kImages + icon), text, parent);
    button->setGeometry(geometry);
    button->setIconSize(QSize(12, 12));
    button->setStyleSheet(QStringLiteral("QPushButton{background-color:%1; color:rgb(255,115,22); font-size:12px;"
                                         " border:none;}"
                                         "QPushButton:hover{color:#cc7137;}")
                              .arg(background));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A strength slider: 0..100 in steps of 1, at 100. The groove, the orange
// part left of the handle and the raised handle are the product's images;
// a disabled slider shows no orange part.
MySlider *strengthSlider(QWidget *parent, int y)
{
    auto *slider = new MySlider(parent);
    slider->setOrientation(Qt::Horizontal);
    slider->setGeometry(11, y, 343, 20);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(100);
    slider->setStyleSheet(QStringLiteral(
        "QSlider{background:transparent;}"
        "QSlider::groove:horizontal{height:7px; border:none; background-image:url(%1slider2.png);}"
        "QSlider::sub-page:horizontal{background-image: url(:/RAVQT/Resources/slider1.png);}"
        "QSlider::sub-page:horizontal:disabled{background-image:url(%1slider2.png);}"
        "QSlider::handle:horizontal{width:20px; height:20px; margin:-7px 0 -6px 0; border:none;"
        " background:transparent; image:url(%1right_top_slider_block.png);}")
                              .arg(kImages));
    return slider;
}

// A strength box: 0..100 in steps of 1, at 100, disabled until a look of its
// group is chosen.
MySpinBox *strengthSpin(QWidget *parent, int x, int y)
{
    auto *spin = new MySpinBox(parent);
    spin->setGeometry(x, y, 52, 18);
    spin->setRange(0, 100);
    spin->setSingleStep(1);
    spin->setValue(100);
    spin->setAlignment(Qt::AlignCenter);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setStyleSheet(QStringLiteral("QSpinBox{background-color:rgb(56,56,56); color:#FFFFFF; font-size:12px;"
                                       " border:1px solid rgb(54,153,255); padding:0;}"
                                       "QSpinBox:disabled{color:#8C8C8C; border-color:#4F6F8F;}"));
    spin->setEnabled(false);
    return spin;
}

// A look group: `count` 82 x 82 look buttons with ids 0.. in rows of four
// from (11, top), 87 px apart across and 88 px down.
MyButtonGroup *lookButtons(QWidget *parent, int count, int top)
{
    auto *group = new MyButtonGroup(parent);
    for (int id = 0; id < count; ++id) {
        auto *button = new MyDrawLutButton(parent);
        button->setGeometry(11 + 87 * (id % 4), top + 88 * (id / 4), 82, 82);
        button->setCheckable(true);
        button->setChecked(false);
        button->setAutoExclusive(true);
        button->setAutoDefault(false);
        button->setAutoFillBackground(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton{background-color:rgb(51,51,51); color:#FFFFFF;"
                                             " font-size:14px; border:none; border-radius:1px;}"));
        // A style sheet turns the fill off; the button paints no face of its
        // own, so the widget's styled background draws it under the
        // thumbnail.
        button->setAttribute(Qt::WA_StyledBackground);
        group->addButton(button, id);
    }
    return group;
}

} // namespace

void RAVQT::createEditorPage()
{
    ui.myWidget->hide();

    // ---- the picture area ----
    m_pictureFrame = new QFrame(ui.myWidget);
    m_pictureFrame->setObjectName(QStringLiteral("pictureFrame"));
    m_pictureFrame->setMouseTracking(true);
    m_pictureFrame->setStyleSheet(QStringLiteral("QFrame#pictureFrame{background-color:#333333; border:none;}"));
    m_drawLabel = new MyDrawLabel(m_pictureFrame);
    m_drawLabel->setMouseTracking(true);
    m_drawLabel->setAlignment(Qt::AlignCenter);

    m_addBtn = new QPushButton(QStringLiteral("添加图片"), m_pictureFrame);
    m_addBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#383838; color:rgb(255,115,22);"
                                           " font-size:12px; border:none;}"
                                           "QPushButton:hover{color:#cc7137;}"));
    m_addBtn->setCursor(Qt::PointingHandCursor);
    m_addBtn->hide();

    m_contrastBtn = new QPushButton(m_pictureFrame);
    m_contrastBtn->setGeometry(7, 145, 34, 34);
    m_contrastBtn->setCursor(Qt::PointingHandCursor);
    updateContrastButton(); // "查看原图": the overlay starts hidden
    m_cropBtn = toolButton(m_pictureFrame, 195, QStringLiteral("裁剪"), QStringLiteral("crop_normal.png"),
                           QStringLiteral("crop_clicked.png"));

    m_cropCombo = centredCombo(m_pictureFrame, cropRatioNames, int(std::size(cropRatioNames)), &m_cropLineEdit);
    m_cropCombo->setGeometry(50, 195, 98, 32);
    m_cropCombo->setStyleSheet(comboLook(12, 32));
    m_cropCombo->hide();

    m_cropResetBtn = cropActionButton(m_pictureFrame, 230, QStringLiteral("重置"), QStringLiteral("return_shape.png"), false);
    m_cropCancelBtn = cropActionButton(m_pictureFrame, 270, QStringLiteral("取消"), QStringLiteral("no_shape.png"), false);
    m_cropOkBtn = cropActionButton(m_pictureFrame, 310, QStringLiteral("确定"), QStringLiteral("yes_shape.png"), true);

    m_undoCropBtn = toolButton(m_pictureFrame, 245, QStringLiteral("撤销裁剪"), QStringLiteral("crop_return_normal.png"),
                               QStringLiteral("crop_return_clicked.png"), QStringLiteral("crop_return_disabled.png"));
    m_undoCropBtn->setEnabled(false);

    connect(m_contrastBtn, &QPushButton::clicked, this, &RAVQT::clickedContrastBtn);
    connect(m_cropBtn, &QPushButton::clicked, this, &RAVQT::startCropImage);
    connect(m_undoCropBtn, &QPushButton::clicked, this, &RAVQT::resetCropImage);
    connect(m_cropCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RAVQT::cropComboBoxCurrentIndexChanged);
    connect(m_drawLabel, &MyDrawLabel::mouseButtonDBClicke, this, &RAVQT::screenMouseButtonDBClicke);

    // ---- the right panel ----
    m_rightPanel = new QFrame(ui.myWidget);
    m_rightPanel->setObjectName(QStringLiteral("rightPanel"));
    m_rightPanel->setStyleSheet(QStringLiteral("QFrame#rightPanel{background-color:#535353; border:none;}"));
    m_panelFrame = new QFrame(m_rightPanel);
    m_panelFrame->setObjectName(QStringLiteral("panelFrame"));
    m_panelFrame->setStyleSheet(QStringLiteral("QFrame#panelFrame{background-color:#383838; border:none;}"));
    m_scrollArea = new QScrollArea(m_panelFrame);
    m_scrollArea->setFixedWidth(375);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea{background-color:#383838; border:none;}"));
    // On the bar itself: a bar styled from its scroll area's sheet falls back
    // to the plain look under the window's own sheet.
    m_scrollArea->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px; margin:10px 0 10px 0; border:none; background-image:url(%1scroll_bj.png);}"
        "QScrollBar::handle:vertical{min-height:40px; border:none; border-radius:4px;"
        " background-color:rgba(75,120,154,204); image:url(%1scroll_block.png);}"
        "QScrollBar::sub-line:vertical{height:10px; border:none; background:transparent;"
        " subcontrol-origin:margin; subcontrol-position:top; image:url(%1block.png);}"
        "QScrollBar::add-line:vertical{height:10px; border:none; background:transparent;"
        " subcontrol-origin:margin; subcontrol-position:bottom; image:url(%1block.png);}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:none;}")
                                                         .arg(kImages));

    m_scrollContent = new QFrame;
    m_scrollContent->setObjectName(QStringLiteral("scrollContent"));
    m_scrollContent->setFixedSize(374, 927);
    m_scrollContent->setStyleSheet(QStringLiteral("QFrame#scrollContent{background-color:rgb(83,83,83); border:none;"
                                                  " background-image:url(%1right_top_bj.png);"
                                                  " background-repeat:no-repeat;}")
                                       .arg(kImages));

    // The photo category: while none is in force the combo shows no entry,
    // only the hint to choose one, so that choosing any entry, the first
    // too, is a change.
    m_categoryCombo = centredCombo(m_scrollContent, lutCategoryNames, int(std::size(lutCategoryNames)), nullptr);
    m_categoryCombo->setGeometry(162, 13, 148, 26);
    m_categoryCombo->setStyleSheet(comboLook(14, 26));
    const QString chooseCategory = QStringLiteral("请选择图片类别");
    m_categoryCombo->setPlaceholderText(chooseCategory);
    m_categoryCombo->lineEdit()->setPlaceholderText(chooseCategory);
    m_categoryCombo->setCurrentIndex(-1);
    connect(m_categoryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RAVQT::comboBoxCurrentIndexChanged);

    // The three look groups, each with its reset, strength controls and
    // buttons. The group's own click signal carries the button's id.
    const QString panelGround = QStringLiteral("transparent");
    m_topResetBtn = smallTextButton(m_scrollContent, QRect(292, 62, 70, 14), QStringLiteral("默认值"),
                                    QStringLiteral("right_top_resetBtn.png"), panelGround);
    m_topSpin = strengthSpin(m_scrollContent, 286, 205);
    m_topSlider = strengthSlider(m_scrollContent, 180);
    m_topSlider->setEnabled(false);
    connect(m_topSlider, &QSlider::valueChanged, this, &RAVQT::onRight_top_sliderValueChanged);
    connect(m_topSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &RAVQT::onRight_top_spinValueChanged);
    m_topGroup = lookButtons(m_scrollContent, 4, 88);
    connect(m_topGroup, &QButtonGroup::idClicked, this, &RAVQT::on_changeButtonGroup);

    m_midResetBtn = smallTextButton(m_scrollContent, QRect(292, 253, 70, 14), QStringLiteral("默认值"),
                                    QStringLiteral("right_top_resetBtn.png"), panelGround);
    m_midSpin = strengthSpin(m_scrollContent, 285, 396);
    m_midSlider = strengthSlider(m_scrollContent, 372);
    m_midSlider->setEnabled(false);
    connect(m_midSlider, &QSlider::valueChanged, this, &RAVQT::onRight_top_mid_sliderValueChanged);
    connect(m_midSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RAVQT::onRight_top_mid_spinValueChanged);
    m_midGroup = lookButtons(m_scrollContent, 4, 280);
    connect(m_midGroup, &QButtonGroup::idClicked, this, &RAVQT::on_changeButtonMidGroup);

    m_downResetBtn = smallTextButton(m_scrollContent, QRect(292, 447, 70, 12), QStringLiteral("默认值"),
                                     QStringLiteral("right_top_resetBtn.png"), panelGround);
    m_downSpin = strengthSpin(m_scrollContent, 285, 780);
    m_downSlider = strengthSlider(m_scrollContent, 755);
    m_downSlider->setEnabled(false);
    connect(m_downSlider, &QSlider::valueChanged, this, &RAVQT::onRight_top_down_sliderValueChanged);
    connect(m_downSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RAVQT::onRight_top_down_spinValueChanged);
    m_downGroup = lookButtons(m_scrollContent, 12, 476);
    connect(m_downGroup, &QButtonGroup::idClicked, this, &RAVQT::on_changeButtonDownGroup);

    // Smart tone.
    m_randResetBtn = smallTextButton(m_scrollContent, QRect(282, 825, 70, 14), QStringLiteral("默认值"),
                                     QStringLiteral("right_top_resetBtn.png"), QStringLiteral("#535353"));
    m_randBtn = new QPushButton(QStringLiteral("AI智能影调"), m_scrollContent);
    m_randBtn->setGeometry(104, 860, 156, 34);
    m_randBtn->setCursor(Qt::PointingHandCursor);
    m_randBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:transparent; border:none;"
                                            " background-image:url(%1rand.png); color:rgb(255,115,22);"
                                            " font-size:12px; padding-left:14px;}"
                                            "QPushButton:hover{color:#cc7137;}")
                                 .arg(kImages));
    m_randPrevBtn = smallTextButton(m_scrollContent, QRect(15, 866, 70, 14), QStringLiteral("上一次"),
                                    QStringLiteral("userDlg_upshow.png"), panelGround);
    m_randNextBtn = smallTextButton(m_scrollContent, QRect(282, 866, 70, 14), QStringLiteral("下一次"),
                                    QStringLiteral("userDlg_show.png"), panelGround);
    m_randSlider = strengthSlider(m_scrollContent, 900);
    connect(m_randResetBtn, &QPushButton::clicked, this, &RAVQT::resetRandImage);
    connect(m_randBtn, &QPushButton::clicked, this, &RAVQT::on_randButtonEvent);
    connect(m_randPrevBtn, &QPushButton::clicked, this, &RAVQT::resetUpRandImage);
    connect(m_randNextBtn, &QPushButton::clicked, this, &RAVQT::resetDownRandImage);
    connect(m_randSlider, &QSlider::valueChanged, this, &RAVQT::onRight_rand_sliderValueChanged);

    m_scrollArea->setWidget(m_scrollContent);

    // ---- the bottom bar ----
    m_bottomBar = new QFrame(m_rightPanel);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setFixedSize(375, 62);
    m_bottomBar->setStyleSheet(QStringLiteral("QFrame#bottomBar{background-color:#4A4A4A; border:none;}"));
    m_returnCloudBtn = new QPushButton(QStringLiteral("返回云图库"), m_bottomBar);
    m_returnCloudBtn->setGeometry(11, 8, 140, 46);
    m_returnCloudBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#F3F0F0; color:rgb(56,56,56);"
                                                   " font-size:18px; font-weight:bold; border:none; border-radius:4px;}"
                                                   "QPushButton:hover{background-color:#CCCCCC;}"
                                                   "QPushButton:pressed{background-color:#828282;}"));
    m_saveBtn = new QPushButton(QStringLiteral("保存并打开文件夹"), m_bottomBar);
    m_saveBtn->setObjectName(QStringLiteral("m_right_down_saveBtn"));
    m_saveBtn->setGeometry(158, 8, 205, 46);
    m_saveBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#F98450; color:#FFFFFF; font-size:18px;"
                                            " font-weight:bold; border:none; border-radius:4px;}"
                                            "QPushButton:hover{background-color:#FE9D64;}"
                                            "QPushButton:pressed{background-color:#FFA165;}"));
}
