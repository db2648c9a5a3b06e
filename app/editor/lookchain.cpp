#include "app/editor/lookchain.h"

#include "app/editor/lookblend.h"
#include "app/editor/lutfilepath.h"
#include "app/editor/sidebyside.h"
#include "common/lookslot.h"
#include "lut/applylutfile.h"
#include "lut/tobgr8.h"

#include <QFile>
#include <opencv2/core.hpp>

#include <new>
#include <system_error>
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
        runSideBySide(int(steps.size()),
            [&steps](int i) { steps[size_t(i)].table = readLutFile(steps[size_t(i)].path.constData()); });

        cv::Mat current = lut::toBgr8(original);
        for (Step &step : steps) {
            const cv::Mat mapped = applyLutTable(current, step.table.get());
            if (mapped.empty())
                return cv::Mat();
            current = blendByStrength(current, mapped, step.strength);
        }
        return current;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
        // OpenCV reports a failed allocation as an exception of its own.
    } catch (const std::system_error &) {
    }
    return cv::Mat();
}
