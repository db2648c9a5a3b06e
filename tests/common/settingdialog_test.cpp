#include "common/autostart.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "common/settingdialog.h"
#include "platform/desktopentry.h"
#include "support/chooserscript.h"
#include "support/filesizelimit.h"
#include "support/messageboxscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const MessageBoxScript::Step kFolderMissing{QStringLiteral("提示"), QStringLiteral("文件存储地址不能为空，请重新输入！"),
                                            QMessageBox::Yes};

struct SettingDialogFixture : ::testing::Test {
    std::unique_ptr<SettingDialog> dialog;
    QTemporaryDir folder;

    void open(int type, int buttons)
    {
        dialog = std::make_unique<SettingDialog>(nullptr);
        dialog->setCaptionText(QString());
        dialog->setMessageText(QString());
        dialog->setType(type, buttons);
        dialog->show();
    }
    template <typename T>
    T *child(const char *name)
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name)
    {
        auto *button = child<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString stored(const QString &key) { return readSetting(uninstallRegPath, key); }
    static bool runValueExists() { return autostart::isEnabled(); }
};

} // namespace

TEST_F(SettingDialogFixture, OkWithoutAUsableFolderComplainsStaysOpenAndHasStoredTheCloseChoice)
{
    const struct {
        const char *name;
        bool storeDeletedFolder;
    } cases[] = {{"nothing stored", false}, {"stored folder deleted since", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSetting(uninstallRegPath, directCloseKey, QString()));
        ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey,
                                 c.storeDeletedFolder ? folder.filePath(QStringLiteral("gone/")) : QString()));
        open(2, 1);
        MessageBoxScript box({kFolderMissing});
        click("okBtn");
        EXPECT_EQ(box.remaining(), 0u);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(stored(directCloseKey), QStringLiteral("0"));
    }
}

TEST_F(SettingDialogFixture, ChosenFolderIsShownWithASlashAndStoredExactly)
{
    const QString chosen = folder.filePath(QStringLiteral("下载 照片"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    open(2, 1);
    ChooserScript chooser({{platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择一个文件夹来存储"), chosen}});
    click("folderButton");
    ASSERT_EQ(chooser.shown().size(), 1u);
    EXPECT_EQ(chooser.shown()[0].dir, QStringLiteral("/"));
    EXPECT_EQ(child<QLineEdit>("folderEdit")->text(), chosen + QStringLiteral("/"));
    EXPECT_TRUE(stored(downLoadPathKey).isEmpty()); // nothing is stored before OK

    click("okBtn");
    EXPECT_EQ(stored(downLoadPathKey), chosen + QStringLiteral("/"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingDialogFixture, AStoredFolderIsOfferedAndKeptOnOk)
{
    const QString kept = folder.path() + QStringLiteral("/");
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, kept));
    open(2, 1);
    EXPECT_TRUE(child<QLineEdit>("folderEdit")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>("folderEdit")->placeholderText(), kept);
    click("okBtn");
    EXPECT_EQ(stored(downLoadPathKey), kept);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingDialogFixture, CancelledChooserComplainsAndKeepsTheField)
{
    open(2, 1);
    ChooserScript chooser({{platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择一个文件夹来存储"), QString()}});
    MessageBoxScript box({kFolderMissing});
    click("folderButton");
    EXPECT_EQ(box.remaining(), 0u);
    EXPECT_TRUE(child<QLineEdit>("folderEdit")->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SettingDialogFixture, CloseChoiceIsPresetFromTheStoredValueOnBothPages)
{
    const struct {
        const char *stored;
        bool exit;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"2", false}, {"abc", false}};
    for (int type : {2, 6}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "page " << type << " value \"" << c.stored << "\"");
            ASSERT_TRUE(writeSetting(uninstallRegPath, directCloseKey, QString::fromLatin1(c.stored)));
            open(type, type == 2 ? 1 : 0);
            EXPECT_EQ(child<QRadioButton>("exitRadio")->isChecked(), c.exit);
            EXPECT_EQ(child<QRadioButton>("trayRadio")->isChecked(), !c.exit);
        }
    }
}

TEST_F(SettingDialogFixture, CloseChoicePageStoresTheChoiceAndClosesAtOnce)
{
    for (const char *radio : {"exitRadio", "trayRadio"}) {
        SCOPED_TRACE(radio);
        open(6, 0);
        EXPECT_EQ(child<QLineEdit>("folderEdit"), nullptr);
        EXPECT_FALSE(child<QCheckBox>("autoStartBox")->isVisible());
        EXPECT_FALSE(child<QPushButton>("cancelBtn")->isVisible());
        EXPECT_EQ(child<QPushButton>("okBtn")->geometry(), QRect(75, 430, 415, 56));
        child<QRadioButton>(radio)->setChecked(true);
        click("okBtn");
        EXPECT_EQ(stored(directCloseKey), QString::fromLatin1(radio == std::string("exitRadio") ? "1" : "0"));
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(SettingDialogFixture, CancelAndCloseStoreNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("x"))));
    for (const char *button : {"cancelBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        open(2, 1);
        child<QRadioButton>("exitRadio")->setChecked(true);
        child<QCheckBox>("autoStartBox")->setChecked(true);
        child<QLineEdit>("folderEdit")->setText(folder.filePath(QStringLiteral("x")));
        click(button);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(stored(directCloseKey).isEmpty());
        EXPECT_TRUE(stored(downLoadPathKey).isEmpty());
        EXPECT_FALSE(runValueExists());
        EXPECT_FALSE(QFile::exists(autostart::entryPath()));
    }
}

TEST_F(SettingDialogFixture, AutoStartIsShownFromTheStoreAndWrittenOrRemovedWithItsEntry)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, folder.path() + QStringLiteral("/")));
    open(2, 1);
    auto *box = child<QCheckBox>("autoStartBox");
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    click("okBtn");
    const QString command = QCoreApplication::applicationDirPath() + QStringLiteral("//") + mainExeName;
    EXPECT_EQ(readSetting(autoRunRegPath, productName), command);
    QFile entry(autostart::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    EXPECT_TRUE(autostart::entryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=")
                              + platform::escapeDesktopString(platform::execValue({QDir::cleanPath(command)})) + "\n"))
        << text.toStdString();

    open(2, 1);
    box = child<QCheckBox>("autoStartBox");
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    click("okBtn");
    EXPECT_FALSE(runValueExists());
    EXPECT_FALSE(QFile::exists(autostart::entryPath()));

    open(2, 1);
    EXPECT_FALSE(child<QCheckBox>("autoStartBox")->isChecked());
}

TEST_F(SettingDialogFixture, AFailedStoreWriteIsReportedAndTheDialogStaysOpen)
{
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open(6, 0);
    const QByteArray before = qgetenv("ZEFA_REGISTRY_ROOT");
    qputenv("ZEFA_REGISTRY_ROOT", QFile::encodeName(folder.filePath(QStringLiteral("file/registry"))));
    MessageBoxScript box({{QStringLiteral("提示"), QStringLiteral("设置保存失败，请检查后重试！"), QMessageBox::Yes}});
    click("okBtn");
    qputenv("ZEFA_REGISTRY_ROOT", before);
    EXPECT_EQ(box.remaining(), 0u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(stored(directCloseKey).isEmpty());
}

TEST_F(SettingDialogFixture, AFolderThatCannotBeStoredIsReportedAndTheDialogStaysOpen)
{
    // The store takes the close choice (same size as the one before) but the
    // disk is full when the folder would make its file grow.
    ASSERT_TRUE(writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("0")));
    const QString hive = qEnvironmentVariable("ZEFA_REGISTRY_ROOT") + QStringLiteral("/HKEY_LOCAL_MACHINE.json");
    const QByteArray hiveBefore = [&] {
        QFile f(hive);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(hiveBefore.isEmpty());
    open(2, 1);
    child<QRadioButton>("exitRadio")->setChecked(true);
    child<QLineEdit>("folderEdit")->setText(folder.path() + QLatin1Char('/'));
    MessageBoxScript box({{QStringLiteral("提示"), QStringLiteral("设置保存失败，请检查后重试！"), QMessageBox::Yes}});
    testing::internal::CaptureStderr();
    {
        FileSizeLimit full(static_cast<rlim_t>(hiveBefore.size()));
        click("okBtn");
    }
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.remaining(), 0u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stored(directCloseKey), QStringLiteral("1"));
    EXPECT_TRUE(stored(downLoadPathKey).isEmpty());
    EXPECT_NE(diagnostics.find("downLoadPath"), std::string::npos) << diagnostics;

    // With room again, OK stores the folder and closes.
    click("okBtn");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(downLoadPathKey), folder.path() + QLatin1Char('/'));
}

TEST_F(SettingDialogFixture, AutoStartWhoseEntryCannotFollowIsReportedAndLeftAsItWas)
{
    // The entry's folder is a regular file (enabling fails), or the entry is
    // a folder (removing fails). Either way the store must go on telling the
    // truth about auto start: the Run value exists exactly when the entry does.
    const QString autostartFolder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart");
    const struct {
        const char *name;
        bool enabledBefore;
    } cases[] = {{"ticking", false}, {"unticking", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.enabledBefore) {
            ASSERT_TRUE(writeSetting(autoRunRegPath, productName, autostart::command()));
            ASSERT_TRUE(QDir().mkpath(autostart::entryPath()));
        } else {
            QFile blocker(autostartFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        open(2, 1);
        auto *box = child<QCheckBox>("autoStartBox");
        ASSERT_EQ(box->isChecked(), c.enabledBefore);
        box->setChecked(!c.enabledBefore);
        MessageBoxScript report({{QStringLiteral("提示"), QStringLiteral("设置保存失败，请检查后重试！"), QMessageBox::Yes}});
        testing::internal::CaptureStderr();
        click("okBtn");
        // The reason goes where every store failure is described.
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_NE(diagnostics.find(autostart::entryPath().toStdString()), std::string::npos) << diagnostics;
        EXPECT_EQ(report.remaining(), 0u);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(runValueExists(), c.enabledBefore);
        EXPECT_EQ(stored(directCloseKey), QStringLiteral("0"));
        EXPECT_TRUE(stored(downLoadPathKey).isEmpty());

        dialog.reset();
        if (c.enabledBefore) {
            ASSERT_TRUE(QDir(autostartFolder).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(autostartFolder));
        }
    }
}

TEST_F(SettingDialogFixture, SettingsPageLaysOutItsButtonsSideBySide)
{
    open(2, 1);
    EXPECT_EQ(dialog->size(), QSize(540, 520));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(child<QPushButton>("okBtn")->geometry(), QRect(292, 430, 200, 56));
    EXPECT_EQ(child<QPushButton>("cancelBtn")->geometry(), QRect(75, 430, 200, 56));
    EXPECT_TRUE(child<QPushButton>("cancelBtn")->isVisible());
    EXPECT_EQ(child<QLabel>("captionLabel")->text(), QStringLiteral("下载到："));
    EXPECT_EQ(child<QLineEdit>("folderEdit")->focusPolicy(), Qt::NoFocus);
}

TEST_F(SettingDialogFixture, ALeftDragOnALabelMovesTheDialog)
{
    QWidget window;
    window.resize(900, 700);
    auto *dialog = new SettingDialog(&window);
    dialog->setType(6, 0);
    dialog->move(100, 50);
    window.show();
    dialog->show();
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
    ASSERT_NE(label, nullptr);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(dialog->pos(), QPoint(140, 70));
}
