#include "app/editor/lookthumbnails.h"

#include "app/editor/lutfilepath.h"
#include "common/lookslot.h"
#include "lut/applylutfile.h"

#include <QFile>
#include <QFileInfo>
#include <opencv2/core.hpp>

std::vector<LookThumbnail> renderLookThumbnails(
    const cv::Mat &thumbSource, int category, const QString &lutFolder)
{
    if (thumbSource.empty() || category < 0)
        return {};

    std::vector<LookThumbnail> thumbnails(lookFilesPerCategory);
    std::vector<QString> paths(thumbnails.size());
    for (int n = 0; n < lookFilesPerCategory; ++n) {
        thumbnails[size_t(n)].fileNumber = n;
        paths[size_t(n)] = lutFilePath(lutFolder, category, n);
    }
    // Each look is read and mapped on a thread of the pool; the looks are
    // independent.
    cv::parallel_for_(cv::Range(0, lookFilesPerCategory), [&](const cv::Range &range) {
        for (int n = range.start; n < range.end; ++n) {
            LookThumbnail &thumbnail = thumbnails[size_t(n)];
            const QString &path = paths[size_t(n)];
            thumbnail.present = QFileInfo(path).isFile();
            if (thumbnail.present)
                thumbnail.image = applyLutFile(thumbSource, QFile::encodeName(path).constData());
        }
    });
    return thumbnails;
}
