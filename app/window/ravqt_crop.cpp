// Cropping: crop mode and its frame, confirming a crop on the preview, and
// undoing every crop.
#include "ravqt.h"

#include "app/editor/cropgeometry.h"
#include "app/editor/picturearea.h"
#include "app/editor/previewsize.h"
#include "app/widgets/mydrawlabel.h"
#include "app/window/windowsize.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QPushButton>

namespace {

void setCropControlsVisible(const std::initializer_list<QWidget *> &controls, bool visible)
{
    for (QWidget *control : controls)
        control->setVisible(visible);
}

} // namespace

void RAVQT::startCropImage()
{
    setCropControlsVisible({m_cropOkBtn, m_cropResetBtn, m_cropCancelBtn, m_cropCombo}, true);
    m_cropMode = true;
    m_drawLabel->setCropEnabled(true);
    updateContrastButton(); // the original overlay has gone with crop mode
}

void RAVQT::leaveCropMode()
{
    m_cropMode = false;
    m_drawLabel->setCropEnabled(false);
    setCropControlsVisible({m_cropOkBtn, m_cropResetBtn, m_cropCancelBtn, m_cropCombo}, false);
}

void RAVQT::cropComboBoxCurrentIndexChanged(int id)
{
    m_drawLabel->setCropRatio(id);
}

void RAVQT::returnShapeImage()
{
    m_drawLabel->refresh();
}

void RAVQT::noShapeImage()
{
    m_drawLabel->refresh();
    leaveCropMode();
}

void RAVQT::yesShapeImage()
{
    leaveCropMode();
    m_cropRect = m_drawLabel->cropRectangle();
    sizeCropRect();
}

void RAVQT::screenMouseButtonDBClicke()
{
    // A double-click elsewhere (no photo, or crop mode off) cuts nothing.
    if (!m_cropMode || m_previewOriginal.empty())
        return;
    yesShapeImage();
}

void RAVQT::sizeCropRect()
{
    const std::optional<QRect> crop = cropRectInPreview(
        m_cropRect, QSize(m_previewWorking.cols, m_previewWorking.rows), pictureArea(windowMaximized));
    if (!crop) {
        platform::showMessageBox(nullptr, QMessageBox::Information, QStringLiteral("提示"),
                                 QStringLiteral("裁剪超出了图片的区域"), QMessageBox::Ok);
        return;
    }
    m_cropRect = *crop;
    cropRect();
}

void RAVQT::cropRect()
{
    // A public slot, so m_cropRect is checked once more here: only a
    // rectangle inside the preview is cut (OpenCV would throw on any other),
    // and every cut is recorded, so a save replays exactly what is shown.
    const cv::Rect region(m_cropRect.x(), m_cropRect.y(), m_cropRect.width(), m_cropRect.height());
    const cv::Rect preview(0, 0, m_previewOriginal.cols, m_previewOriginal.rows);
    if (region.empty() || (region & preview) != region || m_previewWorking.size() != m_previewOriginal.size())
        return;
    m_cropHistory.append(m_cropRect);
    // Views on the same pixels: the looks rendered into the working preview stay.
    m_previewOriginal = m_previewOriginal(region);
    m_previewWorking = m_previewWorking(region);
    m_drawLabel->setImage(m_previewOriginal);
    m_thumbSource = makeThumbSource(m_previewOriginal);
    showMat(m_previewWorking);
    updateLutThumbnails();
    m_undoCropBtn->setEnabled(true);
}

void RAVQT::resetCropImage()
{
    m_undoCropBtn->setEnabled(false);
    if (m_fullOriginal.empty())
        return;
    m_cropHistory.clear();
    m_fullWorking = m_fullOriginal;
    m_previewOriginal = makePreview(m_fullOriginal);
    m_previewWorking = m_previewOriginal;
    m_drawLabel->setImage(m_previewOriginal);
    m_thumbSource = makeThumbSource(m_previewOriginal);
    // The checked looks are rendered again; a smart-tone pick is not.
    applyLutGroups();
    updateLutThumbnails();
}
