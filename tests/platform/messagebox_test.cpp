#include "platform/messagebox.h"
#include "support/chooserscript.h"
#include "support/messageboxscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MessageBoxRequest;
using Buttons = QMessageBox::StandardButtons;

// Runs the real modal dialogs for one scope: the strict answerers of the test
// main are taken away and put back afterwards.
class RealDialogs
{
public:
    RealDialogs()
        : m_box(platform::setMessageBoxAnswerer({})), m_chooser(platform::setChooserAnswerer({}))
    {
    }
    ~RealDialogs()
    {
        platform::setMessageBoxAnswerer(std::move(m_box));
        platform::setChooserAnswerer(std::move(m_chooser));
    }

private:
    platform::MessageBoxAnswerer m_box;
    platform::ChooserAnswerer m_chooser;
};

// Calls `act` with the modal dialog of type T once it is up.
template <typename T>
void whenModal(std::function<void(T *)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            act(dialog);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace

TEST(MessageBox, RealBoxShowsTheRequestAndReturnsTheClickedButton)
{
    RealDialogs real;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Buttons buttons;
    QAbstractButton *defaultButton = nullptr;
    QAbstractButton *yes = nullptr;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        yes = box->button(QMessageBox::Yes);
        box->button(QMessageBox::No)->click();
    });
    const QMessageBox::StandardButton result =
        platform::showMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                 QStringLiteral("切换类别后，当前效果将重置！"), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes);
    EXPECT_EQ(result, QMessageBox::No);
    EXPECT_EQ(title, QStringLiteral("提示"));
    EXPECT_EQ(text, QStringLiteral("切换类别后，当前效果将重置！"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(defaultButton, yes);
}

// closedResult must say what the real box gives when it is closed, both by its
// close box and by Escape, for every kind of button set the programs use.
TEST(MessageBox, ClosedResultIsWhatTheRealBoxReturnsWhenClosed)
{
    RealDialogs real;
    const Buttons cases[] = {
        QMessageBox::Yes,
        QMessageBox::Ok,
        QMessageBox::NoButton, // becomes one OK button
        QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Save | QMessageBox::Close,
        QMessageBox::Retry | QMessageBox::Abort,
        QMessageBox::Close | QMessageBox::Abort | QMessageBox::No,
        QMessageBox::YesToAll | QMessageBox::NoToAll,
    };
    for (const Buttons buttons : cases) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(testing::Message() << "buttons " << int(buttons) << (escape ? " escape" : " close box"));
            whenModal<QMessageBox>([escape](QMessageBox *box) {
                if (escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->close();
            });
            EXPECT_EQ(platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"),
                                               buttons),
                      platform::closedResult(buttons));
        }
    }
}

TEST(MessageBox, BoxWithoutAnEscapeButtonStaysOpenWhenClosed)
{
    RealDialogs real;
    const Buttons buttons = QMessageBox::Yes | QMessageBox::Ok;
    EXPECT_EQ(platform::closedResult(buttons), QMessageBox::NoButton);
    bool stayedOpen = false;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        box->close();
        QTimer::singleShot(20, box, [&, box] {
            stayedOpen = box->isVisible();
            box->button(QMessageBox::Ok)->click();
        });
    });
    EXPECT_EQ(platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"), buttons),
              QMessageBox::Ok);
    EXPECT_TRUE(stayedOpen);
}

TEST(MessageBoxScript, AnswersTheScriptedBoxesInOrder)
{
    MessageBoxScript script({
        {QStringLiteral("提示"), QStringLiteral("返回云图库后，当前图片不会被保存！"), QMessageBox::No},
        {QStringLiteral("更新"), QStringLiteral("你当前版本已经过久，马上要进行更新版本！"), MessageBoxScript::Close},
    });
    EXPECT_EQ(platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                                       QStringLiteral("返回云图库后，当前图片不会被保存！"),
                                       QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(script.remaining(), 1u);
    EXPECT_EQ(platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("更新"),
                                       QStringLiteral("你当前版本已经过久，马上要进行更新版本！")),
              QMessageBox::Yes);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("更新"));
}

namespace {

// The failing cases below run inside EXPECT_NONFATAL_FAILURE, which takes no
// local variables: each is a function of its own.
void boxNobodyExpected()
{
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("失败"), QStringLiteral("nobody asked"));
}

void boxOutOfScript()
{
    MessageBoxScript script({{QStringLiteral("提示"), QStringLiteral("one text"), QMessageBox::Yes}});
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("another text"));
}

void answerNotOffered()
{
    MessageBoxScript script({{QStringLiteral("提示"), QStringLiteral("text"), QMessageBox::No}});
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("text"));
}

void boxNeverShown()
{
    MessageBoxScript script({{QStringLiteral("提示"), QStringLiteral("never"), QMessageBox::Yes}});
}

void boxAfterTheScriptEnded()
{
    MessageBoxScript script({{QStringLiteral("提示"), QStringLiteral("once"), QMessageBox::Yes}});
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("once"));
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("twice"));
}

void chooserNobodyExpected()
{
    platform::chooseExistingDirectory(nullptr, QStringLiteral("选择一个文件夹来存储"), QStringLiteral("/"));
}

void chooserOfAnotherKind()
{
    ChooserScript script({{platform::ChooserRequest::SaveFileName, QStringLiteral("打开文件"), QString()}});
    platform::chooseOpenFileName(nullptr, QStringLiteral("打开文件"));
}

} // namespace

TEST(MessageBoxScript, FailsTheTestOnEveryDeviation)
{
    EXPECT_NONFATAL_FAILURE(boxNobodyExpected(), "unexpected message box: title \"失败\", text \"nobody asked\"");
    EXPECT_NONFATAL_FAILURE(boxOutOfScript(), "out of script");
    EXPECT_NONFATAL_FAILURE(answerNotOffered(), "does not offer");
    EXPECT_NONFATAL_FAILURE(boxNeverShown(), "never shown");
    EXPECT_NONFATAL_FAILURE(boxAfterTheScriptEnded(), "unexpected message box: title \"提示\", text \"twice\"");
    EXPECT_NONFATAL_FAILURE(chooserNobodyExpected(), "unexpected chooser: caption \"选择一个文件夹来存储\"");
    EXPECT_NONFATAL_FAILURE(chooserOfAnotherKind(), "chooser out of script");
}

TEST(ChooserScript, AnswersEachChooserWithItsRequest)
{
    ChooserScript script({
        {platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择一个文件夹来存储"), QStringLiteral("/data")},
        {platform::ChooserRequest::OpenFileName, QStringLiteral("打开文件"), QString()},
        {platform::ChooserRequest::SaveFileName, QStringLiteral("save"), QStringLiteral("/data/a.jpg")},
    });
    EXPECT_EQ(platform::chooseExistingDirectory(nullptr, QStringLiteral("选择一个文件夹来存储"), QStringLiteral("/")),
              QStringLiteral("/data"));
    EXPECT_EQ(platform::chooseOpenFileName(nullptr, QStringLiteral("打开文件"), QStringLiteral("./"),
                                           QStringLiteral("Image files(*.bmp *.jpg *.tiff *.png *JEPG);")),
              QString());
    EXPECT_EQ(platform::chooseSaveFileName(nullptr, QStringLiteral("save")), QStringLiteral("/data/a.jpg"));
    const auto shown = script.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].dir, QStringLiteral("/"));
    EXPECT_EQ(shown[0].options, QFileDialog::ShowDirsOnly);
    EXPECT_EQ(shown[1].dir, QStringLiteral("./"));
    EXPECT_EQ(shown[1].filter, QStringLiteral("Image files(*.bmp *.jpg *.tiff *.png *JEPG);"));
}

TEST(Chooser, RealChoosersShowTheRequestAndReturnTheChoice)
{
    RealDialogs real;
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    const QString folder = root + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile photo(folder + QStringLiteral("/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();

    QString caption;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->setDirectory(root);
        dialog->selectFile(QStringLiteral("pictures"));
        static_cast<QDialog *>(dialog)->accept(); // protected in QFileDialog
    });
    EXPECT_EQ(platform::chooseExistingDirectory(nullptr, QStringLiteral("选择一个文件夹来存储"), root), folder);
    EXPECT_EQ(caption, QStringLiteral("选择一个文件夹来存储"));

    QStringList filters;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        dialog->selectFile(folder + QStringLiteral("/a.jpg"));
        static_cast<QDialog *>(dialog)->accept(); // protected in QFileDialog
    });
    EXPECT_EQ(platform::chooseOpenFileName(nullptr, QStringLiteral("打开文件"), folder,
                                           QStringLiteral("Image files (*.jpg)")),
              folder + QStringLiteral("/a.jpg"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Image files (*.jpg)")});

    whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(platform::chooseSaveFileName(nullptr, QStringLiteral("save"), folder), QString());
}
