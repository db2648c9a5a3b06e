// Smart tone: random combinations of looks, their common strength, and
// walking back and forth through the last picks.
#include "ravqt.h"

#include "app/editor/lookchain.h"
#include "app/editor/lutfilepath.h"
#include "app/widgets/myslider.h"
#include "platform/messagebox.h"

#include <QSignalBlocker>

namespace {

void tellAboutHistory(const QString &text)
{
    platform::showMessageBox(nullptr, QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok);
}

} // namespace

void RAVQT::applySmartTone(bool reuse, int strength)
{
    if (!reuse)
        m_smartTone.drawPick();
    const SmartPick &pick = m_smartTone.smartPick();
    if (!pick.usesAnyGroup())
        return; // nothing to render: the picture stays as it is
    if (m_previewOriginal.empty())
        return;
    if (currentLooks().hasLook())
        resetImage(); // the pick replaces the looks checked by hand
    const cv::Mat result = renderLookChain(m_previewOriginal, pick.looks(strength), lutFolder());
    if (result.empty())
        return; // memory ran out: the picture shown stays
    m_previewWorking = result;
    showMat(m_previewWorking);
    m_smartTone.pickShown(strength);
}

void RAVQT::showSmartToneStrength(int strength)
{
    // The pick is already shown at this strength: no second render.
    const QSignalBlocker blocker(m_randSlider);
    m_randSlider->setValue(strength);
}

void RAVQT::on_randButtonEvent()
{
    if (currentLooks().hasLook())
        resetImage();
    applySmartTone(false, SmartToneHistory::kPickStrength);
    showSmartToneStrength(SmartToneHistory::kPickStrength);
}

void RAVQT::onRight_rand_sliderValueChanged(int num)
{
    applySmartTone(true, num);
}

void RAVQT::showSmartToneStep(SmartToneHistory::Step step)
{
    switch (step) {
    case SmartToneHistory::Step::Moved:
        applySmartTone(true, SmartToneHistory::kPickStrength);
        showSmartToneStrength(SmartToneHistory::kPickStrength);
        break;
    case SmartToneHistory::Step::AtOldest:
        tellAboutHistory(SmartToneHistory::oldestPickMessage());
        resetImage();
        break;
    case SmartToneHistory::Step::AtNewest:
        tellAboutHistory(SmartToneHistory::newestPickMessage());
        break;
    case SmartToneHistory::Step::NotInHistory:
        break;
    }
}

void RAVQT::resetUpRandImage()
{
    showSmartToneStep(m_smartTone.stepBack());
}

void RAVQT::resetDownRandImage()
{
    showSmartToneStep(m_smartTone.stepForward());
}
