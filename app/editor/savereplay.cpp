#include "app/editor/savereplay.h"

#include "app/editor/cropreplay.h"
#include "app/editor/lookchain.h"
#include "app/editor/smarttonehistory.h"

LookSelection lookSelectionForSave(const LookSelection &groups, const SmartToneHistory &smartTone)
{
    return groups.hasLook() ? groups : smartTone.lookSelectionForSave();
}

cv::Mat renderSavedPicture(const cv::Mat &fullOriginal, const LookSelection &looks,
    const QVector<QRect> &crops, const QString &lutFolder)
{
    if (fullOriginal.empty())
        return cv::Mat();
    const cv::Rect kept = replayCrops(fullOriginal.size(), crops);
    if (kept.empty())
        return cv::Mat();
    return renderLookChain(fullOriginal(kept), looks, lutFolder);
}
