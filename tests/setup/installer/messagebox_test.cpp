// The installer's own message box, shown for real (offscreen) and clicked
// the way a user would.
#include "installerboxscript.h"
#include "wizardharness.h"

#include "setup/installer/cinstallationframewnd.h"
#include "setup/installer/cmessageboxframewnd.h"
#include "setup/installer/installerresources.h"

#include "setup/kit/clabelui.h"
#include "setup/kit/kitwindowwidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace {

QWidget *openBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(CInstallationFrameWnd::kMessageBoxTitle))
            return w;
    return nullptr;
}

// Waits (inside whatever loop runs) for the box, lets `look` see it, then
// clicks its button `button`.
void whenShown(const char *button, std::function<void(QWidget *)> look = {})
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, button, look] {
        QWidget *box = openBox();
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        if (look)
            look(box);
        QWidget *target = box->findChild<QWidget *>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    });
    timer->start();
}

class MessageBoxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitInstallerResources(); }
    void SetUp() override
    {
        m_previous = CMessageBoxFrameWnd::setAnswerer({}); // the real box
        WizardHarness::create(w);
        w.GetWidget()->move(100, 80);
    }
    void TearDown() override { CMessageBoxFrameWnd::setAnswerer(m_previous); }

    WizardHarness h;
    CInstallationFrameWnd w{h.environment()};
    CMessageBoxFrameWnd::Answerer m_previous;
};

TEST_F(MessageBoxTest, EachButtonGivesItsAnswer)
{
    const QString question = QStringLiteral("确定要退出Morvik安装程序？");
    const QString tip = QStringLiteral("安装路径的磁盘空间不足！");
    const struct
    {
        const char *button;
        QString text;
        int font;
        bool cancel;
        int answer;
    } rows[] = {
        {"msg_down", question, 4, true, 1},
        {"msg_cancel", question, 4, true, 2},
        {"close_btn", question, 4, true, 0}, // closed, even with a cancel button to hand
        {"msg_down", tip, 3, false, 1},
        {"close_btn", tip, 3, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.button) + (row.cancel ? " with cancel" : " without cancel"));
        bool looked = false;
        whenShown(row.button, [&](QWidget *box) {
            looked = true;
            auto *shown = dynamic_cast<CMessageBoxFrameWnd *>(static_cast<KitWindowWidget *>(box)->kitWindow());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->m_errrText->GetText(), row.text);
            EXPECT_EQ(shown->m_errrText->GetFont(), row.font);
            EXPECT_EQ(box->size(), QSize(460, 240));
            EXPECT_EQ(box->frameGeometry().center(), w.GetWidget()->frameGeometry().center())
                << "centred on the wizard";
            EXPECT_EQ(box->findChild<QWidget *>(QStringLiteral("msg_cancel"))->isVisible(), row.cancel);
            EXPECT_TRUE(box->findChild<QWidget *>(QStringLiteral("msg_down"))->isVisible());
            EXPECT_TRUE(box->findChild<QWidget *>(QStringLiteral("close_btn"))->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), box) << "the box is modal";
        });
        EXPECT_EQ(w.ShowMessageBox(row.text, row.font, row.cancel), row.answer);
        EXPECT_TRUE(looked);
        EXPECT_EQ(openBox(), nullptr) << "the box is gone once it answered";
    }
}

// A text too wide for the label's one line wraps onto a second, whole; one
// that fits keeps the skin's single line.
TEST_F(MessageBoxTest, ATextTooLongForOneLineIsShownWholeOnTwo)
{
    const struct
    {
        QString text;
        int font;
        bool wraps;
    } rows[] = {
        {QStringLiteral("确定要退出Morvik安装程序？"), 4, false},
        {QStringLiteral("不能安装到Morvik的用户数据文件夹中，请重新选择安装目录！"), 3, false},
        {QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。仍要安装到该文件夹吗？"), 4, true},
        // The longest the installer asks: three of the payload's names and the count.
        {QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。\n将覆盖其中的ZEFA.png、update、zat.dll等5个文件。\n"
                        "仍要安装到该文件夹吗？"),
         4, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        bool looked = false;
        whenShown("msg_down", [&](QWidget *box) {
            looked = true;
            auto *shown = dynamic_cast<CMessageBoxFrameWnd *>(static_cast<KitWindowWidget *>(box)->kitWindow());
            ASSERT_NE(shown, nullptr);
            CLabelUI *label = shown->m_errrText;
            const QRect skinLine(125, 104, 320, 21);
            EXPECT_EQ(label->IsWordWrap(), row.wraps);
            EXPECT_EQ(label->GetPos(), row.wraps ? skinLine.adjusted(0, -21, 0, 21) : skinLine);
            // Everything fits the label as it is drawn.
            const QRect place(QPoint(0, 0), label->GetPos().size());
            const QRect needed = QFontMetrics(label->CurrentFont())
                                     .boundingRect(place, label->TextFlags(), row.text);
            EXPECT_TRUE(place.contains(needed)) << needed.width() << "x" << needed.height();
        });
        EXPECT_EQ(w.ShowMessageBox(row.text, row.font, true), 1);
        EXPECT_TRUE(looked);
    }
}

TEST_F(MessageBoxTest, NoSecondBoxOpensWhileOneShows)
{
    int nested = -1;
    whenShown("msg_down", [&](QWidget *) { nested = w.ShowTip(QStringLiteral("开始程序中的快捷方式创建失败！")); });
    EXPECT_EQ(w.ShowTip(QStringLiteral("桌面快捷方式创建失败！")), 1);
    EXPECT_EQ(nested, 0) << "asked while a tip was open: answered 0 at once";
    // Once the first has closed, boxes open again.
    whenShown("msg_down");
    EXPECT_EQ(w.ShowTip(QStringLiteral("桌面快捷方式创建失败！")), 1);
}

TEST_F(MessageBoxTest, AnotherThreadsBoxRunsOnTheGuiThreadWhileItWaits)
{
    std::atomic<int> answer{-1};
    QThread *boxThread = nullptr;
    whenShown("msg_cancel", [&](QWidget *box) { boxThread = box->thread(); });
    std::thread asker([&] { answer = w.ShowMessageBox(QStringLiteral("确定要退出Morvik安装程序？"), 4, true); });
    const bool answered = QTest::qWaitFor([&] { return answer != -1; }, 5000);
    asker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(boxThread, QThread::currentThread());
}

} // namespace
