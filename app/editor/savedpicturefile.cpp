#include "app/editor/savedpicturefile.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <new>
#include <vector>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

SaveFormat saveFormatFor(const std::string &format)
{
    static const SaveFormat kFormats[] = {
        {"JPG", ".jpg", 100, cv::IMWRITE_JPEG_QUALITY},
        {"PNG", ".png", 9, cv::IMWRITE_PNG_COMPRESSION},
        {"TIFF", ".tiff", 0, 0},
    };
    for (const SaveFormat &row : kFormats) {
        if (format.find(row.word) != std::string::npos)
            return row;
    }
    return SaveFormat();
}

QString savedPictureFilePath(const setting &options)
{
    const SaveFormat format = saveFormatFor(options.format);
    if (!format.word || options.saveDir.empty())
        return QString();
    return QFile::decodeName(QByteArray::fromStdString(options.saveDir)) + QLatin1Char('/')
        + QFile::decodeName(QByteArray::fromStdString(options.fileName))
        + QLatin1String(format.extension);
}

bool writeSavedPicture(const cv::Mat &image, setting &options, QString *error)
{
    const SaveFormat format = saveFormatFor(options.format);
    if (!format.word) {
        setError(error, QStringLiteral("Cannot save in the format \"%1\": not JPG, PNG or TIFF")
                            .arg(QString::fromStdString(options.format)));
        return false;
    }
    if (format.encoderParamId != 0)
        options.encodeParam = format.encodeParam;
    const QString path = savedPictureFilePath(options);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Cannot save \"%1\": no folder to save into")
                            .arg(QString::fromStdString(options.fileName)));
        return false;
    }
    if (image.empty()) {
        setError(error, QStringLiteral("Cannot save \"%1\": there is no picture").arg(path));
        return false;
    }

    std::vector<uchar> bytes;
    try {
        std::vector<int> params;
        if (format.encoderParamId != 0)
            params = {format.encoderParamId, options.encodeParam};
        if (!cv::imencode(format.extension, image, bytes, params)) {
            setError(error, QStringLiteral("Cannot save \"%1\": the picture could not be encoded").arg(path));
            return false;
        }
    } catch (const std::bad_alloc &) {
        setError(error, QStringLiteral("Cannot save \"%1\": out of memory").arg(path));
        return false;
    } catch (const cv::Exception &e) {
        setError(error, QStringLiteral("Cannot save \"%1\": %2").arg(path, QString::fromStdString(e.err)));
        return false;
    }
    return platform::writeFileAtomically(
        path, reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), error);
}
