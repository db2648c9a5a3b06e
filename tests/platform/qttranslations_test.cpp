/*
 * Checks platform::installQtTranslations in two ways. Given a folder holding qtbase_zh_CN.qm, it
 * must install a translator so that Qt's own message-box buttons and its widget-based file chooser
 * show Chinese. Given any folder without a loadable file of exactly that name, it must return
 * false and leave Qt's English untouched. The fixture clears every translator parented to the
 * application before and after each test. The helpers build real dialogs and read their texts
 * back.
 */
#include "platform/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Each test starts and ends without a translation installed.
class QtTranslations : public ::testing::Test
{
protected:
    void SetUp() override { removeTranslations(); }
    void TearDown() override { removeTranslations(); }

    static void removeTranslations()
    {
        // findChildren returns a list, so removing and deleting translators inside the loop does
        // not disturb the iteration; only translators parented to qApp are found.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // Builds paths into the folder the platform layer reports for Qt's translations, where the
    // tests expect the real Chinese file to be.
    static QString qtFile(const QString &name) { return QDir(platform::qtTranslationsFolder()).filePath(name); }

    // A fresh temporary folder for each test, used as the folder given in place of Qt's own.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/qttranslations.XXXXXX")};
};

// The texts of a box's buttons, in the order of `buttons`.
QStringList boxButtonTexts(const QList<QMessageBox::StandardButton> &buttons)
{
    // Combines the flags so one box carries every button asked for; the title and text play no
    // part in the check.
    QMessageBox::StandardButtons all;
    for (QMessageBox::StandardButton b : buttons)
        all |= b;
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("切换类别后，当前效果将重置！"), all);
    QStringList texts;
    // Every button in the list was put on the box, so button() finds each one.
    for (QMessageBox::StandardButton b : buttons)
        texts << box.button(b)->text();
    return texts;
}

// The labels and buttons of Qt's own chooser (the one the programs get on
// Linux without a desktop's own dialog).
QStringList chooserTexts(QFileDialog::FileMode mode)
{
    QFileDialog chooser;
    // Forces Qt's widget dialog, since only it has the named child labels and button box read
    // below.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(mode);
    QStringList texts;
    for (const char *label : {"lookInLabel", "fileNameLabel"})
        texts << chooser.findChild<QLabel *>(QLatin1String(label))->text();
    const auto *buttons = chooser.findChild<QDialogButtonBox *>();
    texts << buttons->button(QDialogButtonBox::Open)->text() << buttons->button(QDialogButtonBox::Cancel)->text();
    return texts;
}

const QList<QMessageBox::StandardButton> kBoxButtons{QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok,
                                                     QMessageBox::Cancel};

TEST_F(QtTranslations, QtsOwnTextsAreChineseOnceInstalled)
{
    ASSERT_TRUE(QFile::exists(qtFile(QStringLiteral("qtbase_zh_CN.qm"))))
        << "Qt's translations are not installed: run scripts/setup-deps.sh";
    // From Qt's own folder, and from a folder given in its place.
    ASSERT_TRUE(QFile::copy(qtFile(QStringLiteral("qtbase_zh_CN.qm")), m_dir.filePath(QStringLiteral("qtbase_zh_CN.qm"))));
    // The same three checks run for both folders, and SCOPED_TRACE names the folder in any
    // failure.
    for (const QString &folder : {platform::qtTranslationsFolder(), m_dir.path()}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(platform::installQtTranslations(*qApp, folder));
        EXPECT_EQ(boxButtonTexts(kBoxButtons), QStringList({"是(&Y)", "否(&N)", "确定", "取消"}));
        EXPECT_EQ(chooserTexts(QFileDialog::ExistingFile), QStringList({"查找范围：", "文件名称(&N)：", "打开(&O)", "取消"}));
        EXPECT_EQ(chooserTexts(QFileDialog::Directory), QStringList({"查找范围：", "目录：", "选择(&C)", "取消"}));
        // Clears the first install so the second folder is tested on its own rather than on top of
        // the first.
        removeTranslations();
    }
}

// Without the Chinese file the program starts as it would without the call:
// nothing installed, Qt's texts English, and no other file taken instead.
TEST_F(QtTranslations, WithoutTheChineseFileNothingIsInstalled)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("empty")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("corrupt")));
    QFile corrupt(m_dir.filePath(QStringLiteral("corrupt/qtbase_zh_CN.qm")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a translation");
    corrupt.close();
    // Names QTranslator falls back to when the exact file is missing.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("others")));
    // Each copy holds the real Chinese translations, so if the call took any of these fallback
    // names the English checks below would fail.
    for (const char *name : {"qtbase_zh.qm", "qtbase.qm", "qtbase_zh_TW.qm"})
        ASSERT_TRUE(QFile::copy(qtFile(QStringLiteral("qtbase_zh_CN.qm")),
                                m_dir.filePath(QStringLiteral("others/") + QLatin1String(name))));
    const struct
    {
        const char *what;
        QString folder;
    } cases[] = {
        {"an empty folder", m_dir.filePath(QStringLiteral("empty"))},
        {"a folder that does not exist", m_dir.filePath(QStringLiteral("missing"))},
        {"a file that is no translation", m_dir.filePath(QStringLiteral("corrupt"))},
        {"other names only", m_dir.filePath(QStringLiteral("others"))},
        {"no folder", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(platform::installQtTranslations(*qApp, c.folder));
        // A failed call must not leave even an unused translator object behind.
        EXPECT_TRUE(qApp->findChildren<QTranslator *>().isEmpty());
        EXPECT_EQ(boxButtonTexts(kBoxButtons), QStringList({"&Yes", "&No", "OK", "Cancel"}));
        EXPECT_EQ(chooserTexts(QFileDialog::Directory), QStringList({"Look in:", "Directory:", "&Choose", "Cancel"}));
    }
}

} // namespace
