// Opening a photo in the editor, showing pictures on the picture label, and
// the compare button.
#include "ravqt.h"

#include "app/editor/comparebuttonlook.h"
#include "app/editor/displayimage.h"
#include "app/editor/loadedphoto.h"
#include "app/editor/photocategory.h"
#include "app/editor/picturearea.h"
#include "app/widgets/mydrawlabel.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

void RAVQT::clickedAddBtn()
{
    // Every pattern stands apart so the chooser reads them all.
    const QString path = platform::chooseOpenFileName(this, QStringLiteral("打开文件"), QStringLiteral("./"),
                                                      tr("Image files(*.bmp *.jpg *.jpeg *.tiff *.png)"));
    if (path.isEmpty()) {
        platform::showMessageBox(this, QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("打开图片失败!"),
                                 QMessageBox::Ok);
        return;
    }
    openAdjustment(path);
}

void RAVQT::openAdjustment(QString szTemp)
{
    // The photo is read first: one that cannot be read leaves everything
    // open before as it was.
    if (!loadImage(QFile::encodeName(szTemp)))
        return;

    const int category = categoryFromPath(szTemp);
    if (category >= 0) {
        // In force before the combo moves, so its slot asks nothing.
        m_category = category;
        m_categoryCombo->setCurrentIndex(category);
    }
    // The crops belonged to the photo before.
    m_cropHistory.clear();
    m_undoCropBtn->setEnabled(false);
    resetImage();

    if (readSetting(uninstallRegPath, installLocationKey).isEmpty())
        writeSetting(uninstallRegPath, productName, QCoreApplication::applicationDirPath());

    m_imagePath = szTemp;
    updateLutThumbnails();
    // Also for a picture opened from the gallery. A photo that could not be
    // read leaves the button for another try.
    m_addBtn->hide();
}

bool RAVQT::loadImage(const QByteArray &path)
{
    if (path.isNull())
        return false;
    const LoadedPhoto photo = loadPhoto(QFile::decodeName(path));
    if (!photo.isLoaded()) {
        platform::showMessageBox(this, QMessageBox::Warning, QStringLiteral("警告"), photo.error, QMessageBox::Ok);
        return false;
    }
    m_fullOriginal = photo.full;
    m_fullWorking = m_fullOriginal;
    m_previewOriginal = photo.preview;
    m_previewWorking = m_previewOriginal;
    m_drawLabel->setImage(m_previewOriginal);
    m_thumbSource = photo.thumbSource;
    return showMat(m_previewWorking);
}

bool RAVQT::showMat(const cv::Mat &image)
{
    if (image.empty())
        return false;
    m_drawLabel->setPixmap(fittedPixmap(image, pictureArea(windowMaximized)));
    m_drawLabel->setAlignment(Qt::AlignCenter);
    return true;
}

void RAVQT::clickedContrastBtn()
{
    m_drawLabel->setOriginalShown(!m_drawLabel->isOriginalShown());
    updateContrastButton();
}

void RAVQT::updateContrastButton()
{
    const CompareButtonLook look = compareButtonLook(m_drawLabel->isOriginalShown());
    m_contrastBtn->setToolTip(look.toolTip);
    m_contrastBtn->setStyleSheet(QStringLiteral("QPushButton{border:none; background:transparent; image:url(%1);}"
                                                "QPushButton:hover{image:url(%2);}")
                                     .arg(look.image, look.hoverImage));
}
