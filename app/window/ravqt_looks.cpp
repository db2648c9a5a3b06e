// The three look groups: their buttons, strengths and resets, the category
// switch, the render chain that shows the retouched preview, and the look
// thumbnails.
#include "ravqt.h"

#include "app/editor/displayimage.h"
#include "app/editor/lookchain.h"
#include "app/editor/lookthumbnails.h"
#include "app/editor/lutfilepath.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/myslider.h"
#include "app/widgets/myspinbox.h"
#include "lut/tobgr8.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>

#include <opencv2/core.hpp>

#include <new>

namespace {

const LookGroup kChainOrder[] = {LookGroup::Top, LookGroup::Middle, LookGroup::Bottom};

// Unchecks every button of `group` in id order. An exclusive group keeps
// one button checked, so it is opened up for the while.
void uncheckAll(QButtonGroup *group)
{
    group->setExclusive(false);
    for (int id = 0; id < group->buttons().size(); ++id) {
        if (QAbstractButton *button = group->button(id))
            button->setChecked(false);
    }
    group->setExclusive(true);
}

} // namespace

RAVQT::LookGroupControls RAVQT::lookGroup(LookGroup group) const
{
    switch (group) {
    case LookGroup::Top:
        return {m_topGroup, m_topSlider, m_topSpin};
    case LookGroup::Middle:
        return {m_midGroup, m_midSlider, m_midSpin};
    case LookGroup::Bottom:
        break;
    }
    return {m_downGroup, m_downSlider, m_downSpin};
}

LookSelection RAVQT::currentLooks() const
{
    LookSelection looks;
    looks.category = m_category;
    for (LookGroup group : kChainOrder) {
        const LookGroupControls controls = lookGroup(group);
        looks.ids[size_t(group)] = controls.buttons->checkedId();
        looks.strengths[size_t(group)] = controls.slider->value();
    }
    return looks;
}

void RAVQT::applyLutGroups()
{
    const LookSelection looks = currentLooks();
    if (looks.category >= 0 && looks.hasLook()) {
        const cv::Mat result = renderLookChain(m_previewOriginal, looks, lutFolder());
        // An empty result from a picture means memory ran out: the picture
        // shown stays.
        if (result.empty() && !m_previewOriginal.empty())
            return;
        m_previewWorking = result;
        showMat(m_previewWorking);
        m_smartTone.lookChainShown();
        return;
    }
    if (!m_previewOriginal.empty()) {
        showMat(m_previewOriginal);
        m_previewWorking = m_previewOriginal;
        m_smartTone.lookChainShown();
    }
}

void RAVQT::updateLutThumbnails()
{
    if (m_previewWorking.empty() || m_category < 0)
        return;
    for (const LookThumbnail &thumbnail : renderLookThumbnails(m_thumbSource, m_category, lutFolder())) {
        if (!thumbnail.present || thumbnail.image.empty())
            continue;
        const LookSlot slot = lookSlot(m_category, thumbnail.fileNumber);
        auto *button = qobject_cast<MyDrawLutButton *>(lookGroup(slot.group).buttons->button(slot.buttonId));
        if (!button)
            continue;
        button->setLutText(slot.caption);
        button->setLutPixmap(QPixmap::fromImage(toDisplayImage(thumbnail.image)));
        button->repaint();
    }
}

void RAVQT::lookClicked(LookGroup group)
{
    const LookGroupControls controls = lookGroup(group);
    if (!controls.slider->isEnabled()) {
        controls.slider->setEnabled(true);
        controls.spin->setEnabled(true);
    }
    if (m_drawLabel->isOriginalShown()) {
        m_drawLabel->setOriginalShown(false);
        updateContrastButton();
    }
    applyLutGroups();
}

void RAVQT::strengthFromSlider(LookGroup group, int value)
{
    // The spin box follows; its own slot then finds the slider equal.
    const LookGroupControls controls = lookGroup(group);
    if (controls.spin->value() == value)
        return;
    controls.spin->setValue(value);
    applyLutGroups();
}

void RAVQT::strengthFromSpin(LookGroup group, int value)
{
    // The slider follows (its slot then finds the spin box equal and renders
    // nothing), and the picture is rendered here, so the screen shows the
    // strength a save uses.
    const LookGroupControls controls = lookGroup(group);
    if (controls.slider->value() == value)
        return;
    controls.slider->setValue(value);
    applyLutGroups();
}

void RAVQT::resetLookGroup(LookGroup group)
{
    const LookGroupControls controls = lookGroup(group);
    uncheckAll(controls.buttons);
    controls.slider->setValue(100);
    controls.slider->setEnabled(false);
    controls.spin->setEnabled(false);
    applyLutGroups();
}

void RAVQT::resetImage()
{
    for (LookGroup group : {LookGroup::Middle, LookGroup::Bottom, LookGroup::Top})
        uncheckAll(lookGroup(group).buttons);
    for (LookGroup group : {LookGroup::Bottom, LookGroup::Middle, LookGroup::Top})
        lookGroup(group).slider->setValue(100);
    if (!m_fullOriginal.empty())
        m_fullWorking = m_fullOriginal;
    // The crop history stays: the preview original keeps its crops, so the
    // picture shown is still the one a save writes.
    applyLutGroups();
}

void RAVQT::resetRandImage()
{
    resetImage();
}

void RAVQT::resetTopImage()
{
    resetLookGroup(LookGroup::Top);
}

void RAVQT::resetMidImage()
{
    resetLookGroup(LookGroup::Middle);
}

void RAVQT::resetDownImage()
{
    resetLookGroup(LookGroup::Bottom);
}

void RAVQT::on_changeButtonGroup(int)
{
    lookClicked(LookGroup::Top);
}

void RAVQT::on_changeButtonMidGroup(int)
{
    lookClicked(LookGroup::Middle);
}

void RAVQT::on_changeButtonDownGroup(int)
{
    lookClicked(LookGroup::Bottom);
}

void RAVQT::onRight_top_sliderValueChanged(int num)
{
    strengthFromSlider(LookGroup::Top, num);
}

void RAVQT::onRight_top_spinValueChanged(int num)
{
    strengthFromSpin(LookGroup::Top, num);
}

void RAVQT::onRight_top_mid_sliderValueChanged(int num)
{
    strengthFromSlider(LookGroup::Middle, num);
}

void RAVQT::onRight_top_mid_spinValueChanged(int num)
{
    strengthFromSpin(LookGroup::Middle, num);
}

void RAVQT::onRight_top_down_sliderValueChanged(int num)
{
    strengthFromSlider(LookGroup::Bottom, num);
}

void RAVQT::onRight_top_down_spinValueChanged(int num)
{
    strengthFromSpin(LookGroup::Bottom, num);
}

void RAVQT::comboBoxCurrentIndexChanged(int id)
{
    if (id == m_category)
        return;
    const QMessageBox::StandardButton answer =
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                                 QStringLiteral("切换类别后，当前效果将重置！"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        // Emits the change again, which finds the category in force.
        m_categoryCombo->setCurrentIndex(m_category);
        return;
    }
    m_category = id;
    resetImage();
    updateLutThumbnails();
}

void RAVQT::get_Thread_msg(cv::Mat cvmat)
{
    // The worker blends pictures as their files store them (grey, alpha,
    // 16-bit); the editor works on 8-bit BGR, as an opened photo is brought
    // to. A picture that cannot be brought to it leaves the one shown.
    cv::Mat picture;
    try {
        picture = lut::toBgr8(cvmat);
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
    }
    if (picture.empty())
        return;
    m_previewWorking = picture;
    showMat(picture);
    m_smartTone.lookChainShown(); // no smart-tone pick is shown any more
}
