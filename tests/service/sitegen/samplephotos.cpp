#include "sitegen/samplephotos.h"

#include "common/constants.h"
#include "sitegen/animals.h"
#include "sitegen/portraits.h"
#include "sitegen/scenery.h"

namespace sitegen {

namespace {

const QSize kLandscape(1800, 1200);
const QSize kPortrait(1200, 1600);

} // namespace

const std::vector<SamplePhoto> &samplePhotos()
{
    // Category indices: 0 自然景观, 1 人文, 2 人像, 3 黑白影调, 4 风光, 5 动物鸟类.
    static const std::vector<SamplePhoto> photos = {
        {"lake-dawn", 0, QStringLiteral("湖畔晨光"), "scenery", kLandscape, drawLakeDawn},
        {"green-valley", 0, QStringLiteral("山谷绿野"), "scenery", kLandscape, drawGreenValley},
        {"coast-sunset", 4, QStringLiteral("海岸日落"), "scenery", kLandscape, drawCoastSunset},
        {"river-town", 1, QStringLiteral("古镇灯火"), "scenery", kLandscape, drawRiverTown},
        {"sunny-smile", 2, QStringLiteral("暖阳微笑"), "portrait", kPortrait, drawSunnySmile},
        {"fresh-short-hair", 2, QStringLiteral("清新短发"), "portrait", kPortrait, drawFreshShortHair},
        {"forest-laugh", 2, QStringLiteral("林间笑颜"), "portrait", kPortrait, drawForestLaugh},
        {"monochrome-light", 3, QStringLiteral("光影肖像"), "portrait", kPortrait, drawMonochromeLight},
        {"bird-branch", 5, QStringLiteral("枝头小鸟"), "animal", kLandscape, drawBirdOnBranch},
        {"afternoon-cat", 5, QStringLiteral("午后橘猫"), "animal", kLandscape, drawAfternoonCat},
        {"meadow-fox", 5, QStringLiteral("草地小狐"), "animal", kLandscape, drawMeadowFox},
        {"bamboo-panda", 5, QStringLiteral("竹林熊猫"), "animal", kLandscape, drawBambooPanda},
    };
    return photos;
}

QString downloadName(const SamplePhoto &photo)
{
    return lutCategoryShortNames[photo.category] + QLatin1Char('_') + photo.title + QStringLiteral(".jpg");
}

QImage drawAvatar(int side)
{
    // The head of a small portrait, cropped square.
    const QImage portrait = drawFreshShortHair(QSize(600, 800));
    return portrait.copy(140, 150, 320, 320).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace sitegen
