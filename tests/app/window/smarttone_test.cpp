// Smart tone through the window's buttons and slider, with a scripted random
// source: picks replace the looks and show at half strength, the slider, the
// last six picks and walking them, picks that use no group, and what a save
// writes after each of them.
#include "savingfixture.h"

#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/myslider.h"
#include "lookfixtures.h"
#include "support/messageboxscript.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <opencv2/core.hpp>

#include <deque>
#include <memory>
#include <ostream>

inline void PrintTo(const SmartPick &p, std::ostream *os)
{
    *os << "(" << p.category << ", " << p.top << ", " << p.mid << ", " << p.down << ")";
}

namespace {

using namespace editortest;

const QString kHint = QStringLiteral("提示");
const QString kOldest = QStringLiteral("没有更多的智能推荐历史了，点击确定会变成原图");
const QString kNewest = QStringLiteral("没有更多的智能推荐历史了，可以尝试点击智能推荐！");

const SmartPick A{4, 2, -1, 5};  // files 2 and 13
const SmartPick B{4, -1, 1, -1}; // file 5
const SmartPick C{4, 3, 0, 11};  // files 3, 4 and 19
const SmartPick NoGroup{4, -1, -1, -1};

// `pick` rendered on `image` with every look at `strength`.
cv::Mat pickOn(const cv::Mat &image, const SmartPick &pick, int strength)
{
    cv::Mat result = image;
    if (pick.top >= 0)
        result = lookStep(result, pick.category, pick.top, strength);
    if (pick.mid >= 0)
        result = lookStep(result, pick.category, pick.mid + 4, strength);
    if (pick.down >= 0)
        result = lookStep(result, pick.category, pick.down + 8, strength);
    return result;
}

// A 600 x 400 photo of category 4 (its preview 1200 x 800), the constant looks
// of category 4 and a curved one as 2.CUBE; the window's random source
// scripted.
class SmartTone : public SavingTest
{
protected:
    void SetUp() override
    {
        SavingTest::SetUp();
        writeConstantLooks(looksFolder(), 4);
        writeLook(looksFolder(), 4, 2, curvedCube());
        auto numbers = m_numbers;
        probe->smartTone = SmartToneHistory([numbers] {
            if (numbers->empty()) {
                ADD_FAILURE() << "more random numbers drawn than scripted";
                return 0;
            }
            const int next = numbers->front();
            numbers->pop_front();
            return next;
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_numbers->empty()) << "scripted random numbers left over";
        SavingTest::TearDown();
    }

    void openLake(const cv::Mat &full)
    {
        window->openAdjustment(writePhoto(QStringLiteral("航拍/风光/lake.png"), full));
        ASSERT_EQ(probe->category, 4);
    }
    void openLake() { openLake(m_full); }

    // The numbers that make the next draw come out as `pick`: a coin per
    // field, and the value after a coin of 1 (odd coins and large values, as
    // rand() gives them, to show that only their remainders count).
    void script(const SmartPick &pick)
    {
        const int fields[] = {pick.category, pick.top, pick.mid, pick.down};
        const int sides[] = {6, 4, 4, 12};
        for (int i = 0; i < 4; ++i) {
            if (fields[i] < 0) {
                m_numbers->push_back(2 * (1000 + i));
            } else {
                m_numbers->push_back(2 * (1000 + i) + 1);
                m_numbers->push_back(sides[i] * 777 + fields[i]);
            }
        }
    }
    void clickSmartButton(const SmartPick &pick)
    {
        script(pick);
        QTest::mouseClick(probe->randBtn, Qt::LeftButton);
    }

    // The preview shows `expected`.
    void expectShown(const cv::Mat &expected)
    {
        EXPECT_TRUE(sameImage(probe->previewWorking, expected));
        EXPECT_EQ(shownPicture(), displayed(expected));
    }
    // A full-resolution save writes `expected`.
    void expectSaved(const cv::Mat &expected)
    {
        QFile::remove(downloads() + QStringLiteral("/smart.tiff")); // each save its own file
        MessageBoxScript boxes({{QStringLiteral("成功"), QStringLiteral("保存文件成功！"), QMessageBox::Yes}});
        setting st = options("smart", "TIFF");
        ASSERT_TRUE(window->save_settingFile(st));
        EXPECT_TRUE(sameImage(readSaved(QStringLiteral("smart.tiff")), expected));
    }

    const cv::Mat m_full = photo(400, 600);
    std::shared_ptr<std::deque<int>> m_numbers = std::make_shared<std::deque<int>>();
};

} // namespace

// "AI智能影调" clears the checked looks and shows a new pick at 50, the
// slider following; the slider then shows the same pick at its strength,
// and a save writes what is shown.
TEST_F(SmartTone, AButtonPickReplacesTheLooksAndTheSliderSetsItsStrength)
{
    RavqtProbe &m = *probe;
    openLake();
    clickLook(LookGroup::Top, 1);
    clickSmartButton(A);
    EXPECT_EQ(m.topGroup->checkedId(), -1);
    EXPECT_EQ(m.smartTone.smartPick(), A);
    EXPECT_EQ(m.smartTone.smartHistory(), QVector<SmartPick>{A});
    EXPECT_EQ(m.randSlider->value(), 50);
    expectShown(pickOn(m.previewOriginal, A, 50));

    m.randSlider->setValue(80);
    expectShown(pickOn(m.previewOriginal, A, 80));
    EXPECT_EQ(m.smartTone.smartHistory(), QVector<SmartPick>{A});
    expectSaved(pickOn(m_full, A, 80));

    // A look clicked afterwards starts from the photo, and a slider move
    // afterwards gives the picture to the pick again.
    clickLook(LookGroup::Middle, 0);
    expectShown(lookStep(m.previewOriginal, 4, 4, 100));
    m.randSlider->setValue(60);
    EXPECT_EQ(m.midGroup->checkedId(), -1);
    expectShown(pickOn(m.previewOriginal, A, 60));
    expectSaved(pickOn(m_full, A, 60));
}

// The history keeps the last six picks; a pick is drawn and recorded with
// no photo open too, and then shows nothing.
TEST_F(SmartTone, TheSeventhPickEvictsTheFirst)
{
    const SmartPick picks[] = {A, B, C, NoGroup, {-1, 0, 0, 0}, {2, 1, 3, 7}, {5, -1, -1, 0}};
    for (const SmartPick &pick : picks)
        clickSmartButton(pick);
    // A category coin of 0 keeps the category of the pick before.
    EXPECT_EQ(probe->smartTone.smartHistory(), QVector<SmartPick>({B, C, NoGroup, {4, 0, 0, 0}, {2, 1, 3, 7}, {5, -1, -1, 0}}));
    EXPECT_EQ(probe->smartTone.smartPick(), (SmartPick{5, -1, -1, 0}));
    EXPECT_TRUE(shownPicture().isNull());
}

// "上一次" and "下一次" step through the history and show the pick at 50,
// the slider following; past either end a message, and past the oldest pick
// the full reset.
TEST_F(SmartTone, WalkingTheHistory)
{
    RavqtProbe &m = *probe;
    openLake();
    for (const SmartPick &pick : {A, B, C})
        clickSmartButton(pick);
    m.randSlider->setValue(80);
    const cv::Mat cAt80 = pickOn(m.previewOriginal, C, 80);
    expectShown(cAt80);

    {
        MessageBoxScript boxes({{kHint, kNewest, QMessageBox::Ok}});
        QTest::mouseClick(m.randNextBtn, Qt::LeftButton);
    }
    EXPECT_EQ(m.smartTone.smartPick(), C);
    EXPECT_EQ(m.randSlider->value(), 80);
    expectShown(cAt80);

    for (const SmartPick &pick : {B, A}) {
        QTest::mouseClick(m.randPrevBtn, Qt::LeftButton);
        EXPECT_EQ(m.smartTone.smartPick(), pick);
        EXPECT_EQ(m.randSlider->value(), 50);
        expectShown(pickOn(m.previewOriginal, pick, 50));
    }
    clickLook(LookGroup::Bottom, 1);
    {
        MessageBoxScript boxes({{kHint, kOldest, QMessageBox::Ok}});
        QTest::mouseClick(m.randPrevBtn, Qt::LeftButton);
    }
    EXPECT_EQ(m.smartTone.smartPick(), A);
    EXPECT_EQ(m.downGroup->checkedId(), -1);
    expectShown(m.previewOriginal);

    m.randSlider->setValue(70);
    QTest::mouseClick(m.randNextBtn, Qt::LeftButton);
    EXPECT_EQ(m.smartTone.smartPick(), B);
    EXPECT_EQ(m.randSlider->value(), 50);
    expectShown(pickOn(m.previewOriginal, B, 50));
    expectSaved(pickOn(m_full, B, 50));
}

// With the history (A, B, A) and A in force, the steps start from the oldest
// A: forward to B, back past the start.
TEST_F(SmartTone, StepsStartFromTheOldestEqualPick)
{
    RavqtProbe &m = *probe;
    openLake();
    for (const SmartPick &pick : {A, B, A})
        clickSmartButton(pick);
    {
        MessageBoxScript boxes({{kHint, kOldest, QMessageBox::Ok}});
        QTest::mouseClick(m.randPrevBtn, Qt::LeftButton);
    }
    expectShown(m.previewOriginal);
    QTest::mouseClick(m.randNextBtn, Qt::LeftButton);
    EXPECT_EQ(m.smartTone.smartPick(), B);
    expectShown(pickOn(m.previewOriginal, B, 50));
}

// Before the first pick the steps and the slider do nothing: the looks
// checked by hand stay on screen.
TEST_F(SmartTone, BeforeTheFirstPickTheSliderAndTheStepsDoNothing)
{
    RavqtProbe &m = *probe;
    openLake();
    clickLook(LookGroup::Top, 1);
    const cv::Mat looked = lookStep(m.previewOriginal, 4, 1, 100);
    expectShown(looked);
    m.randSlider->setValue(30);
    QTest::mouseClick(m.randPrevBtn, Qt::LeftButton);
    QTest::mouseClick(m.randNextBtn, Qt::LeftButton);
    EXPECT_EQ(m.topGroup->checkedId(), 1);
    expectShown(looked);
    EXPECT_TRUE(m.smartTone.smartHistory().isEmpty());
    expectSaved(lookStep(m_full, 4, 1, 100));
}

// A pick that uses no group is recorded and changes nothing on screen: the
// pick shown before stays, at its strength, and is what a save writes.
TEST_F(SmartTone, APickOfNoGroupChangesNothing)
{
    RavqtProbe &m = *probe;
    openLake();
    clickSmartButton(A);
    m.randSlider->setValue(40);
    clickSmartButton(NoGroup);
    EXPECT_EQ(m.smartTone.smartHistory(), (QVector<SmartPick>{A, NoGroup}));
    EXPECT_EQ(m.randSlider->value(), 50);
    m.randSlider->setValue(90);
    expectShown(pickOn(m.previewOriginal, A, 40));
    expectSaved(pickOn(m_full, A, 40));

    // The button clears the looks checked by hand before it draws, so a pick
    // of no group then leaves the photo without looks.
    clickLook(LookGroup::Top, 1);
    clickSmartButton(NoGroup);
    EXPECT_EQ(m.topGroup->checkedId(), -1);
    expectShown(m.previewOriginal);
    expectSaved(m_full);
}

// A save writes the pick only while the preview shows it.
TEST_F(SmartTone, SavingWritesWhatTheScreenShows)
{
    RavqtProbe &m = *probe;
    const cv::Mat otherPhoto = photo(400, 600) / 2;
    const struct {
        const char *name;
        std::function<void()> after; // what happens after the pick
        std::function<cv::Mat()> saved;
    } cases[] = {
        {"the pick", [] {}, [&] { return pickOn(m_full, A, 50); }},
        {"the smart-tone reset", [&] { QTest::mouseClick(m.randResetBtn, Qt::LeftButton); }, [&] { return m_full; }},
        {"the full reset", [&] { window->resetImage(); }, [&] { return m_full; }},
        {"a look click", [&] { clickLook(LookGroup::Bottom, 2); }, [&] { return lookStep(m_full, 4, 10, 100); }},
        {"a category switch", [&] {
             MessageBoxScript boxes({{kHint, QStringLiteral("切换类别后，当前效果将重置！"), QMessageBox::Yes}});
             m.categoryCombo->setCurrentIndex(2);
         }, [&] { return m_full; }},
        {"a crop and its undo", [&] {
             QTest::mouseClick(m.cropBtn, Qt::LeftButton);
             QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
             ASSERT_EQ(m.cropHistory.size(), 1);
             expectShown(pickOn(m.previewOriginal, A, 50)); // the crop keeps the pick
             QTest::mouseClick(m.undoCropBtn, Qt::LeftButton);
             expectShown(m.previewOriginal);
         }, [&] { return m_full; }},
        {"opening another photo", [&] { openLake(otherPhoto); }, [&] { return otherPhoto; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openLake();
        clickSmartButton(A);
        c.after();
        expectSaved(c.saved());
    }
}
