// The editor page as built: every control with its place, text and state,
// the look buttons, the combo boxes, the images its looks name, and the
// panel scrolling in the small window.
#include "windowfixture.h"

#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/myslider.h"
#include "app/widgets/myspinbox.h"
#include "common/constants.h"
#include "support/messageboxscript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <iterator>

namespace {

using EditorPage = WindowTest;

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST_F(EditorPage, EveryControlHasItsPlaceTextAndState)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *name;
        QWidget *widget;
        QWidget *parent;
        QRect geometry;
        QString text;    // the button's text, else its tooltip; empty: none checked
        bool shown;      // not hidden by the page
        bool enabled;
    } controls[] = {
        {"contrast", m.contrastBtn, m.pictureFrame, {7, 145, 34, 34}, str("查看原图"), true, true},
        {"crop", m.cropBtn, m.pictureFrame, {7, 195, 34, 34}, str("裁剪"), true, true},
        {"undo crop", m.undoCropBtn, m.pictureFrame, {7, 245, 34, 34}, str("撤销裁剪"), true, false},
        {"crop ratio", m.cropCombo, m.pictureFrame, {50, 195, 98, 32}, {}, false, true},
        {"crop reset", m.cropResetBtn, m.pictureFrame, {50, 230, 98, 32}, str("重置"), false, true},
        {"crop cancel", m.cropCancelBtn, m.pictureFrame, {50, 270, 98, 32}, str("取消"), false, true},
        {"crop ok", m.cropOkBtn, m.pictureFrame, {50, 310, 98, 32}, str("确定"), false, true},
        {"category", m.categoryCombo, m.scrollContent, {162, 13, 148, 26}, {}, true, true},
        {"top reset", m.topResetBtn, m.scrollContent, {292, 62, 70, 14}, str("默认值"), true, true},
        {"top slider", m.topSlider, m.scrollContent, {11, 180, 343, 20}, {}, true, false},
        {"top spin", m.topSpin, m.scrollContent, {286, 205, 52, 18}, {}, true, false},
        {"middle reset", m.midResetBtn, m.scrollContent, {292, 253, 70, 14}, str("默认值"), true, true},
        {"middle slider", m.midSlider, m.scrollContent, {11, 372, 343, 20}, {}, true, false},
        {"middle spin", m.midSpin, m.scrollContent, {285, 396, 52, 18}, {}, true, false},
        {"bottom reset", m.downResetBtn, m.scrollContent, {292, 447, 70, 12}, str("默认值"), true, true},
        {"bottom slider", m.downSlider, m.scrollContent, {11, 755, 343, 20}, {}, true, false},
        {"bottom spin", m.downSpin, m.scrollContent, {285, 780, 52, 18}, {}, true, false},
        {"smart reset", m.randResetBtn, m.scrollContent, {282, 825, 70, 14}, str("默认值"), true, true},
        {"smart tone", m.randBtn, m.scrollContent, {104, 860, 156, 34}, str("AI智能影调"), true, true},
        {"smart previous", m.randPrevBtn, m.scrollContent, {15, 866, 70, 14}, str("上一次"), true, true},
        {"smart next", m.randNextBtn, m.scrollContent, {282, 866, 70, 14}, str("下一次"), true, true},
        {"smart slider", m.randSlider, m.scrollContent, {11, 900, 343, 20}, {}, true, true},
        {"return", m.returnCloudBtn, m.bottomBar, {11, 8, 140, 46}, str("返回云图库"), true, true},
        {"save", m.saveBtn, m.bottomBar, {158, 8, 205, 46}, str("保存并打开文件夹"), true, true},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.widget, nullptr);
        EXPECT_EQ(c.widget->parentWidget(), c.parent);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_EQ(!c.widget->isHidden(), c.shown);
        EXPECT_EQ(c.widget->isEnabled(), c.enabled);
        if (auto *button = qobject_cast<QPushButton *>(c.widget); button && !c.text.isEmpty()) {
            EXPECT_TRUE(button->text() == c.text || button->toolTip() == c.text) << button->text().toStdString();
        }
    }
    EXPECT_EQ(m.saveBtn->objectName(), QStringLiteral("m_right_down_saveBtn"));
    EXPECT_TRUE(m.drawLabel->hasMouseTracking());
    EXPECT_TRUE(m.pictureFrame->hasMouseTracking());
    EXPECT_EQ(m.drawLabel->parentWidget(), m.pictureFrame);

    // Strengths: 0..100 in steps of 1, all four at 100.
    for (QSlider *slider : {static_cast<QSlider *>(m.topSlider), static_cast<QSlider *>(m.midSlider),
                            static_cast<QSlider *>(m.downSlider), static_cast<QSlider *>(m.randSlider)}) {
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 100);
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->pageStep(), 1);
        EXPECT_EQ(slider->value(), 100);
    }
    for (QSpinBox *spin : {static_cast<QSpinBox *>(m.topSpin), static_cast<QSpinBox *>(m.midSpin),
                           static_cast<QSpinBox *>(m.downSpin)}) {
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 100);
        EXPECT_EQ(spin->value(), 100);
    }

    // The scrolling column.
    EXPECT_EQ(m.scrollArea->widget(), m.scrollContent);
    EXPECT_EQ(m.scrollContent->size(), QSize(374, 927));
    EXPECT_EQ(m.scrollArea->width(), 375);
    EXPECT_EQ(m.scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(m.scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(m.scrollArea->widgetResizable());
    EXPECT_EQ(m.bottomBar->size(), QSize(375, 62));
}

TEST_F(EditorPage, LookButtonsSitInTheirGroupsByIdAndUnchecked)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *name;
        MyButtonGroup *group;
        int count;
        int top;
    } groups[] = {{"top", m.topGroup, 4, 88}, {"middle", m.midGroup, 4, 280}, {"bottom", m.downGroup, 12, 476}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(g.group->buttons().size(), g.count);
        EXPECT_TRUE(g.group->exclusive());
        EXPECT_EQ(g.group->checkedId(), -1);
        for (int id = 0; id < g.count; ++id) {
            SCOPED_TRACE(id);
            auto *button = qobject_cast<MyDrawLutButton *>(g.group->button(id));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(g.group->buttons().at(id), button) << "the button list is in id order";
            EXPECT_EQ(button->parentWidget(), m.scrollContent);
            EXPECT_EQ(button->geometry(), QRect(11 + 87 * (id % 4), g.top + 88 * (id / 4), 82, 82));
            EXPECT_TRUE(button->isCheckable());
            EXPECT_FALSE(button->isChecked());
            EXPECT_TRUE(button->autoExclusive());
            EXPECT_FALSE(button->autoDefault());
        }
    }
    // The bottom button 5: second row, second column.
    EXPECT_EQ(m.downGroup->button(5)->pos(), QPoint(98, 564));

    // Before any thumbnail the buttons show their dark face in the window
    // (the panel around them is lighter). The window is rendered, not read
    // off the screen, which other tests' windows share.
    m.ui.webEngineView->hide();
    m.ui.webEngineView2->hide();
    m.ui.myWidget->show();
    QWidget *button = m.topGroup->button(1);
    const QImage shown = window->grab().toImage();
    const QPoint middle = button->mapTo(window.get(), QPoint(41, 30));
    EXPECT_EQ(shown.pixelColor(middle), QColor(51, 51, 51)) << qPrintable(shown.pixelColor(middle).name());
    EXPECT_NE(shown.pixelColor(button->mapTo(window.get(), QPoint(-3, 30))), QColor(51, 51, 51));
}

TEST_F(EditorPage, CombosShowCentredCaptionsInReadOnlyLines)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *name;
        QComboBox *combo;
        const QString *captions;
        int count;
        int current;
    } combos[] = {
        // No category is in force: no entry shows, only the hint.
        {"category", m.categoryCombo, lutCategoryNames, int(std::size(lutCategoryNames)), -1},
        {"crop ratio", m.cropCombo, cropRatioNames, int(std::size(cropRatioNames)), 0},
    };
    for (const auto &c : combos) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.combo->count(), c.count);
        auto *list = qobject_cast<QListWidget *>(c.combo->view());
        ASSERT_NE(list, nullptr) << "the list is a list widget";
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.combo->itemText(i), c.captions[i]);
            EXPECT_EQ(list->item(i)->textAlignment(), int(Qt::AlignCenter));
        }
        EXPECT_EQ(c.combo->currentIndex(), c.current);
        ASSERT_NE(c.combo->lineEdit(), nullptr);
        EXPECT_TRUE(c.combo->lineEdit()->isReadOnly());
        EXPECT_EQ(c.combo->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(c.combo->lineEdit()->text(), c.combo->itemText(c.current));
    }
    EXPECT_EQ(m.cropCombo->lineEdit(), m.cropLineEdit);
    EXPECT_EQ(m.category, -1);
    EXPECT_EQ(m.categoryCombo->placeholderText(), str("请选择图片类别"));
    EXPECT_EQ(m.categoryCombo->lineEdit()->placeholderText(), str("请选择图片类别"));
}

// A click anywhere on a combo's text opens its list and leaves it open, as
// a click on its arrow does; an entry clicked in the list is chosen, and the
// text opens the list again.
TEST_F(EditorPage, AClickOnAComboTextOpensItsListAndLeavesItOpen)
{
    RavqtProbe &m = *probe;
    // The editor page alone, in crop mode.
    m.ui.webEngineView->hide();
    m.ui.webEngineView2->hide();
    m.ui.myWidget->show();
    window->startCropImage();
    // A left click as the window system delivers it: through the window the
    // point lies in, which hands both halves to an open list first.
    const auto click = [](QWidget *target, QPoint at) {
        QWindow *handle = target->window()->windowHandle();
        const QPoint pos = handle->mapFromGlobal(target->mapToGlobal(at));
        QTest::mousePress(handle, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, pos);
        QCoreApplication::processEvents();
    };
    const struct {
        const char *name;
        QComboBox *combo;
        int choice;
        std::vector<MessageBoxScript::Step> asks; // what choosing asks
    } combos[] = {
        {"crop ratio", m.cropCombo, 5, {}},
        {"category", m.categoryCombo, 0, {{str("提示"), str("切换类别后，当前效果将重置！"), QMessageBox::Yes}}},
    };
    for (const auto &c : combos) {
        SCOPED_TRACE(c.name);
        QLineEdit *text = c.combo->lineEdit();
        QAbstractItemView *list = c.combo->view();
        for (QPoint at : {text->rect().center(), QPoint(3, 3)}) {
            SCOPED_TRACE(testing::Message() << "at " << at.x() << ", " << at.y());
            click(text, at);
            EXPECT_TRUE(list->isVisible()) << "the release of the opening click closed the list";
            // A click away closes it.
            click(m.pictureFrame, QPoint(600, 600));
            EXPECT_FALSE(list->isVisible());
        }
        click(text, text->rect().center());
        ASSERT_TRUE(list->isVisible());
        {
            MessageBoxScript asks(c.asks);
            click(list->viewport(), list->visualRect(list->model()->index(c.choice, 0)).center());
        }
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(c.combo->currentIndex(), c.choice);
        click(text, text->rect().center());
        EXPECT_TRUE(list->isVisible());
        c.combo->hidePopup();
    }
    EXPECT_EQ(m.category, 0) << "the first category chosen is in force";
}

TEST_F(EditorPage, EveryImageTheStylesNameIsAResource)
{
    RavqtProbe &m = *probe;
    QString styles;
    for (QWidget *widget : m.ui.myWidget->findChildren<QWidget *>())
        styles += widget->styleSheet();
    const QRegularExpression url(QStringLiteral("url\\((:/RAVQT/Resources/[^)]+)\\)"));
    QStringList images;
    for (auto match = url.globalMatch(styles); match.hasNext();) {
        const QString image = match.next().captured(1);
        if (!images.contains(image))
            images << image;
    }
    for (const char *name : {"contrast_eye_hover.png", "crop_normal.png", "crop_return_normal.png",
                             "combox_down.png", "right_top_bj.png", "slider1.png", "slider2.png",
                             "right_top_slider_block.png", "scroll_bj.png", "scroll_block.png", "block.png",
                             "rand.png", "lutCheck.png"})
        EXPECT_TRUE(images.contains(QStringLiteral(":/RAVQT/Resources/") + QLatin1String(name))) << name;
    for (const QString &image : images)
        EXPECT_FALSE(QPixmap(image).isNull()) << image.toStdString();
    // The icons set on the buttons themselves.
    for (const char *name : {"return_shape.png", "no_shape.png", "yes_shape.png", "right_top_resetBtn.png",
                             "userDlg_show.png", "userDlg_upshow.png", "contrast_eye_normal_yellow.png"})
        EXPECT_FALSE(QPixmap(QStringLiteral(":/RAVQT/Resources/") + QLatin1String(name)).isNull()) << name;
    EXPECT_EQ(QPixmap(QStringLiteral(":/RAVQT/Resources/right_top_bj.png")).size(), QSize(374, 927));
    EXPECT_EQ(QPixmap(QStringLiteral(":/RAVQT/Resources/right_top_slider_block.png")).size(), QSize(20, 20));
    EXPECT_EQ(QPixmap(QStringLiteral(":/RAVQT/Resources/rand.png")).size(), QSize(156, 34));
}

TEST_F(EditorPage, ThePanelScrollsOnlyInTheSmallWindow)
{
    RavqtProbe &m = *probe;
    m.ui.myWidget->show();
    // The large window shows the whole column: 928 px for 927.
    EXPECT_EQ(m.scrollArea->verticalScrollBar()->maximum(), 0);
    QTest::mouseClick(m.normalBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m.scrollArea->height() == 656; }, 5000));
    EXPECT_EQ(m.scrollArea->viewport()->height(), 656);
    EXPECT_EQ(m.scrollArea->verticalScrollBar()->maximum(), 927 - 656);
    QTest::mouseClick(m.maxBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m.scrollArea->height() == 928; }, 5000));
    EXPECT_EQ(m.scrollArea->verticalScrollBar()->maximum(), 0);
}

// While no category is in force the category combo shows the hint to
// choose one, also while it has the focus (a centred line edit hides its
// placeholder while it has the focus itself).
TEST_F(EditorPage, WithoutACategoryTheComboShowsTheHint)
{
    RavqtProbe &m = *probe;
    m.ui.webEngineView->hide();
    m.ui.webEngineView2->hide();
    m.ui.myWidget->show();
    QLineEdit *text = m.categoryCombo->lineEdit();
    const auto showsHint = [&] {
        const QImage shown = text->grab().toImage();
        const QString hint = text->placeholderText();
        text->setPlaceholderText(QString());
        const QImage blank = text->grab().toImage();
        text->setPlaceholderText(hint);
        return shown != blank;
    };
    ASSERT_EQ(m.categoryCombo->currentIndex(), -1);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(showsHint());

    QApplication::setActiveWindow(window.get());
    QTest::mouseClick(text, Qt::LeftButton); // the list opens, with the focus
    m.categoryCombo->hidePopup();
    EXPECT_TRUE(m.categoryCombo->hasFocus());
    EXPECT_TRUE(showsHint());
    // A category in force shows its name alone.
    {
        MessageBoxScript asks({{str("提示"), str("切换类别后，当前效果将重置！"), QMessageBox::Yes}});
        m.categoryCombo->setCurrentIndex(3);
    }
    EXPECT_EQ(text->text(), lutCategoryNames[3]);
    EXPECT_FALSE(showsHint());
}
