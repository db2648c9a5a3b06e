#include "app/editor/savedpicturefile.h"
#include "lookfixtures.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

using namespace editortest;

QString folder(const QString &name)
{
    const QString path = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/" + name;
    QDir().mkpath(path);
    return path;
}

setting options(const QString &saveDir, const std::string &fileName, const std::string &format)
{
    setting st;
    st.saveDir = QFile::encodeName(saveDir).toStdString();
    st.fileName = fileName;
    st.format = format;
    st.encodeParam = -7; // what the dialog leaves there
    st.fullSave = true;
    return st;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SavedPictureFile, FormatTableFirstMatchingWordWins)
{
    const struct {
        const char *format;
        const char *extension; // null: nothing is written
        int encodeParam;
    } cases[] = {
        {"JPG", ".jpg", 100},
        {"PNG", ".png", 9},
        {"TIFF", ".tiff", -7},
        {"PNG or JPG", ".jpg", 100}, // the table's order, not the text's
        {"xTIFFx", ".tiff", -7},
        {"jpg", nullptr, -7},        // exact case only
        {"GIF", nullptr, -7},
        {"", nullptr, -7},
    };
    const QString dir = folder("formats");
    const cv::Mat image = photo(12, 16);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        setting st = options(dir, "picture", c.format);
        QFile::remove(dir + "/picture.jpg");
        QFile::remove(dir + "/picture.png");
        QFile::remove(dir + "/picture.tiff");
        QString error;
        const bool written = writeSavedPicture(image, st, &error);
        EXPECT_EQ(st.encodeParam, c.encodeParam);
        if (!c.extension) {
            EXPECT_FALSE(written);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(savedPictureFilePath(st).isEmpty());
            EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 0);
            continue;
        }
        ASSERT_TRUE(written) << error.toStdString();
        const QString path = dir + "/picture" + c.extension;
        EXPECT_EQ(savedPictureFilePath(st), path);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QString("picture") + c.extension})
            << "no temporary file is left behind";
        const QByteArray bytes = readAll(path);
        const std::string extension = c.extension;
        if (extension == ".jpg") {
            EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));
        } else if (extension == ".png") {
            EXPECT_TRUE(bytes.startsWith("\x89PNG"));
            EXPECT_TRUE(sameImage(cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED), image));
        } else {
            EXPECT_TRUE(bytes.startsWith("II*") || bytes.startsWith("MM"));
            EXPECT_TRUE(sameImage(cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED), image));
        }
    }
}

TEST(SavedPictureFile, JpegIsWrittenAtQuality100)
{
    const QString dir = folder("quality");
    const cv::Mat image = photo(64, 64);
    setting st = options(dir, "q", "JPG");
    ASSERT_TRUE(writeSavedPicture(image, st));
    std::vector<uchar> at90;
    cv::imencode(".jpg", image, at90, {cv::IMWRITE_JPEG_QUALITY, 90});
    std::vector<uchar> at100;
    cv::imencode(".jpg", image, at100, {cv::IMWRITE_JPEG_QUALITY, 100});
    const QByteArray written = readAll(dir + "/q.jpg");
    EXPECT_EQ(written, QByteArray(reinterpret_cast<const char *>(at100.data()), int(at100.size())));
    EXPECT_NE(at90.size(), at100.size());
}

TEST(SavedPictureFile, FailuresAreReportedAndWriteNothing)
{
    const QString dir = folder("failures");
    const QString notAFolder = dir + "/plain";
    ASSERT_TRUE(writeFile(notAFolder, "a file, not a folder"));
    const cv::Mat image = photo(10, 10);
    const struct {
        const char *name;
        setting st;
        cv::Mat image;
    } cases[] = {
        {"no folder (never the file system's root)", options(QString(), "picture", "JPG"), image},
        {"an empty picture", options(dir, "picture", "JPG"), cv::Mat()},
        {"the folder's parent is a file", options(notAFolder + "/sub", "picture", "PNG"), image},
        {"the folder is a file", options(notAFolder, "picture", "TIFF"), image},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(writeSavedPicture(c.image, c.st, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
    EXPECT_FALSE(QFile::exists("/picture.jpg"));
}

TEST(SavedPictureFile, AWriteFailingPartWayLeavesTheExistingFileIntact)
{
    const QString dir = folder("full disk");
    const QByteArray existing("the picture saved last time");
    ASSERT_TRUE(writeFile(dir + "/picture.png", existing));
    const cv::Mat large = photo(400, 600); // compresses to well over 4 KiB
    setting st = options(dir, "picture", "PNG");
    QString error;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(writeSavedPicture(large, st, &error));
    }
    EXPECT_TRUE(error.contains("picture")) << error.toStdString();
    EXPECT_EQ(readAll(dir + "/picture.png"), existing);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"picture.png"});
    // Without the limit the same save replaces it.
    ASSERT_TRUE(writeSavedPicture(large, st, &error)) << error.toStdString();
    EXPECT_TRUE(sameImage(cv::imread((dir + "/picture.png").toStdString(), cv::IMREAD_UNCHANGED), large));
}

} // namespace
