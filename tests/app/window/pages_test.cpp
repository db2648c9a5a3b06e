// The three pages: their addresses, the switches between them with their
// questions, and the download folder the editor page insists on.
#include "windowfixture.h"

#include "common/constants.h"
#include "common/optionstore.h"
#include "service/vendorservice.h"
#include "support/messageboxscript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

namespace {

using Pages = WindowTest;

const QString kTitle = QStringLiteral("提示");
const QString kToGallery = QStringLiteral("返回云图库后，当前图片不会被保存！");
const QString kToHome = QStringLiteral("返回首页后，当前图片不会被保存！");
const QString kReturn = QStringLiteral("返回后，当前页面将刷新！");
const QString kNoFolder = QStringLiteral("请先设置下文件保存路径!");

size_t galleryLoads()
{
    return VendorService::requests("/client/gallery.html").size();
}

QString storedFolder()
{
    return QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/");
}

} // namespace

// Both pages load from the service with the stored channel appended exactly
// as stored; without one the addresses end in "channel=".
TEST(PageAddresses, CarryTheStoredChannelUnencoded)
{
    const struct {
        const char *name;
        std::optional<QString> channel;
        std::string query;
    } cases[] = {
        {"none", std::nullopt, "channel="},
        {"plain", QStringLiteral("qd_07"), "channel=qd_07"},
        {"with a query of its own", QStringLiteral("qd&x=1"), "channel=qd&x=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(VendorService::clearLog());
        if (c.channel) {
            ASSERT_TRUE(writeSetting(uninstallRegPath, channelKey, *c.channel));
        }
        RAVQT window;
        window.show();
        for (const char *path : {"/client/gallery.html", "/client/index.html"}) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(waitUntil([path] { return !VendorService::requests(path).empty(); }, 60000));
            EXPECT_EQ(VendorService::requests(path)[0]["query"].asString(), c.query);
        }
    }
}

// The pages start from an empty HTTP cache: what an earlier run left in the
// profile's cache folder is gone once the window is built.
TEST(PageCache, IsEmptyWhenTheWindowStarts)
{
    const QString folder = QWebEngineProfile::defaultProfile()->cachePath();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Cache")));
    QFile stale(folder + QStringLiteral("/Cache/index"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left by an earlier run");
    stale.close();

    RAVQT window;
    EXPECT_FALSE(QFile::exists(stale.fileName()));
    EXPECT_FALSE(QDir(folder + QStringLiteral("/Cache")).exists());
}

// Every switch from the title bar and the editor, with its question and the
// answer given; "open the editor" stores a download folder and opens the
// empty editor page first.
TEST_F(Pages, SwitchesBetweenTheThreePages)
{
    RavqtProbe &m = *probe;
    struct Shown {
        bool gallery, home, editor, addButton;
    };
    const struct {
        const char *name;
        bool fromGallery; // "云图库" clicked first (no editor open: no question)
        bool editorOpen;
        std::function<void()> act;
        std::vector<MessageBoxScript::Step> questions;
        Shown shown;
        bool repairChecked;
        bool galleryReloaded;
    } cases[] = {
        {"云图库 from the home page", false, false, [&] { QTest::mouseClick(m.cloudBtn, Qt::LeftButton); }, {},
         {true, false, false, false}, false, false},
        {"云图库 from the editor, Yes", false, true, [&] { QTest::mouseClick(m.cloudBtn, Qt::LeftButton); },
         {{kTitle, kToGallery, QMessageBox::Yes}}, {true, false, false, false}, false, false},
        // The click checked "云图库" before the question: it stays checked.
        {"云图库 from the editor, No", false, true, [&] { QTest::mouseClick(m.cloudBtn, Qt::LeftButton); },
         {{kTitle, kToGallery, QMessageBox::No}}, {false, false, true, true}, false, false},
        {"开始修图 from the gallery", true, false, [&] { QTest::mouseClick(m.repairBtn, Qt::LeftButton); }, {},
         {false, true, false, false}, true, true},
        {"开始修图 from the editor, Yes", true, true, [&] { QTest::mouseClick(m.repairBtn, Qt::LeftButton); },
         {{kTitle, kToHome, QMessageBox::Yes}}, {false, true, false, false}, true, true},
        {"开始修图 from the editor, closed", true, true, [&] { QTest::mouseClick(m.repairBtn, Qt::LeftButton); },
         {{kTitle, kToHome, MessageBoxScript::Close}}, {false, false, true, true}, true, false},
        {"返回云图库, Yes", false, true, [&] { window->clickedReturnCloudBtn(); },
         {{kTitle, kReturn, QMessageBox::Yes}}, {true, false, false, false}, true, true},
        {"返回云图库, No", false, true, [&] { window->clickedReturnCloudBtn(); },
         {{kTitle, kReturn, QMessageBox::No}}, {false, false, true, true}, true, false},
        {"返回云图库 asks even without the editor", true, false, [&] { window->clickedReturnCloudBtn(); },
         {{kTitle, kReturn, QMessageBox::No}}, {true, false, false, false}, false, false},
    };
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, storedFolder()));
    // The first loads of both pages, before any reload is counted.
    ASSERT_TRUE(waitForPages());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the start: the home page, "开始修图" checked, the gallery
        // reloaded underneath.
        const size_t resetLoads = galleryLoads();
        {
            const bool editorOpen = !m.ui.myWidget->isHidden();
            MessageBoxScript leave(editorOpen ? std::vector<MessageBoxScript::Step>{{kTitle, kToHome, QMessageBox::Yes}}
                                              : std::vector<MessageBoxScript::Step>{});
            window->clickedRepairBtn();
        }
        ASSERT_TRUE(waitUntil([&] { return galleryLoads() > resetLoads; }, 60000));
        ASSERT_TRUE(m.repairBtn->isChecked());
        if (c.fromGallery)
            QTest::mouseClick(m.cloudBtn, Qt::LeftButton);
        if (c.editorOpen)
            window->clickedRefreshBtn();
        ASSERT_EQ(!m.ui.myWidget->isHidden(), c.editorOpen);
        const size_t loadsBefore = galleryLoads();

        {
            MessageBoxScript script(c.questions);
            c.act();
        }
        EXPECT_EQ(m.ui.webEngineView->isVisible(), c.shown.gallery);
        EXPECT_EQ(m.ui.webEngineView2->isVisible(), c.shown.home);
        EXPECT_EQ(m.ui.myWidget->isVisible(), c.shown.editor);
        EXPECT_EQ(m.addBtn->isVisible(), c.shown.addButton);
        EXPECT_EQ(m.repairBtn->isChecked(), c.repairChecked);
        EXPECT_EQ(m.cloudBtn->isChecked(), !c.repairChecked);
        if (c.galleryReloaded) {
            EXPECT_TRUE(waitUntil([&] { return galleryLoads() > loadsBefore; }, 60000));
        } else {
            runEventLoop(300);
            EXPECT_EQ(galleryLoads(), loadsBefore);
        }
    }
}

TEST_F(Pages, EditorOpensEmptyWithItsAddButtonWhenAFolderIsStored)
{
    RavqtProbe &m = *probe;
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, storedFolder()));
    window->clickedRefreshBtn();
    EXPECT_FALSE(m.ui.webEngineView->isVisible());
    EXPECT_FALSE(m.ui.webEngineView2->isVisible());
    EXPECT_TRUE(m.ui.myWidget->isVisible());
    EXPECT_TRUE(m.addBtn->isVisible());
    EXPECT_TRUE(m.repairBtn->isChecked()) << "the page buttons are not touched";
}

// Without a download folder the message and the settings page come again
// and again until one is stored.
TEST_F(Pages, EditorInsistsOnADownloadFolder)
{
    RavqtProbe &m = *probe;
    MessageBoxScript messages({{kTitle, kNoFolder, QMessageBox::Yes}, {kTitle, kNoFolder, QMessageBox::Yes}});
    expectDialogs({
        settingsPage(QStringLiteral("取消")),
        settingsPage(QStringLiteral("取消"),
                     [] { ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, storedFolder())); }),
    });
    window->clickedRefreshBtn();
    EXPECT_EQ(dialogs->handled(), 2u);
    EXPECT_EQ(messages.remaining(), 0u);
    EXPECT_TRUE(m.ui.myWidget->isVisible());
    EXPECT_TRUE(m.addBtn->isVisible());
}

// Quitting while the folder is asked for (the tray's "退出" during the
// settings page) ends the loop: every later modal loop would return at once.
TEST_F(Pages, FolderLoopEndsWhenTheProgramQuits)
{
    RavqtProbe &m = *probe;
    MessageBoxScript messages({{kTitle, kNoFolder, QMessageBox::Yes}});
    expectDialogs({[&m](QDialog *) { m.quitAction->trigger(); }});
    window->clickedRefreshBtn();
    EXPECT_EQ(dialogs->handled(), 1u);
    EXPECT_FALSE(m.ui.myWidget->isVisible());
    EXPECT_TRUE(m.ui.webEngineView2->isVisible());
}
