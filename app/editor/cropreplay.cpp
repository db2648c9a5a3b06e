#include "app/editor/cropreplay.h"

#include "app/editor/previewsize.h"

cv::Rect replayCrops(cv::Size fullSize, const QVector<QRect> &crops)
{
    cv::Rect region(0, 0, fullSize.width, fullSize.height);
    if (crops.isEmpty() || region.empty())
        return region;
    const float f = previewFactor(fullSize.width, fullSize.height);
    const float s = float(1.0 / double(f));
    for (const QRect &crop : crops) {
        const cv::Rect scaled(int(s * float(crop.x())), int(s * float(crop.y())),
            int(s * float(crop.width())), int(s * float(crop.height())));
        const cv::Rect inside = (scaled + region.tl()) & region;
        if (inside.empty() || scaled.empty())
            return cv::Rect();
        region = inside;
    }
    return region;
}
