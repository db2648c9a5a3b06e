#include "editorfixture.h"

#include "app/editor/displayimage.h"
#include "app/editor/lutfilepath.h"
#include "app/editor/picturearea.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/window/windowsize.h"
#include "lookfixtures.h"

#include <QDir>
#include <QTest>

void EditorTest::SetUp()
{
    WindowTest::SetUp();
    probe->ui.webEngineView->hide();
    probe->ui.webEngineView2->hide();
    probe->ui.myWidget->show();
}

QString EditorTest::photoPath(const QString &relative)
{
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/photos/") + relative;
}

QString EditorTest::writePhotoFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = photoPath(relative);
    EXPECT_TRUE(editortest::writeFile(path, bytes)) << path.toStdString();
    return path;
}

QString EditorTest::writePhoto(const QString &relative, const cv::Mat &image)
{
    return writePhotoFile(relative, editortest::encodedImage(".png", image));
}

QString EditorTest::looksFolder()
{
    return lutFolder();
}

QImage EditorTest::shownPicture() const
{
    const QPixmap pixmap = probe->drawLabel->pixmap(Qt::ReturnByValue);
    if (pixmap.isNull())
        return QImage();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB888);
}

QImage EditorTest::displayed(const cv::Mat &image)
{
    return fittedPixmap(image, pictureArea(windowMaximized)).toImage().convertToFormat(QImage::Format_RGB888);
}

MyButtonGroup *EditorTest::group(LookGroup which) const
{
    switch (which) {
    case LookGroup::Top:
        return probe->topGroup;
    case LookGroup::Middle:
        return probe->midGroup;
    case LookGroup::Bottom:
        break;
    }
    return probe->downGroup;
}

MyDrawLutButton *EditorTest::lookButton(LookGroup which, int id) const
{
    return qobject_cast<MyDrawLutButton *>(group(which)->button(id));
}

void EditorTest::clickLook(LookGroup which, int id)
{
    MyDrawLutButton *button = lookButton(which, id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
