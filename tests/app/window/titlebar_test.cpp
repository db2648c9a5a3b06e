// The title bar's and the tray's slots: close choice, window size, links,
// settings page, contact dialog, account popup, tray menu and tray icon.
#include "windowfixture.h"

#include "app/dialogs/showappdialog.h"
#include "app/dialogs/userdialog.h"
#include "app/widgets/mymousepresslabel.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "common/settingdialog.h"
#include "platform/registrystore.h"
#include "support/linkcatcher.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

using TitleBar = WindowTest;

const QString kExit = QStringLiteral("直接退出程序");
const QString kMinimise = QStringLiteral("最小化到系统托盘，不退出程序");

} // namespace

// The close button closes, minimises or asks, by the stored option; after
// asking, the window stays, and the choice applies from the next click on.
TEST_F(TitleBar, CloseButtonFollowsTheStoredCloseOption)
{
    enum Outcome { Stays, Minimised, Closed };
    const struct {
        const char *name;
        std::optional<QString> stored;
        std::optional<QString> choice; // what the close-choice page is answered with
        Outcome first;
        Outcome second;
    } cases[] = {
        {"missing, then exit", std::nullopt, kExit, Stays, Closed},
        {"missing, then minimise", std::nullopt, kMinimise, Stays, Minimised},
        {"neither 0 nor 1", QStringLiteral("2"), kExit, Stays, Closed},
        {"0", QStringLiteral("0"), std::nullopt, Minimised, Minimised},
        {"1", QStringLiteral("1"), std::nullopt, Closed, Closed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            ASSERT_TRUE(writeSetting(uninstallRegPath, directCloseKey, *c.stored));
        } else {
            ASSERT_TRUE(platform::RegistryStore().removeValue(uninstallRegPath, directCloseKey));
        }
        RAVQT w;
        RavqtProbe m(w);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto outcome = [&w] { return !w.isVisible() ? Closed : w.isMinimized() ? Minimised : Stays; };

        std::vector<DialogScript::Step> steps;
        if (c.choice)
            steps.push_back(closeChoicePage(*c.choice));
        {
            DialogScript script(&w, steps);
            QTest::mouseClick(m.closeBtn, Qt::LeftButton);
            EXPECT_EQ(outcome(), c.first);
        }
        if (outcome() == Closed)
            continue;
        w.showNormal();
        DialogScript none(&w, {});
        QTest::mouseClick(m.closeBtn, Qt::LeftButton);
        EXPECT_EQ(outcome(), c.second);
    }
}

TEST_F(TitleBar, SizeButtonsToggleBetweenTheTwoSizesKeepingTheTopLeftCorner)
{
    RavqtProbe &m = *probe;
    window->move(30, 10);
    runEventLoop(50);
    const QPoint topLeft = window->pos();
    const struct {
        const char *name;
        std::function<void()> act;
        QSize size;
        bool large;
    } steps[] = {
        {"restore button", [&] { QTest::mouseClick(m.normalBtn, Qt::LeftButton); }, {1440, 768}, false},
        {"enlarge button", [&] { QTest::mouseClick(m.maxBtn, Qt::LeftButton); }, {1920, 1040}, true},
        {"pages' small", [&] { window->clickedDisFullPageBtn(); }, {1440, 768}, false},
        {"pages' large", [&] { window->clickedFullPageBtn(); }, {1920, 1040}, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(window->size(), s.size);
        EXPECT_EQ(window->pos(), topLeft);
        EXPECT_EQ(windowMaximized, s.large);
        EXPECT_EQ(m.normalBtn->isVisible(), s.large) << "the restore button shows at the large size";
        EXPECT_EQ(m.maxBtn->isVisible(), !s.large) << "the enlarge button shows at the small size";
    }
}

TEST_F(TitleBar, MinimiseButtonMinimisesTheWindow)
{
    QTest::mouseClick(probe->minBtn, Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TitleBar, HelpAndHomeLinksOpenInTheBrowser)
{
    LinkCatcher links({"http", "https"});
    QTest::mouseClick(probe->helpBtn, Qt::LeftButton);
    window->clickedHomePageBtn();
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_EQ(links.opened[0], QUrl(helpArticleUrl));
    EXPECT_EQ(links.opened[1], QUrl(siteHomeUrl));
}

// The settings page runs modally as a child of the window and stays its
// child after it closes; a confirmed page stores its options. Its
// minSystemTray signal takes the window to the tray.
TEST_F(TitleBar, SettingsButtonRunsTheSettingsPage)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/");
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, folder));
    expectDialogs({settingsPage(QStringLiteral("确定"), [this] {
        emit window->findChild<SettingDialog *>()->minSystemTray();
        EXPECT_TRUE(!window->isVisible() || window->isMinimized()) << "not taken to the tray";
        window->showNormal();
    })});
    QTest::mouseClick(probe->settingBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs->handled(), 1u);
    EXPECT_EQ(readSetting(uninstallRegPath, directCloseKey), QStringLiteral("0")) << "the preset choice is stored";

    const QList<SettingDialog *> pages = window->findChildren<SettingDialog *>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0]->isVisible());
}

TEST_F(TitleBar, ContactButtonRunsTheContactDialog)
{
    const struct {
        const char *name;
        std::function<void()> act;
    } callers[] = {
        {"button", [this] { QTest::mouseClick(probe->showAppBtn, Qt::LeftButton); }},
        {"pages", [this] { window->clickedShowAPPWebBtn(); }},
    };
    int run = 0;
    for (const auto &c : callers) {
        SCOPED_TRACE(c.name);
        expectDialogs({[](QDialog *dialog) {
            EXPECT_STREQ(dialog->metaObject()->className(), "ShowAppDialog");
            EXPECT_FALSE(dialog->isWindow()) << "a frameless child of the window";
            dialog->close();
        }});
        c.act();
        EXPECT_EQ(dialogs->handled(), 1u);
        EXPECT_EQ(window->findChildren<ShowAppDialog *>().size(), ++run) << "closed dialogs stay children";
    }
}

TEST_F(TitleBar, AccountAreaShowsThePopupWithTheFocus)
{
    RavqtProbe &m = *probe;
    m.userFrame->show(); // as after the home page's report of a user
    QApplication::setActiveWindow(window.get());
    const struct {
        const char *name;
        QWidget *target;
    } parts[] = {
        {"avatar", m.avatarLabel},
        {"user name", m.userNameLabel},
        {"arrow", m.userMenuBtn},
    };
    for (const auto &p : parts) {
        SCOPED_TRACE(p.name);
        m.userDialog->hide();
        QTest::mouseClick(p.target, Qt::LeftButton);
        EXPECT_TRUE(m.userDialog->isVisible());
        EXPECT_TRUE(m.userDialog->hasFocus());
    }
}

TEST_F(TitleBar, TrayMenuHoldsShowAndQuit)
{
    RavqtProbe &m = *probe;
    QStringList texts;
    for (QAction *action : m.trayIcon->contextMenu()->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("显示"), QStringLiteral("退出")}));

    window->hide();
    m.showAction->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // "退出" ends the event loop without closing the window: a shown window
    // stays shown, a hidden one hidden.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        window->setVisible(!hidden);
        QTimer::singleShot(0, m.quitAction, &QAction::trigger);
        QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(window->isVisible(), !hidden);
    }
}

TEST_F(TitleBar, ClickingTheTrayIconBringsTheWindowBack)
{
    RavqtProbe &m = *probe;
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    } reasons[] = {
        {QSystemTrayIcon::Trigger, true},     {QSystemTrayIcon::DoubleClick, true},
        {QSystemTrayIcon::Context, false},    {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Unknown, false},
    };
    for (const auto &r : reasons) {
        for (bool minimised : {false, true}) {
            SCOPED_TRACE(testing::Message() << "reason " << r.reason << (minimised ? ", minimised" : ", hidden"));
            if (minimised) {
                window->showMinimized();
            } else {
                window->hide();
            }
            emit m.trayIcon->activated(r.reason);
            const bool back = window->isVisible() && !window->isMinimized();
            EXPECT_EQ(back, r.restores);
            window->showNormal();
        }
    }
}

// Hiding to the tray: with a system tray the window hides, without one it is
// minimised so that it can still be brought back.
TEST_F(TitleBar, MinimisingToTheTrayKeepsTheWindowReachable)
{
    window->onMinSystemTray();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(window->isVisible());
    } else {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isMinimized());
    }
}
