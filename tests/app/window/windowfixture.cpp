#include "windowfixture.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QWebEngineView>

DialogScript::DialogScript(QWidget *window, std::vector<Step> steps)
    : m_window(window)
    , m_steps(std::move(steps))
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

DialogScript::~DialogScript()
{
    m_timer.stop();
    EXPECT_EQ(m_next, m_steps.size()) << "dialogs expected but never shown";
}

void DialogScript::poll()
{
    if (!m_window)
        return;
    for (QDialog *dialog : m_window->findChildren<QDialog *>()) {
        // Only dialogs run with exec(): the account popup is merely shown.
        if (!dialog->isVisible() || !dialog->testAttribute(Qt::WA_ShowModal) || m_seen.count(dialog))
            continue;
        m_seen.insert(dialog);
        if (m_next >= m_steps.size()) {
            ADD_FAILURE() << "dialog out of script: " << dialog->metaObject()->className();
            dialog->close();
            return;
        }
        m_steps[m_next++](dialog);
        return;
    }
}

QAbstractButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

bool showsText(QWidget *dialog, const QString &text)
{
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

namespace {

void click(QWidget *dialog, const QString &text)
{
    QAbstractButton *button = buttonWithText(dialog, text);
    if (!button) {
        ADD_FAILURE() << "no button " << text.toStdString() << " on the dialog";
        dialog->close();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

DialogScript::Step closeChoicePage(const QString &choice)
{
    return [choice](QDialog *dialog) {
        EXPECT_STREQ(dialog->metaObject()->className(), "SettingDialog");
        EXPECT_TRUE(showsText(dialog, QStringLiteral("点击关闭后，请选择"))) << "not the close-choice page";
        EXPECT_EQ(buttonWithText(dialog, QStringLiteral("取消")), nullptr) << "the close-choice page has one button";
        click(dialog, choice);
        click(dialog, QStringLiteral("确定"));
    };
}

DialogScript::Step settingsPage(const QString &button, const std::function<void()> &before)
{
    return [button, before](QDialog *dialog) {
        EXPECT_STREQ(dialog->metaObject()->className(), "SettingDialog");
        EXPECT_TRUE(showsText(dialog, QStringLiteral("关闭程序选项："))) << "not the settings page";
        EXPECT_NE(buttonWithText(dialog, QStringLiteral("取消")), nullptr) << "the settings page has OK and Cancel";
        if (before)
            before();
        click(dialog, button);
    };
}

void WindowTest::SetUp()
{
    window = std::make_unique<RAVQT>();
    probe = std::make_unique<RavqtProbe>(*window);
    // The loads started by the constructor finish later, in the event loop.
    m_galleryLoaded = std::make_unique<QSignalSpy>(probe->ui.webEngineView, &QWebEngineView::loadFinished);
    m_homeLoaded = std::make_unique<QSignalSpy>(probe->ui.webEngineView2, &QWebEngineView::loadFinished);
    expectDialogs({});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

bool WindowTest::waitForPages()
{
    return waitUntil([this] { return !m_galleryLoaded->isEmpty() && !m_homeLoaded->isEmpty(); }, 60000);
}

void WindowTest::TearDown()
{
    m_galleryLoaded.reset();
    m_homeLoaded.reset();
    dialogs.reset();
    probe.reset();
    window.reset();
}

void WindowTest::expectDialogs(std::vector<DialogScript::Step> steps)
{
    dialogs.reset();
    dialogs = std::make_unique<DialogScript>(window.get(), std::move(steps));
}
