#include "app/editor/loadedphoto.h"

#include "app/editor/jpegdatacheck.h"
#include "app/editor/previewsize.h"
#include "lut/tobgr8.h"

#include <QFile>
#include <QFileInfo>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <new>

namespace {

const char *const kMissing = "图片不存在，请重新选择！";
const char *const kUnreadable = "图片已损坏或不是支持的格式，无法打开！";
const char *const kTooLarge = "图片太大，内存不足，无法打开！";

void setError(QString *error, const char *text)
{
    if (error)
        *error = QString::fromUtf8(text);
}

} // namespace

cv::Mat readPhoto(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        setError(error, kMissing);
        return cv::Mat();
    }
    if (info.size() == 0) {
        setError(error, kUnreadable);
        return cv::Mat();
    }
    try {
        // A JPEG cut short would decode with its missing part grey, and one
        // of thousands of scans, or of many scans over many pixels, would
        // hold the window for minutes.
        if (jpegFileUnfit(path)) {
            setError(error, kUnreadable);
            return cv::Mat();
        }
        // Colour with any depth: grey comes as BGR, alpha is dropped, and the
        // reader turns the picture by its orientation tag (it does not in
        // "unchanged" mode, which would leave phone photos on their side).
        const cv::Mat stored = cv::imread(
            QFile::encodeName(path).toStdString(), cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH);
        cv::Mat photo = lut::toBgr8(stored);
        if (photo.empty()) {
            setError(error, kUnreadable);
            return cv::Mat();
        }
        if (error)
            error->clear();
        return photo;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
        // The reader refuses pictures beyond its size limit, and reports a
        // failed allocation, with an exception.
    }
    setError(error, kTooLarge);
    return cv::Mat();
}

LoadedPhoto loadPhoto(const QString &path)
{
    LoadedPhoto photo;
    const cv::Mat full = readPhoto(path, &photo.error);
    if (full.empty())
        return photo;
    try {
        cv::Mat preview = makePreview(full);
        cv::Mat thumbSource = makeThumbSource(preview);
        photo.full = full;
        photo.preview = preview;
        photo.thumbSource = thumbSource;
    } catch (const std::bad_alloc &) {
        photo.error = QString::fromUtf8(kTooLarge);
    } catch (const cv::Exception &) {
        photo.error = QString::fromUtf8(kTooLarge);
    }
    return photo;
}
