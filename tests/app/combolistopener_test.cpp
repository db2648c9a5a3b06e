// A click on the read-only text of an editable combo box opens its list and
// leaves it open, as a click on the arrow does; a choice from the open list
// and a second click on the text still work.
#include "app/widgets/combolistopener.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A shown window with an editable combo box of five entries whose line edit
// is read-only, as the editor page builds them.
struct ComboFixture : ::testing::Test {
    QWidget window;
    QComboBox *combo = nullptr;

    void SetUp() override
    {
        window.resize(300, 200);
        combo = new QComboBox(&window);
        combo->addItems({"zero", "one", "two", "three", "four"});
        combo->setEditable(true);
        auto *edit = new QLineEdit(combo);
        edit->setReadOnly(true);
        combo->setLineEdit(edit);
        new ComboListOpener(combo);
        combo->setGeometry(20, 20, 150, 26);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    bool listShown() const { return combo->view()->isVisible(); }

    // A left click at `at` in `target`, as the window system delivers it:
    // through the window it lies in now, which hands both halves of the
    // click to an open list first.
    static void click(QWidget *target, QPoint at)
    {
        QWindow *handle = target->window()->windowHandle();
        const QPoint pos = handle->mapFromGlobal(target->mapToGlobal(at));
        QTest::mousePress(handle, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, pos);
        QCoreApplication::processEvents();
    }
    void clickText() const { click(combo->lineEdit(), combo->lineEdit()->rect().center()); }
    void clickEntry(int row) const
    {
        QAbstractItemView *list = combo->view();
        click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    }
};

} // namespace

TEST_F(ComboFixture, AClickOnTheTextOpensTheListAndLeavesItOpen)
{
    ASSERT_FALSE(listShown());
    clickText();
    EXPECT_TRUE(listShown()) << "the release of the opening click closed the list";
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ComboFixture, TheOpenListTakesAChoiceAndTheTextOpensItAgain)
{
    QSignalSpy changes(combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    clickText();
    ASSERT_TRUE(listShown());
    clickEntry(3);
    EXPECT_FALSE(listShown());
    EXPECT_EQ(combo->currentIndex(), 3);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 3);

    clickText();
    EXPECT_TRUE(listShown());
    clickEntry(1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ComboFixture, AClickOnTheTextWhileTheListIsOpenClosesIt)
{
    clickText();
    ASSERT_TRUE(listShown());
    clickText();
    EXPECT_FALSE(listShown()) << "the closing press opened the list again";
    EXPECT_EQ(combo->currentIndex(), 0);
    // A click elsewhere closes it too, and the text opens it once more.
    clickText();
    ASSERT_TRUE(listShown());
    click(&window, QPoint(250, 180));
    EXPECT_FALSE(listShown());
    clickText();
    EXPECT_TRUE(listShown());
}
