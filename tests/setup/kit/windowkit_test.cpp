// The window kit against a test skin that uses every element and attribute
// the setup programs' skins use, on the offscreen platform.
#include "testwindow.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/ccontainerui.h"
#include "setup/kit/ceditui.h"
#include "setup/kit/clabelui.h"
#include "setup/kit/coptionui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/cricheditui.h"
#include "setup/kit/ctablayoutui.h"
#include "setup/kit/ctextui.h"
#include "setup/kit/windowkit.h"

#include "platform/messagebox.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <thread>

namespace {

constexpr quint32 kStyle = 0x96C80000u; // popup, visible, caption, system menu

QRect windowRect(CControlUI *control)
{
    QWidget *w = control->GetWidget();
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QRgb pixelAt(CControlUI *control, QPoint pos)
{
    return control->GetWidget()->grab().toImage().pixel(pos);
}

QPoint centre(CControlUI *control)
{
    return control->GetWidget()->rect().center();
}

void hover(CControlUI *control, bool inside)
{
    QEvent event(inside ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(control->GetWidget(), &event);
}

// Runs `w` modally with `action` queued to run inside the loop; a window
// still open after 5 s is closed with -99 so a broken test cannot hang.
int runModal(TestWindow &w, std::function<void()> action)
{
    QTimer::singleShot(0, w.GetWidget(), std::move(action));
    QTimer::singleShot(5000, w.GetWidget(), [&w] { w.Close(-99); });
    return w.ShowModal();
}

class WindowKitTest : public ::testing::Test
{
protected:
    void create(quint32 style = 0)
    {
        ASSERT_TRUE(w.Create(nullptr, QStringLiteral("测试窗口"), style, 0x100));
    }

    struct Placement { const char *name; const char *cls; QRect rect; };
    template <size_t N> void expectPlaced(const Placement (&rows)[N])
    {
        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            CControlUI *c = w.FindControl(row.name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->GetClass(), row.cls);
            EXPECT_EQ(c->GetName(), row.name);
            EXPECT_EQ(c->GetWidget()->objectName(), row.name) << "tools find a control's widget by its name";
            EXPECT_EQ(windowRect(c), row.rect);
        }
    }
    TestWindow w;
};

TEST_F(WindowKitTest, TheSkinSizesTheWindowAndBuildsEveryControl)
{
    create();
    QWidget *window = w.GetWidget();
    EXPECT_EQ(window->size(), QSize(480, 300));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "sizebox 0,0,0,0: not resizable";
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("测试窗口"));
    EXPECT_EQ(w.initCalls, 1);
    EXPECT_TRUE(w.controlsFoundInInit);
    w.ShowWindow();

    // Where every control lands: flexible and fixed spaces, floating
    // positions, maximum sizes, nested layouts.
    const Placement rows[] = {
        {"root", "Container", {0, 0, 480, 300}},
        {"titlebar", "HorizontalLayout", {0, 15, 480, 20}},
        {"minbtn", "Button", {425, 15, 13, 13}},
        {"gap", "Control", {438, 15, 15, 20}},
        {"closebtn", "Button", {453, 15, 12, 12}},
        {"tab_page", "TabLayout", {0, 35, 480, 265}},
        {"hint", "Label", {15, 35, 400, 18}},
        {"agreementrow", "HorizontalLayout", {0, 53, 400, 100}},
        {"wordedit", "RichEdit", {15, 53, 300, 100}},
        {"checkbox_terms", "Option", {15, 164, 200, 15}},
        {"quicksetupbtn", "Button", {255, 153, 100, 36}},
        {"errr_text", "Label", {125, 270, 320, 21}},
    };
    expectPlaced(rows);

    ASSERT_TRUE(w.find<CTabLayoutUI>("tab_page")->SelectItem(1));
    const Placement page1[] = {
        {"setup_path", "Edit", {50, 35, 300, 36}},
        {"progress_text", "Text", {0, 71, 480, 30}},
        {"progress_bar", "Progress", {28, 101, 400, 11}},
        {"over", "Button", {0, 117, 240, 36}},
        {"canle_btn", "Button", {0, 153, 240, 36}},
        {"VerticalLayoutUI", "VerticalLayout", {300, 75, 160, 80}},
        {"inner", "VerticalLayout", {300, 75, 160, 80}},
    };
    expectPlaced(page1);
    EXPECT_EQ(w.FindControl("nothere"), nullptr);
    EXPECT_EQ(w.FindControl(""), nullptr);
}

TEST_F(WindowKitTest, ControlsStartWithTheSkinsState)
{
    create();
    EXPECT_EQ(w.find<CButtonUI>("closebtn")->GetToolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(w.find<CButtonUI>("closebtn")->GetWidget()->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(w.find<CButtonUI>("minbtn")->GetToolTip(), QStringLiteral("最小化"));

    auto *hint = w.find<CLabelUI>("hint");
    EXPECT_EQ(hint->GetText(), QStringLiteral("请仔细阅读下面的条款"));
    EXPECT_EQ(hint->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(hint->GetFont(), 3);
    EXPECT_EQ(w.find<CLabelUI>("errr_text")->GetTextColor(), 0xFF333333u) << "#RRGGBB is opaque";
    EXPECT_EQ(w.find<CLabelUI>("errr_text")->GetText(), QString());

    auto *terms = w.find<COptionUI>("checkbox_terms");
    EXPECT_TRUE(terms->IsSelected());
    EXPECT_EQ(terms->GetText(), QStringLiteral("接受条款"));
    EXPECT_EQ(terms->GetTextColor(), 0xFF808080u);

    auto *edit = w.find<CEditUI>("setup_path");
    EXPECT_EQ(edit->GetText(), QStringLiteral("/opt/ZEFA"));
    EXPECT_TRUE(edit->IsReadOnly());
    EXPECT_EQ(edit->GetBkColor(), 0xFF303030u);

    auto *rich = w.find<CRichEditUI>("wordedit");
    // The text comes before rich="false" in the skin: still plain, lines kept.
    EXPECT_EQ(rich->GetText(), QStringLiteral("第一条 <条款>\n第二条"));
    EXPECT_FALSE(rich->IsRich());
    EXPECT_TRUE(rich->HasVScrollBar());
    EXPECT_FALSE(rich->HasHScrollBar());
    EXPECT_TRUE(rich->IsAutoVScroll());
    EXPECT_EQ(rich->GetBkColor(), 0xFF222222u);

    auto *progress = w.find<CProgressUI>("progress_bar");
    EXPECT_EQ(progress->GetMinValue(), 0);
    EXPECT_EQ(progress->GetMaxValue(), 100);
    EXPECT_EQ(progress->GetValue(), 1);
    EXPECT_EQ(w.find<CTextUI>("progress_text")->GetText(), QStringLiteral("更新中"));

    auto *over = w.find<CButtonUI>("over");
    EXPECT_EQ(over->GetText(), QString());
    EXPECT_EQ(over->GetBkColor(), 0xFFFB8F61u);

    auto *tab = w.find<CTabLayoutUI>("tab_page");
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(w.FindControl("page0")->IsVisible());
    EXPECT_FALSE(w.FindControl("page1")->IsVisible());
}

TEST_F(WindowKitTest, FontsAreIndexedInDeclarationOrderWithTheDefaultForTheRest)
{
    create();
    auto *label = w.find<CLabelUI>("hint");
    const struct { int index; int pixelSize; bool bold; } rows[] = {
        {0, 46, false}, {1, 10, false},
        {2, 12, false}, // declared with blod="true": not an attribute the kit knows
        {3, 16, true},  {6, 10, false}, {-1, 10, false}, // past the list and unset: the default (1)
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        label->SetFont(row.index);
        QImage probe(1, 1, QImage::Format_ARGB32);
        QPainter painter(&probe);
        label->DoPaint(painter, QRect(0, 0, 1, 1));
        EXPECT_EQ(painter.font().pixelSize(), row.pixelSize);
        EXPECT_EQ(painter.font().bold(), row.bold);
    }
    EXPECT_EQ(w.find<CButtonUI>("canle_btn")->GetFont(), 6);
}

TEST_F(WindowKitTest, WithoutADeclaredDefaultFontTheApplicationsStandsIn)
{
    // Font 6 of a skin with six fonts and none declared default: the
    // application's font, not the first (46 px) one.
    w.skinFile = QStringLiteral("nodefault-font.xml");
    create();
    auto *button = w.find<CButtonUI>("late");
    ASSERT_NE(button, nullptr);
    QImage probe(1, 1, QImage::Format_ARGB32);
    for (int index : {6, -1}) {
        SCOPED_TRACE(index);
        button->SetFont(index);
        QPainter painter(&probe);
        button->DoPaint(painter, QRect(0, 0, 1, 1));
        EXPECT_EQ(painter.font().family(), QApplication::font().family());
        EXPECT_NE(painter.font().pixelSize(), 46);
    }
    button->SetFont(0);
    QPainter painter(&probe);
    button->DoPaint(painter, QRect(0, 0, 1, 1));
    EXPECT_EQ(painter.font().pixelSize(), 46);
}

TEST_F(WindowKitTest, ButtonsShowTheirCellForEachState)
{
    create();
    w.ShowWindow();
    auto *close = w.find<CButtonUI>("closebtn");
    const QPoint c = centre(close);
    EXPECT_EQ(pixelAt(close, c), qRgb(255, 0, 0)) << "normal cell";
    hover(close, true);
    EXPECT_EQ(pixelAt(close, c), qRgb(0, 255, 0)) << "hot cell";
    QTest::mousePress(close->GetWidget(), Qt::LeftButton, {}, c);
    EXPECT_EQ(pixelAt(close, c), qRgb(0, 0, 255)) << "pushed cell";
    QTest::mouseRelease(close->GetWidget(), Qt::LeftButton, {}, QPoint(-5, -5));
    hover(close, false);
    EXPECT_EQ(pixelAt(close, c), qRgb(255, 0, 0));

    ASSERT_TRUE(w.find<CTabLayoutUI>("tab_page")->SelectItem(1));
    auto *over = w.find<CButtonUI>("over");
    EXPECT_EQ(pixelAt(over, centre(over)), qRgb(0xFB, 0x8F, 0x61));
    hover(over, true);
    EXPECT_EQ(pixelAt(over, centre(over)), qRgb(0xFA, 0x8A, 0x60));
    QTest::mousePress(over->GetWidget(), Qt::LeftButton, {}, centre(over));
    EXPECT_EQ(pixelAt(over, centre(over)), qRgb(0x30, 0x30, 0x30));
}

TEST_F(WindowKitTest, OptionsAndProgressDrawTheirState)
{
    create();
    w.ShowWindow();
    auto *terms = w.find<COptionUI>("checkbox_terms");
    EXPECT_EQ(pixelAt(terms, QPoint(7, 7)), qRgb(255, 115, 22)) << "ticked image at its dest";
    terms->Selected(false);
    EXPECT_EQ(pixelAt(terms, QPoint(7, 7)), qRgb(128, 128, 128)) << "unticked image";

    ASSERT_TRUE(w.find<CTabLayoutUI>("tab_page")->SelectItem(1));
    auto *bar = w.find<CProgressUI>("progress_bar");
    const QRgb fill = qRgb(0, 200, 0);
    EXPECT_EQ(pixelAt(bar, QPoint(1, 5)), fill);
    EXPECT_NE(pixelAt(bar, QPoint(10, 5)), fill) << "1 % of 400 px is 4 px";
    bar->SetValue(50);
    EXPECT_EQ(pixelAt(bar, QPoint(199, 5)), fill);
    EXPECT_NE(pixelAt(bar, QPoint(201, 5)), fill);
    bar->SetValue(250);
    EXPECT_EQ(bar->FilledWidth(400), 400) << "a value past the maximum fills the bar, no more";
}

TEST_F(WindowKitTest, ClicksReachNotifyWithTheirSender)
{
    create();
    w.ShowWindow();
    w.notifications.clear();
    auto *accept = w.find<CButtonUI>("quicksetupbtn");
    auto *terms = w.find<COptionUI>("checkbox_terms");
    CControlUI *sender = nullptr;
    w.onNotify = [&](TestWindow &, TNotifyUI &msg) { sender = msg.pSender; };

    QTest::mouseClick(accept->GetWidget(), Qt::LeftButton, {}, centre(accept));
    EXPECT_EQ(sender, accept);
    QTest::mouseClick(terms->GetWidget(), Qt::LeftButton, {}, centre(terms));
    EXPECT_FALSE(terms->IsSelected()) << "a click toggles an option before Notify sees it";
    QTest::mouseClick(terms->GetWidget(), Qt::LeftButton, {}, centre(terms));
    EXPECT_TRUE(terms->IsSelected());
    // Not clicks: a label, and a press that is released outside the button.
    QTest::mouseClick(w.FindControl("hint")->GetWidget(), Qt::LeftButton);
    QTest::mousePress(accept->GetWidget(), Qt::LeftButton, {}, centre(accept));
    QTest::mouseRelease(accept->GetWidget(), Qt::LeftButton, {}, QPoint(-3, -3));

    const std::vector<QString> expected{"click:quicksetupbtn", "click:checkbox_terms", "click:checkbox_terms"};
    EXPECT_EQ(w.notifications, expected);
}

TEST_F(WindowKitTest, WindowInitComesOnceWhenTheWindowIsFirstShown)
{
    create();
    EXPECT_TRUE(w.notifications.empty()) << "not during creation";
    EXPECT_FALSE(w.GetWidget()->isVisible());
    w.ShowWindow();
    w.ShowWindow(false);
    w.ShowWindow(true, false);
    EXPECT_EQ(w.notifications, std::vector<QString>{"windowinit:root"});

    TestWindow visible;
    ASSERT_TRUE(visible.Create(nullptr, "visible", kStyle, 0));
    EXPECT_TRUE(visible.GetWidget()->isVisible()) << "WS_VISIBLE shows it once created";
    EXPECT_EQ(visible.notifications, std::vector<QString>{"windowinit:root"});
}

TEST_F(WindowKitTest, TheKitsButtonsCloseAndMinimise)
{
    create();
    EXPECT_EQ(runModal(w, [&] { QTest::mouseClick(w.FindControl("minbtn")->GetWidget(), Qt::LeftButton);
                                EXPECT_TRUE(w.IsMinimized());
                                QTest::mouseClick(w.FindControl("closebtn")->GetWidget(), Qt::LeftButton); }),
              1);
    EXPECT_TRUE(w.IsClosed());
    EXPECT_FALSE(w.GetWidget()->isVisible());
    EXPECT_EQ(w.ShowModal(), 1) << "a closed window stays closed";
}

TEST_F(WindowKitTest, CloseCodesAndTheFirstCloseWins)
{
    create();
    EXPECT_EQ(runModal(w, [&] { w.Close(7); w.Close(8); }), 7);
    EXPECT_EQ(w.GetCloseCode(), 7);
}

TEST_F(WindowKitTest, ACloseDuringCreationTakesEffectWhenTheModalLoopRuns)
{
    const struct { const char *name; bool nestedLoop; } rows[] = {
        {"plain", false},
        // A message box in InitWindow runs a nested loop that takes the close.
        {"nested loop in InitWindow", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow win;
        win.onInit = [&](TestWindow &self) {
            self.Close(3);
            if (row.nestedLoop)
                QCoreApplication::processEvents();
            self.Close(4);
        };
        ASSERT_TRUE(win.Create(nullptr, "closing", kStyle, 0));
        EXPECT_FALSE(win.GetWidget()->isVisible()) << "WS_VISIBLE does not show a closing window";
        EXPECT_EQ(win.ShowModal(), 3);
        EXPECT_TRUE(win.notifications.empty()) << "never shown, so no windowinit";
    }
}

TEST_F(WindowKitTest, TheSystemCloseGoesThroughTheMessageFilter)
{
    const struct { const char *name; bool swallow; int expected; } rows[] = {
        {"filter swallows it", true, 2},
        {"kit closes with code 1", false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow win;
        ASSERT_TRUE(win.Create(nullptr, "sys", 0, 0));
        int sysCloses = 0;
        win.onFilter = [&](UINT msg, WPARAM wParam, LPARAM, bool &handled) -> LRESULT {
            if (msg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
                ++sysCloses;
                handled = row.swallow;
                if (row.swallow) // still open: end the test's loop ourselves
                    QTimer::singleShot(0, [&win] { win.Close(2); });
            }
            return 0;
        };
        EXPECT_EQ(runModal(win, [&] { win.GetWidget()->close(); }), row.expected);
        EXPECT_EQ(sysCloses, 1);
    }
}

TEST_F(WindowKitTest, AWorkersSentMessageRunsOnTheGuiThreadAndPostedOnesAreQueued)
{
    create();
    LRESULT sentResult = 0;
    std::thread worker;
    const int code = runModal(w, [&] {
        worker = std::thread([&] {
            sentResult = w.SendMessage(TestWindow::kTestMessage, 21, 0);
            w.PostMessage(WM_USER + 1, 0, 0);
            w.Close(9);
        });
    });
    worker.join();
    EXPECT_EQ(code, 9);
    EXPECT_EQ(sentResult, 42) << "the worker waited for the result";
    ASSERT_EQ(w.handled.size(), 1u);
    EXPECT_EQ(w.handled[0].wParam, 21u);
    EXPECT_EQ(w.handled[0].thread, QCoreApplication::instance()->thread());
    // Sent messages skip the filter; posted ones pass it, in order.
    const std::vector<UINT> expected{WM_USER + 1, WM_CLOSE};
    EXPECT_EQ(w.filtered, expected);
}

TEST_F(WindowKitTest, TimersPostWmTimerWithTheirId)
{
    create();
    std::vector<WPARAM> ticks;
    w.onFilter = [&](UINT msg, WPARAM wParam, LPARAM, bool &) -> LRESULT {
        if (msg == WM_TIMER) {
            ticks.push_back(wParam);
            if (ticks.size() == 3) {
                w.KillTimer(111);
                w.Close(5);
            }
        }
        return 0;
    };
    EXPECT_EQ(runModal(w, [&] { w.SetTimer(111, 5); }), 5);
    EXPECT_EQ(ticks, (std::vector<WPARAM>{111, 111, 111}));
}

TEST_F(WindowKitTest, TabsSelectByIndexAndContainersKnowTheirItems)
{
    create();
    auto *tab = w.find<CTabLayoutUI>("tab_page");
    CControlUI *page0 = w.FindControl("page0");
    CControlUI *page1 = w.FindControl("page1");
    EXPECT_EQ(tab->GetItemIndex(page1), 1);
    EXPECT_EQ(tab->GetItemIndex(w.FindControl("hint")), -1);
    EXPECT_EQ(tab->GetCount(), 2);
    EXPECT_TRUE(tab->SelectItem(1));
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(page0->IsVisible());
    EXPECT_TRUE(page1->IsVisible());
    EXPECT_FALSE(tab->SelectItem(2));
    EXPECT_FALSE(tab->SelectItem(-1));
    EXPECT_EQ(tab->GetCurSel(), 1);
}

TEST_F(WindowKitTest, HiddenControlsTakeNoRoom)
{
    create();
    w.ShowWindow();
    CControlUI *gap = w.FindControl("gap");
    gap->SetVisible(false);
    EXPECT_FALSE(gap->GetWidget()->isVisible());
    EXPECT_EQ(windowRect(w.FindControl("minbtn")).left(), 440);
    EXPECT_EQ(windowRect(w.FindControl("closebtn")).left(), 453);
    gap->SetVisible(true);
    EXPECT_EQ(windowRect(w.FindControl("minbtn")).left(), 425);
}

TEST_F(WindowKitTest, TextsAndColoursCanBeChanged)
{
    create();
    auto *label = w.find<CLabelUI>("errr_text");
    label->SetText(QStringLiteral("安装路径不能为空！"));
    EXPECT_EQ(label->GetText(), QStringLiteral("安装路径不能为空！"));
    auto *edit = w.find<CEditUI>("setup_path");
    edit->SetText(QStringLiteral("/home/u/.local/opt/ZEFA"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("/home/u/.local/opt/ZEFA"));
    auto *rich = w.find<CRichEditUI>("wordedit");
    rich->SetText(QStringLiteral("<b>第一行</b>\n第二行"));
    EXPECT_EQ(rich->GetText(), QStringLiteral("<b>第一行</b>\n第二行")) << "plain text is kept as it is";
    auto *over = w.find<CButtonUI>("over");
    over->SetBkColor(0xFF33CC00u);
    ASSERT_TRUE(w.find<CTabLayoutUI>("tab_page")->SelectItem(1));
    w.ShowWindow();
    EXPECT_EQ(pixelAt(over, centre(over)), qRgb(0x33, 0xCC, 0x00));
}

TEST_F(WindowKitTest, DraggingTheCaptionMovesTheWindow)
{
    create();
    w.ShowWindow();
    QWidget *window = w.GetWidget();
    const QPoint before = window->pos();
    QWidget *hint = w.FindControl("hint")->GetWidget();
    QTest::mousePress(hint, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPoint(35, 25), hint->mapToGlobal(QPoint(35, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hint, &move);
    QTest::mouseRelease(hint, Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));
}

TEST_F(WindowKitTest, AnOwnedWindowCentresOnItsOwnerAndOutlivesItSafely)
{
    create();
    w.GetWidget()->move(200, 100);
    auto box = std::make_unique<TestWindow>();
    ASSERT_TRUE(box->Create(&w, "box", 0, 0));
    EXPECT_EQ(box->GetOwner(), &w);
    box->CenterWindow();
    EXPECT_EQ(box->GetWidget()->frameGeometry().center(), w.GetWidget()->frameGeometry().center());
    // The owner's Qt window goes first and takes the owned one with it.
    delete w.GetWidget();
    EXPECT_EQ(box->GetWidget(), nullptr);
    EXPECT_EQ(box->ShowModal(), -1);
    box.reset();
}

class SkinOnlyWindow : public TestWindow
{
public:
    // Creates the window without building the skin, so LoadSkin can be
    // called by the test.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        return uMsg == WM_CREATE ? 0 : TestWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

TEST(WindowKitSkin, SkinsThatCannotBeBuiltSayWhy)
{
    const struct { const char *file; int resource; const char *reason; } rows[] = {
        {"test.xml", 999, ":/ZIPRES/999"},
        {"nothere.xml", 900, "no nothere.xml in the skin"},
        {"bad-notxml.xml", 900, "bad-notxml.xml:"},
        {"bad-unknown.xml", 900, "unknown element Slider"},
        {"bad-noimage.xml", 900, "image nothere.png is missing"},
        {"bad-value.xml", 900, "bad value \"red\" of textcolor"},
        {"bad-root.xml", 900, "the root element is not Window"},
        {"bad-nesting.xml", 900, "Label holds no elements"},
        {"bad-font.xml", 900, "a Font needs a name and a size"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        SkinOnlyWindow win;
        win.skinFile = row.file;
        win.resourceId = row.resource;
        ASSERT_TRUE(win.Create(nullptr, "bad", 0, 0));
        QString error;
        EXPECT_FALSE(win.LoadSkin(&error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.reason))) << error.toStdString();
        EXPECT_EQ(win.GetRoot(), nullptr);
    }
}

TEST(WindowKitSkinDeathTest, ASkinThatCannotBeBuiltIsReportedAndEndsTheProcessWithCode1)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest &r) {
                std::fprintf(stderr, "box [%s] [%s]\n", qPrintable(r.title), qPrintable(r.text));
                return QMessageBox::Ok;
            });
            TestWindow win;
            win.skinFile = QStringLiteral("bad-unknown.xml");
            win.Create(nullptr, "bad", kStyle, 0);
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(1), "box \\[提示\\] \\[加载资源文件失败\\]");
}

TEST(WindowKitInstance, TheProgramsFolderEndsInASlash)
{
    EXPECT_EQ(WindowKit::GetInstancePath(), platform::programDir() + "/");
    WindowKit::SetInstance(QStringLiteral("/opt/zefa/update"));
    EXPECT_EQ(WindowKit::GetInstancePath(), QStringLiteral("/opt/zefa/"));
    WindowKit::SetInstance(QString());
}

} // namespace
