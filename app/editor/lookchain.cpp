#include "app/editor/lookchain.h"

#include "app/editor/lookblend.h"
#include "app/editor/lutfilepath.h"
#include "common/lookslot.h"
#include "lut/applylutfile.h"
#include "lut/tobgr8.h"

#include <QFile>
#include <opencv2/core.hpp>

#include <new>
#include <vector>

cv::Mat renderLookChain(const cv::Mat &original, const LookSelection &looks, const QString &lutFolder)
{
    if (original.empty())
        return cv::Mat();
    if (looks.category < 0 || !looks.hasLook())
        return original;

    struct Step {
        QByteArray path;
        int strength;
        Lut3dPtr table;
    };
    std::vector<Step> steps;
    for (LookGroup group : {LookGroup::Top, LookGroup::Middle, LookGroup::Bottom}) {
        const int index = int(group);
        const int fileNumber = lookFileNumber(group, looks.ids[index]);
        if (fileNumber < 0)
            continue;
        steps.push_back({QFile::encodeName(lutFilePath(lutFolder, looks.category, fileNumber)),
            looks.strengths[index], nullptr});
    }
    if (steps.empty())
        return original;

    try {
        // The files are read side by side; the mapping itself runs on all
        // cores, one step after the other.
        cv::parallel_for_(cv::Range(0, int(steps.size())), [&steps](const cv::Range &range) {
            for (int i = range.start; i < range.end; ++i)
                steps[size_t(i)].table = readLutFile(steps[size_t(i)].path.constData());
        });

        cv::Mat current = lut::toBgr8(original);
        for (Step &step : steps)
            current = mapAndBlendByStrength(current, step.table.get(), step.strength);
        return current;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
        // OpenCV reports a failed allocation as an exception of its own.
    }
    return cv::Mat();
}
