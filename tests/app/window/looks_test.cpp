// The look groups through the window's slots: which look files run in which
// order, strengths from the slider and the spin box, the group and full
// resets, the category question, a deleted look, the worker's picture and
// the blend step smart tone uses.
//
// The fixture looks map every colour to one colour per file number, so a
// picture tells which files ran, in which order and at which strength.
#include "editorfixture.h"

#include "app/editor/lookblend.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/myslider.h"
#include "app/widgets/myspinbox.h"
#include "common/constants.h"
#include "lookfixtures.h"
#include "support/messageboxscript.h"
#include "support/waituntil.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace editortest;

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTitle = QStringLiteral("提示");
const QString kSwitch = QStringLiteral("切换类别后，当前效果将重置！");

// One step of the chain: the constant look of `fileNumber` blended over
// `source` by `strength`.
cv::Mat step(const cv::Mat &source, int category, int fileNumber, int strength)
{
    return blendLutResult(source, flat(source.rows, source.cols, lookColour(category, fileNumber)), strength);
}

// A photo of category 4 ("风光") open in the editor, with the constant looks
// of categories 2, 3 and 4 in the temporary folder.
class Looks : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        for (int category : {2, 3, 4})
            writeConstantLooks(looksFolder(), category);
        window->openAdjustment(writePhoto(str("航拍/风光/lake.png"), photo(400, 600)));
        ASSERT_EQ(probe->category, 4);
        ASSERT_EQ(probe->previewOriginal.size(), cv::Size(1200, 800));
    }

    // The picture shown is `expected`, and it is the working preview.
    void expectShown(const cv::Mat &expected)
    {
        EXPECT_TRUE(sameImage(probe->previewWorking, expected));
        EXPECT_EQ(shownPicture(), displayed(expected));
    }
};

} // namespace

TEST_F(Looks, TheCheckedGroupsRunTheirFilesInChainOrderFromTheOriginal)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *name;
        int top, mid, down;            // checked ids, -1 none
        int topPct, midPct, downPct;   // strengths
        std::vector<int> files;        // the files expected to run, in order
    } cases[] = {
        {"top 2 and bottom 3", 2, -1, 3, 50, 100, 30, {2, 11}},
        {"only the middle", -1, 1, -1, 100, 60, 100, {5}},
        {"all three", 0, 3, 11, 70, 40, 20, {0, 7, 19}},
        {"middle and bottom", -1, 2, 0, 100, 35, 80, {6, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->resetImage();
        const int ids[] = {c.top, c.mid, c.down};
        const int strengths[] = {c.topPct, c.midPct, c.downPct};
        const LookGroup groups[] = {LookGroup::Top, LookGroup::Middle, LookGroup::Bottom};
        MySlider *sliders[] = {m.topSlider, m.midSlider, m.downSlider};
        for (int g = 0; g < 3; ++g) {
            if (ids[g] < 0)
                continue;
            clickLook(groups[g], ids[g]);
            sliders[g]->setValue(strengths[g]);
        }
        cv::Mat expected = m.previewOriginal;
        size_t next = 0;
        for (int g = 0; g < 3; ++g) {
            if (ids[g] < 0)
                continue;
            ASSERT_LT(next, c.files.size());
            expected = step(expected, 4, c.files[next++], strengths[g]);
        }
        expectShown(expected);
        EXPECT_FALSE(sameImage(m.previewOriginal, expected));
    }
}

TEST_F(Looks, StrengthsZeroAndHundredGiveTheSourceAndTheMappedImageExactly)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Middle, 0);
    EXPECT_TRUE(m.midSlider->isEnabled());
    EXPECT_TRUE(m.midSpin->isEnabled());
    expectShown(flat(800, 1200, lookColour(4, 4)));
    m.midSlider->setValue(0);
    EXPECT_EQ(m.midSpin->value(), 0);
    expectShown(m.previewOriginal);
    m.midSlider->setValue(100);
    expectShown(flat(800, 1200, lookColour(4, 4)));
}

TEST_F(Looks, TheSpinBoxRendersLikeTheSlider)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Bottom, 6);
    m.downSpin->setValue(40);
    EXPECT_EQ(m.downSlider->value(), 40);
    expectShown(step(m.previewOriginal, 4, 14, 40));

    // Typed as the user does: the picture follows every value.
    m.downSpin->selectAll();
    QTest::keyClicks(m.downSpin, QStringLiteral("75"));
    EXPECT_EQ(m.downSlider->value(), 75);
    expectShown(step(m.previewOriginal, 4, 14, 75));

    m.downSlider->setValue(20);
    EXPECT_EQ(m.downSpin->value(), 20);
    expectShown(step(m.previewOriginal, 4, 14, 20));
}

TEST_F(Looks, AGroupResetUnchecksItsLookAndLeavesItsStrengthAt100Disabled)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Top, 3);
    m.topSlider->setValue(70);
    clickLook(LookGroup::Bottom, 5);
    m.downSlider->setValue(45);

    QTest::mouseClick(m.topResetBtn, Qt::LeftButton);
    EXPECT_EQ(m.topGroup->checkedId(), -1);
    EXPECT_FALSE(lookButton(LookGroup::Top, 3)->isChecked());
    EXPECT_EQ(m.topSlider->value(), 100);
    EXPECT_EQ(m.topSpin->value(), 100);
    EXPECT_FALSE(m.topSlider->isEnabled());
    EXPECT_FALSE(m.topSpin->isEnabled());
    // The bottom group stays as it was, now starting from the original.
    EXPECT_EQ(m.downGroup->checkedId(), 5);
    EXPECT_EQ(m.downSlider->value(), 45);
    EXPECT_TRUE(m.downSlider->isEnabled());
    expectShown(step(m.previewOriginal, 4, 13, 45));

    QTest::mouseClick(m.downResetBtn, Qt::LeftButton);
    expectShown(m.previewOriginal);
    EXPECT_EQ(m.previewWorking.data, m.previewOriginal.data) << "without looks the original itself is shown";

    // The middle reset, on a group never used, renders the same picture.
    QTest::mouseClick(m.midResetBtn, Qt::LeftButton);
    expectShown(m.previewOriginal);
}

TEST_F(Looks, AFullResetKeepsEnabledStrengthsAndTheCrops)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Top, 0);
    clickLook(LookGroup::Middle, 2);
    m.topSlider->setValue(30);
    m.midSpin->setValue(55);
    // A crop as the crop workflow leaves it: the previews cut, the crop
    // recorded and undo enabled.
    const QRect crop(100, 50, 600, 400);
    const cv::Rect region(crop.x(), crop.y(), crop.width(), crop.height());
    m.previewOriginal = m.previewOriginal(region);
    m.cropHistory = {crop};
    m.undoCropBtn->setEnabled(true);
    m.fullWorking = m.fullOriginal.clone();

    for (QPushButton *reset : {m.randResetBtn, static_cast<QPushButton *>(nullptr)}) {
        SCOPED_TRACE(reset ? "the smart-tone reset" : "resetImage");
        if (reset)
            QTest::mouseClick(reset, Qt::LeftButton);
        else
            window->resetImage();
        for (MyButtonGroup *group : {m.topGroup, m.midGroup, m.downGroup})
            EXPECT_EQ(group->checkedId(), -1);
        for (QSlider *slider : {static_cast<QSlider *>(m.topSlider), static_cast<QSlider *>(m.midSlider),
                                static_cast<QSlider *>(m.downSlider)})
            EXPECT_EQ(slider->value(), 100);
        EXPECT_EQ(m.midSpin->value(), 100);
        EXPECT_TRUE(m.topSlider->isEnabled());
        EXPECT_TRUE(m.midSlider->isEnabled());
        EXPECT_TRUE(m.midSpin->isEnabled());
        EXPECT_FALSE(m.downSlider->isEnabled());
        EXPECT_EQ(m.fullWorking.data, m.fullOriginal.data);
        // The cropped original is what shows, and the crop stays recorded.
        expectShown(m.previewOriginal);
        EXPECT_EQ(m.previewOriginal.size(), cv::Size(600, 400));
        EXPECT_EQ(m.cropHistory, QVector<QRect>{crop});
        EXPECT_TRUE(m.undoCropBtn->isEnabled());
        clickLook(LookGroup::Top, 1);
    }
}

TEST_F(Looks, TheCategoryQuestionSwitchesOnYesAndPutsTheComboBackOnNo)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Middle, 3);
    const cv::Mat looked = m.previewWorking;
    {
        MessageBoxScript question({{kTitle, kSwitch, QMessageBox::No}});
        m.categoryCombo->setCurrentIndex(2);
        ASSERT_EQ(question.shown().size(), 1u);
        EXPECT_EQ(question.shown()[0].parent, nullptr);
        EXPECT_EQ(question.shown()[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(question.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(m.category, 4);
    EXPECT_EQ(m.categoryCombo->currentIndex(), 4);
    EXPECT_EQ(m.categoryCombo->lineEdit()->text(), lutCategoryNames[4]);
    EXPECT_EQ(m.midGroup->checkedId(), 3);
    EXPECT_EQ(m.previewWorking.data, looked.data);

    // Closing the box counts as No.
    {
        MessageBoxScript question({{kTitle, kSwitch, MessageBoxScript::Close}});
        m.categoryCombo->setCurrentIndex(3);
    }
    EXPECT_EQ(m.category, 4);
    EXPECT_EQ(m.categoryCombo->currentIndex(), 4);

    {
        MessageBoxScript question({{kTitle, kSwitch, QMessageBox::Yes}});
        m.categoryCombo->setCurrentIndex(2);
    }
    EXPECT_EQ(m.category, 2);
    EXPECT_EQ(m.midGroup->checkedId(), -1);
    expectShown(m.previewOriginal);
    // The thumbnails and captions of the new category.
    for (int n : {0, 5, 19}) {
        const LookSlot slot = lookSlot(2, n);
        MyDrawLutButton *button = lookButton(slot.group, slot.buttonId);
        SCOPED_TRACE(n);
        EXPECT_EQ(QColor(button->grab().toImage().pixel(40, 20)),
                  QColor(lookColour(2, n)[2], lookColour(2, n)[1], lookColour(2, n)[0]));
    }
    clickLook(LookGroup::Bottom, 0);
    expectShown(flat(800, 1200, lookColour(2, 8)));

    // The same category again asks nothing.
    m.categoryCombo->setCurrentIndex(2);
    EXPECT_EQ(m.downGroup->checkedId(), 0);
}

using NoPhoto = EditorTest;

TEST_F(NoPhoto, TheCategoryQuestionWithoutACategoryInForce)
{
    RavqtProbe &m = *probe;
    writeConstantLooks(looksFolder(), 1);
    // No empties the combo: no category is in force.
    {
        MessageBoxScript question({{kTitle, kSwitch, QMessageBox::No}});
        m.categoryCombo->setCurrentIndex(1);
    }
    EXPECT_EQ(m.category, -1);
    EXPECT_EQ(m.categoryCombo->currentIndex(), -1);
    EXPECT_TRUE(m.categoryCombo->lineEdit()->text().isEmpty());
    // Yes takes it; without a photo nothing is rendered or built.
    {
        MessageBoxScript question({{kTitle, kSwitch, QMessageBox::Yes}});
        m.categoryCombo->setCurrentIndex(1);
    }
    EXPECT_EQ(m.category, 1);
    EXPECT_TRUE(m.previewWorking.empty());
    EXPECT_EQ(QColor(lookButton(LookGroup::Top, 0)->grab().toImage().pixel(40, 20)), QColor(51, 51, 51));
    clickLook(LookGroup::Top, 0);
    EXPECT_TRUE(m.previewWorking.empty());
    EXPECT_TRUE(m.fullWorking.empty());
}

TEST_F(Looks, ADeletedLookKeepsItsButtonAndMapsNothing)
{
    RavqtProbe &m = *probe;
    // Top button 2 is "高调淡彩" in category 4 and "灰调风格" in category 3.
    ASSERT_NE(lookSlot(3, 2).caption, lookSlot(4, 2).caption);
    MyDrawLutButton *button = lookButton(LookGroup::Top, 2);
    const QImage before = button->grab().toImage();
    ASSERT_TRUE(QFile::remove(QStringLiteral("%1/3/2.CUBE").arg(looksFolder())));
    {
        MessageBoxScript question({{kTitle, kSwitch, QMessageBox::Yes}});
        m.categoryCombo->setCurrentIndex(3);
    }
    // The button keeps the picture and the caption of category 4, while its
    // neighbour shows category 3.
    EXPECT_EQ(button->grab().toImage(), before);
    const cv::Vec3b neighbour = lookColour(3, 3);
    EXPECT_EQ(QColor(lookButton(LookGroup::Top, 3)->grab().toImage().pixel(40, 20)),
              QColor(neighbour[2], neighbour[1], neighbour[0]));
    // Checking it maps nothing: the picture stays the original exactly.
    clickLook(LookGroup::Top, 2);
    expectShown(m.previewOriginal);
}

TEST_F(Looks, TheWorkersPictureIsShown)
{
    RavqtProbe &m = *probe;
    const cv::Mat blended = step(m.previewOriginal, 4, 9, 35);
    window->get_Thread_msg(blended);
    EXPECT_EQ(m.previewWorking.data, blended.data);
    EXPECT_EQ(shownPicture(), displayed(blended));
}

TEST_F(Looks, TheWorkersPictureIsShownAs8BitBgr)
{
    RavqtProbe &m = *probe;
    const cv::Mat colour = step(m.previewOriginal, 4, 9, 35);
    // Alpha drops away: the transparent first column keeps its colour.
    std::vector<cv::Mat> planes;
    cv::split(colour, planes);
    planes.push_back(cv::Mat(colour.size(), CV_8U, cv::Scalar(255)));
    planes.back().col(0).setTo(0);
    cv::Mat alpha, deep, deepAlpha, grey, greyBgr;
    cv::merge(planes, alpha);
    colour.convertTo(deep, CV_16U, 257.0);
    alpha.convertTo(deepAlpha, CV_16U, 257.0);
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, greyBgr, cv::COLOR_GRAY2BGR);
    const struct {
        const char *name;
        cv::Mat picture;
        cv::Mat expected;
    } cases[] = {
        {"with alpha", alpha, colour},
        {"16-bit", deep, colour},
        {"16-bit with alpha", deepAlpha, colour},
        {"grey", grey, greyBgr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->get_Thread_msg(c.picture);
        ASSERT_EQ(m.previewWorking.type(), CV_8UC3);
        expectShown(c.expected);
    }

    // Nothing to show: the picture shown stays.
    window->get_Thread_msg(colour);
    window->get_Thread_msg(cv::Mat());
    EXPECT_EQ(m.previewWorking.data, colour.data);
    expectShown(colour);

    // Through the worker: a 16-bit picture with alpha read from its file.
    window->startThreadSlot();
    const QString file = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/layer.png";
    ASSERT_TRUE(cv::imwrite(QFile::encodeName(file).toStdString(), deepAlpha));
    const QByteArray name = QFile::encodeName(file);
    emit window->sendThreadSlot(cv::Mat(deepAlpha.size(), deepAlpha.type(), cv::Scalar::all(0)),
                                const_cast<char *>(name.constData()), 100, 0);
    ASSERT_TRUE(waitUntil([&] { return m.previewWorking.data != colour.data; }, 15000));
    ASSERT_EQ(m.previewWorking.type(), CV_8UC3);
    expectShown(colour);
}

TEST_F(Looks, ThePictureAndTheCropFrameFollowTheWindowSize)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Bottom, 2);
    const auto drawnAt = [&] {
        const QSize picture = m.drawLabel->pixmap(Qt::ReturnByValue).size();
        const QSize label = m.drawLabel->size();
        return QRect(QPoint(label.width() / 2 - picture.width() / 2, label.height() / 2 - picture.height() / 2),
                     picture);
    };
    EXPECT_EQ(drawnAt(), QRect(172, 95, 1200, 800));
    EXPECT_EQ(m.drawLabel->cropRectangle(), drawnAt());

    QTest::mouseClick(m.normalBtn, Qt::LeftButton);
    EXPECT_EQ(m.drawLabel->size(), QSize(1065, 718));
    EXPECT_EQ(drawnAt(), QRect(0, 4, 1065, 710));
    EXPECT_EQ(m.drawLabel->cropRectangle(), drawnAt()) << "the frame lies on the picture as drawn";
    expectShown(flat(800, 1200, lookColour(4, 10)));

    QTest::mouseClick(m.maxBtn, Qt::LeftButton);
    EXPECT_EQ(drawnAt(), QRect(172, 95, 1200, 800));
    EXPECT_EQ(m.drawLabel->cropRectangle(), drawnAt());
}
