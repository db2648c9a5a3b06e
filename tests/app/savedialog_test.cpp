#include "app/dialogs/savedialog.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "support/chooserscript.h"
#include "support/messageboxscript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SaveDialogFixture : ::testing::Test {
    std::unique_ptr<SaveDialog> dialog;
    std::vector<setting> records;

    void open(const QString &imagePath, bool fullSave = true)
    {
        dialog = std::make_unique<SaveDialog>(nullptr, imagePath, fullSave);
        QObject::connect(dialog.get(), &SaveDialog::onSaveFile, [this](setting &st) { records.push_back(st); });
        dialog->show();
    }
    template <typename T>
    T *child(const char *name)
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
};

std::string bytes(const char *utf8)
{
    return QString::fromUtf8(utf8).toLocal8Bit().toStdString();
}

} // namespace

TEST_F(SaveDialogFixture, OkHandsOverTheOptionsOfEachCase)
{
    const struct {
        const char *name;
        const char *imagePath;
        const char *storedFolder;
        const char *typedName; // nullptr: the name offered is left as it is
        int formatIndex;
        bool fullSave;
        const char *saveDir;
        const char *fileName;
        const char *format;
    } cases[] = {
        {"offered name", "/home/u/photos/IMG_0412.jpg", "/data/pics/", nullptr, 0, true, "/data/pics/", "IMG_0412", "JPG"},
        {"two dots", "/p/a.jpg", "/data/", "holiday.beach.png", 0, true, "/data/", "holiday.beach", "JPG"},
        {"no dot", "/p/a.jpg", "/data/", "sunset", 0, true, "/data/", "sunset", "JPG"},
        {"empty name", "/p/a.jpg", "/data/", "", 0, true, "/data/", "zefa", "JPG"},
        {"only a leading dot", "/p/a.jpg", "/data/", ".jpg", 0, true, "/data/", "", "JPG"},
        {"TIFF", "/p/a.jpg", "/data/", nullptr, 1, true, "/data/", "a", "TIFF"},
        {"no folder anywhere", "/p/a.jpg", "", nullptr, 0, true, "", "a", "JPG"},
        {"preview save", "/p/a.jpg", "/data/", nullptr, 0, false, "/data/", "a", "JPG"},
        {"path without a slash", "IMG_7.jpeg", "/data/", nullptr, 0, true, "/data/", "IMG_7", "JPG"},
        {"Chinese names", "/照片/风景 一.jpg", "/下载/", nullptr, 1, true, "/下载/", "风景 一", "TIFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QString::fromUtf8(c.storedFolder)));
        records.clear();
        open(QString::fromUtf8(c.imagePath), c.fullSave);
        if (c.typedName)
            child<QLineEdit>("nameEdit")->setText(QString::fromUtf8(c.typedName));
        child<QComboBox>("formatCombo")->setCurrentIndex(c.formatIndex);
        click("okBtn");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].saveDir, bytes(c.saveDir));
        EXPECT_EQ(records[0].fileName, bytes(c.fileName));
        EXPECT_EQ(records[0].format, c.format);
        EXPECT_EQ(records[0].fullSave, c.fullSave);
        EXPECT_EQ(records[0].encodeParam, 0);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(SaveDialogFixture, FieldsStartFromTheStoredFolderAndThePicture)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/data/pics/")));
    open(QStringLiteral("/p/IMG_1.jpg"));
    auto *dir = child<QLineEdit>("dirEdit");
    EXPECT_EQ(dir->text(), QStringLiteral("/data/pics/"));
    EXPECT_EQ(dir->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dir->textMargins().left(), 15);
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), QStringLiteral("IMG_1.jpg"));
    auto *format = child<QComboBox>("formatCombo");
    ASSERT_EQ(format->count(), 2);
    EXPECT_EQ(format->itemText(0), QStringLiteral("JPG"));
    EXPECT_EQ(format->itemData(0).toInt(), 0);
    EXPECT_EQ(format->itemText(1), QStringLiteral("TIFF"));
    EXPECT_EQ(format->itemData(1).toInt(), 1);
    EXPECT_EQ(format->currentIndex(), 0);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog->size(), QSize(500, 380));

    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QString()));
    open(QString());
    EXPECT_TRUE(child<QLineEdit>("dirEdit")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>("dirEdit")->placeholderText(), QStringLiteral("下载照片存放在此目录下"));
    EXPECT_TRUE(child<QLineEdit>("nameEdit")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>("nameEdit")->placeholderText(), QStringLiteral("文件名"));
}

TEST_F(SaveDialogFixture, AnEmptyFolderFieldReadsTheStoredFolderAgainOnOk)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QString()));
    open(QStringLiteral("/p/a.jpg"));
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/set/meanwhile/")));
    click("okBtn");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].saveDir, "/set/meanwhile/");
}

TEST_F(SaveDialogFixture, AChosenFolderIsUsedForThisSaveOnly)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/data/pics/")));
    open(QStringLiteral("/p/a.jpg"));
    ChooserScript chooser({{platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择一个文件夹来存储"),
                            QStringLiteral("/picked/照片")}});
    click("folderButton");
    ASSERT_EQ(chooser.shown().size(), 1u);
    EXPECT_EQ(chooser.shown()[0].parent, dialog.get());
    EXPECT_EQ(chooser.shown()[0].dir, QStringLiteral("/"));
    EXPECT_TRUE(chooser.shown()[0].options.testFlag(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(child<QLineEdit>("dirEdit")->text(), QStringLiteral("/picked/照片/"));
    EXPECT_TRUE(records.empty());

    click("okBtn");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].saveDir, bytes("/picked/照片/"));
    EXPECT_EQ(readSetting(uninstallRegPath, downLoadPathKey), QStringLiteral("/data/pics/"));
}

TEST_F(SaveDialogFixture, CancelCloseAndACancelledChooserEmitNothing)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/data/pics/")));
    open(QStringLiteral("/p/a.jpg"));
    {
        ChooserScript chooser({{platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择一个文件夹来存储"),
                                QString()}});
        MessageBoxScript box({{QStringLiteral("提示"), QStringLiteral("文件存储地址不能为空，请重新输入！"),
                               QMessageBox::Yes}});
        click("folderButton");
        EXPECT_EQ(box.remaining(), 0u);
    }
    EXPECT_EQ(child<QLineEdit>("dirEdit")->text(), QStringLiteral("/data/pics/"));
    EXPECT_TRUE(dialog->isVisible());

    for (const char *button : {"cancelBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        open(QStringLiteral("/p/a.jpg"));
        click(button);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(records.empty());
}
