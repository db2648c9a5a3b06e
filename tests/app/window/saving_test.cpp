// Saving through the window's slots: the save button, its dialog and the
// deferred save; what is saved against what is shown; the format table; the
// replace question; failures and their messages; the folder step; the pages'
// silent save into the cache folder.
#include "savingfixture.h"

#include "app/widgets/myslider.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "lookfixtures.h"
#include "support/filesizelimit.h"
#include "support/messageboxscript.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace editortest;

const QString kHint = QStringLiteral("提示");
const QString kSuccessTitle = QStringLiteral("成功");
const QString kSaved = QStringLiteral("保存文件成功！");
const QString kFailureTitle = QStringLiteral("保存失败");
const QString kCheckFolder = QStringLiteral("保存文件失败，请检查文件保存路径！");
const QString kUnknownFormat = QStringLiteral("不支持该图片格式，文件未保存！");
const QString kNothingToSave = QStringLiteral("没有可保存的图片！");
const QString kNoFolder = QStringLiteral("请先设置下文件保存路径!");
const QString kFolderGone = QStringLiteral("请先设置下文件保存路径!原先的路径已经不存在");

QString replaceQuestion(const char *file)
{
    return QStringLiteral("文件“%1”已存在，是否替换？").arg(QString::fromUtf8(file));
}

// A photo-like picture without pixel-sized texture, which a preview cannot
// hold anyway.
cv::Mat smoothPhoto(int rows, int cols)
{
    cv::Mat image = photo(rows, cols);
    cv::GaussianBlur(image, image, cv::Size(0, 0), 3.0);
    return image;
}

// Mean difference per channel, in levels, between `a` and `b` scaled to
// `a`'s size.
cv::Scalar meanDifference(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat scaled;
    cv::resize(b, scaled, a.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat difference;
    cv::absdiff(a, scaled, difference);
    return cv::mean(difference);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The save dialog's step: checks the offered name, types `name`, picks
// `format` and confirms.
DialogScript::Step saveDialog(const QString &offered, const QString &name, const QString &format)
{
    return [=](QDialog *dialog) {
        EXPECT_STREQ(dialog->metaObject()->className(), "SaveDialog");
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        auto *formatCombo = dialog->findChild<QComboBox *>(QStringLiteral("formatCombo"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okBtn"));
        if (!nameEdit || !formatCombo || !ok) {
            ADD_FAILURE() << "not the save dialog's fields";
            dialog->close();
            return;
        }
        EXPECT_EQ(nameEdit->text(), offered);
        nameEdit->setText(name);
        formatCombo->setCurrentText(format);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

// A landscape photo of category 4 ("风光"), 2400 x 1600 (preview factor 0.5),
// with the constant looks of category 4 and two curved ones (1.CUBE, 14.CUBE).
class Saving : public SavingTest
{
protected:
    void SetUp() override
    {
        SavingTest::SetUp();
        writeConstantLooks(looksFolder(), 4);
        writeLook(looksFolder(), 4, 1, curvedCube());
        writeLook(looksFolder(), 4, 14, curvedCube());
    }

    void openLake()
    {
        window->openAdjustment(writePhoto(QStringLiteral("航拍/风光/lake.png"), m_full));
        ASSERT_EQ(probe->category, 4);
        ASSERT_EQ(probe->previewOriginal.size(), cv::Size(1200, 800));
    }

    cv::Mat m_full = smoothPhoto(1600, 2400);
};

} // namespace

// The save button runs the dialog; the save itself waits 500 ms, then writes
// the checked looks at their strengths on the photo at full resolution,
// reports success and opens the download folder.
TEST_F(Saving, SaveButtonWritesWhatIsShownAtFullResolution)
{
    openLake();
    clickLook(LookGroup::Top, 1);
    probe->topSlider->setValue(70);
    clickLook(LookGroup::Bottom, 6);
    probe->downSlider->setValue(90);

    expectDialogs({saveDialog(QStringLiteral("lake.png"), QStringLiteral("edited"), QStringLiteral("TIFF"))});
    MessageBoxScript boxes({{kSuccessTitle, kSaved, QMessageBox::Yes}});
    QTest::mouseClick(probe->saveBtn, Qt::LeftButton);
    ASSERT_NE(probe->saveTimer, nullptr);
    EXPECT_TRUE(probe->saveTimer->isActive()) << "the save waits for its timer";
    EXPECT_FALSE(QFile::exists(downloads() + QStringLiteral("/edited.tiff")));
    ASSERT_TRUE(waitUntil([&] { return boxes.remaining() == 0; }, 10000));
    EXPECT_FALSE(probe->saveTimer->isActive());
    EXPECT_EQ(openedFolders(), QList<QUrl>{QUrl::fromLocalFile(downloads())});

    // Exactly the chain, computed here from the engine's parts.
    const cv::Mat expected = lookStep(lookStep(m_full, 4, 1, 70), 4, 14, 90);
    const cv::Mat saved = readSaved(QStringLiteral("edited.tiff"));
    ASSERT_EQ(saved.size(), m_full.size());
    EXPECT_TRUE(sameImage(saved, expected));
    // And what the screen shows, up to what a preview cannot hold.
    const cv::Scalar difference = meanDifference(saved, probe->previewWorking);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(difference[c], 1.0) << "channel " << c;
}

// A second confirmation before the timer fires replaces the options: one
// file, with the newer options and what the screen shows when it fires.
TEST_F(Saving, TwoConfirmationsWithinTheDelaySaveOnceWithTheNewerOptions)
{
    openLake();
    MessageBoxScript boxes({{kSuccessTitle, kSaved, QMessageBox::Yes}});
    setting first = options("first", "JPG");
    window->start_timer_event(first);
    // Time passes, with no event handled: the timer cannot fire meanwhile.
    QThread::msleep(200);
    const int left = probe->saveTimer->remainingTime(); // 300 ms at the most
    setting second = options("second", "PNG");
    window->start_timer_event(second);
    EXPECT_GT(probe->saveTimer->remainingTime(), left) << "the second confirmation starts the wait again";
    second.fileName = "changed by the caller afterwards";
    clickLook(LookGroup::Middle, 2); // after confirming, before the timer fires
    ASSERT_TRUE(waitUntil([&] { return boxes.remaining() == 0; }, 10000));
    runEventLoop(600);

    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files), QStringList{QStringLiteral("second.png")});
    EXPECT_EQ(probe->pendingSetting.encodeParam, 9);
    const cv::Mat saved = readSaved(QStringLiteral("second.png"));
    ASSERT_EQ(saved.size(), m_full.size());
    EXPECT_TRUE(sameImage(saved, lookStep(m_full, 4, 6, 100))) << "the look clicked before the timer fired";
    EXPECT_EQ(openedFolders().size(), 1);
}

// The format word picks extension and encoder; a word in another letter case
// is no format, which is said, and the folder step runs either way.
TEST_F(Saving, FormatsFollowTheTable)
{
    m_full = smoothPhoto(800, 1200); // enough to tell the formats apart, and quick
    openLake();
    const struct {
        const char *format;
        const char *file; // nullptr: nothing is written
        int encodeParam;  // after the save (the options start at 0)
    } cases[] = {
        {"JPG", "out.jpg", 100},
        {"PNG", "out.png", 9},
        {"TIFF", "out.tiff", 0},
        {"PNG JPG", "out.jpg", 100},
        {"jpg", nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        for (const QString &file : QDir(downloads()).entryList(QDir::Files))
            QFile::remove(downloads() + QLatin1Char('/') + file);
        std::vector<MessageBoxScript::Step> steps;
        if (c.file)
            steps.push_back({kSuccessTitle, kSaved, QMessageBox::Yes});
        else
            steps.push_back({kFailureTitle, kUnknownFormat, QMessageBox::Yes});
        MessageBoxScript boxes(steps);
        setting st = options("out", c.format);
        EXPECT_EQ(window->save_settingFile(st), c.file != nullptr);
        EXPECT_EQ(st.encodeParam, c.encodeParam);
        const QStringList written = QDir(downloads()).entryList(QDir::Files);
        if (c.file) {
            EXPECT_EQ(written, QStringList{QString::fromUtf8(c.file)});
            EXPECT_EQ(readSaved(QString::fromUtf8(c.file)).size(), m_full.size());
        } else {
            EXPECT_TRUE(written.isEmpty());
        }
    }
    EXPECT_EQ(openedFolders().size(), 5);
}

// A file of the same name is replaced only after the user agrees; the folder
// is opened either way.
TEST_F(Saving, ReplacingAnExistingFileIsAskedFirst)
{
    openLake();
    const QString path = downloads() + QStringLiteral("/lake.jpg");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, MessageBoxScript::Close, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(writeFile(path, "the photo as downloaded"));
        std::vector<MessageBoxScript::Step> steps{{kHint, replaceQuestion("lake.jpg"), answer},
                                                  {kSuccessTitle, kSaved, QMessageBox::Yes}};
        if (answer != QMessageBox::Yes)
            steps.pop_back();
        MessageBoxScript boxes(steps);
        setting st = options("lake", "JPG");
        EXPECT_EQ(window->save_settingFile(st), answer == QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            EXPECT_EQ(readSaved(QStringLiteral("lake.jpg")).size(), m_full.size());
        else
            EXPECT_EQ(fileBytes(path), QByteArray("the photo as downloaded"));
    }
    EXPECT_EQ(openedFolders().size(), 3);
}

// A write that fails part-way (the disk full) leaves the file it would
// replace as it was, leaves nothing else behind, and is reported.
TEST_F(Saving, AWriteFailingPartWayKeepsTheExistingFile)
{
    openLake();
    const QString path = downloads() + QStringLiteral("/lake.tiff");
    const QByteArray before(20000, 'x');
    ASSERT_TRUE(writeFile(path, before));
    MessageBoxScript boxes({{kHint, replaceQuestion("lake.tiff"), QMessageBox::Yes},
                            {kFailureTitle, kCheckFolder, QMessageBox::Yes}});
    setting st = options("lake", "TIFF");
    {
        const FileSizeLimit limit(64 * 1024); // the picture needs megabytes
        EXPECT_FALSE(window->save_settingFile(st));
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lake.tiff")});
    EXPECT_EQ(openedFolders().size(), 1);
}

// What cannot be saved is said; nothing is written, and the folder step runs.
TEST_F(Saving, FailuresAreReported)
{
    const QString aFile = downloads() + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(writeFile(aFile, "x"));
    const struct {
        const char *name;
        bool photoOpen;
        const char *saveDir; // nullptr: the download folder
        QString message;
    } cases[] = {
        {"no photo open", false, nullptr, kNothingToSave},
        {"no folder: nothing at the file system's root", true, "", kCheckFolder},
        {"a folder that cannot be made", true, "not-a-folder/inside", kCheckFolder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.photoOpen && probe->fullOriginal.empty())
            openLake();
        setting st = options("edited", "JPG");
        if (c.saveDir)
            st.saveDir = *c.saveDir ? QFile::encodeName(downloads() + "/" + c.saveDir).toStdString() : "";
        MessageBoxScript boxes({{kFailureTitle, c.message, QMessageBox::Yes}});
        EXPECT_FALSE(window->save_settingFile(st));
        EXPECT_EQ(QDir(downloads()).entryList(QDir::Files), QStringList{QStringLiteral("not-a-folder")});
        EXPECT_FALSE(QFile::exists(QStringLiteral("/edited.jpg")));
    }
    EXPECT_EQ(openedFolders().size(), 3);
}

// The download folder opens in the file browser; with none stored, or one
// that is gone, the user is told and gets the settings page, and nothing is
// opened after it. The title bar's button and the pages' slot do the same.
TEST_F(Saving, FolderStepOpensTheDownloadFolderOrAsksForOne)
{
    const QString gone = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/gone");
    const QString aFile = downloads() + QStringLiteral("/a-file");
    ASSERT_TRUE(writeFile(aFile, "x"));
    const struct {
        const char *name;
        QString stored;
        QString message; // empty: the folder opens
    } cases[] = {
        {"a folder", downloads(), QString()},
        {"none stored", QString(), kNoFolder},
        {"a folder that is gone", gone, kFolderGone},
        {"a file where the folder was", aFile, kFolderGone},
    };
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(probe->openDownLoadBtn, Qt::LeftButton); },
        [this] { window->clickedOpenUpLoadBtnBtn(); },
        [this] { window->openDownLoadDirectory(); },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, c.stored));
        for (const auto &way : ways) {
            const int openedBefore = openedFolders().size();
            std::vector<MessageBoxScript::Step> steps;
            if (!c.message.isEmpty())
                steps.push_back({kHint, c.message, QMessageBox::Yes});
            MessageBoxScript boxes(steps);
            if (!c.message.isEmpty())
                expectDialogs({settingsPage(QStringLiteral("取消"))});
            way();
            expectDialogs({});
            if (c.message.isEmpty())
                EXPECT_EQ(openedFolders().mid(openedBefore), QList<QUrl>{QUrl::fromLocalFile(downloads())});
            else
                EXPECT_EQ(openedFolders().size(), openedBefore);
        }
    }
}

// The pages' silent save: the preview as shown, as a JPEG named after the
// page's name without its folders, in the "Cache" folder of the install
// folder, made when missing. No message, no folder opened.
TEST_F(Saving, PagesSaveThePreviewIntoTheCacheFolderByName)
{
    openLake();
    clickLook(LookGroup::Top, 1);
    const QString install = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/install");
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, install));
    const QString cache = install + QStringLiteral("/Cache");
    ASSERT_FALSE(QFile::exists(cache));
    const struct {
        const char *name;
        const char *file;
    } cases[] = {
        {"images/2019/c.photo.png", "c.photo.jpg"},
        {"../../../../escape.png", "escape.jpg"},
        {"/etc/passwd", "passwd.jpg"},
        {"plain", "plain.jpg"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->saveTempFile(QString::fromUtf8(c.name));
        expected << QString::fromUtf8(c.file);
        expected.sort();
        EXPECT_EQ(QDir(cache).entryList(QDir::Files), expected);
        const cv::Mat saved = cv::imread(QFile::encodeName(cache + "/" + c.file).toStdString());
        ASSERT_EQ(saved.size(), probe->previewWorking.size());
        const cv::Scalar difference = meanDifference(saved, probe->previewWorking);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LT(difference[channel], 1.5) << "JPEG at quality 100";
    }
    EXPECT_TRUE(QDir(install).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"Cache"});

    // A file of the same name is replaced without a question.
    ASSERT_TRUE(writeFile(cache + "/plain.jpg", "saved by an earlier page"));
    window->saveTempFile(QStringLiteral("plain"));
    EXPECT_EQ(cv::imread(QFile::encodeName(cache + "/plain.jpg").toStdString()).size(), probe->previewWorking.size());
    EXPECT_TRUE(openedFolders().isEmpty());
}

// Without an install folder, or without a name, the pages' save writes
// nothing anywhere and says nothing.
TEST_F(Saving, PagesSaveNothingWithoutAnInstallFolderOrAName)
{
    openLake();
    const QString install = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/install");
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, QString()));
    // Neither at the root nor in the working folder.
    const QString work = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    window->saveTempFile(QStringLiteral("images/c.photo.png"));
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QDir::setCurrent(before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/c.photo.jpg")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/Cache/c.photo.jpg")));

    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, install));
    window->saveTempFile(QString());
    EXPECT_FALSE(QFile::exists(install));
    EXPECT_TRUE(openedFolders().isEmpty());
}
