#include "app/editor/lookthumbnails.h"
#include "app/editor/lutfilepath.h"
#include "lookfixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace editortest;

TEST(LookThumbnails, EveryLookAtFullStrengthMissingSkippedBrokenUnlooked)
{
    const QString folder = lutFolder();
    writeConstantLooks(folder, 4);
    writeConstantLooks(folder, 2); // another category's looks must not be used
    ASSERT_TRUE(QFile::remove(lutFilePath(folder, 4, 7)));
    writeLook(folder, 4, 9, "LUT_3D_SIZE 99\n");
    ASSERT_TRUE(QFile::remove(lutFilePath(folder, 4, 12)));
    ASSERT_TRUE(QDir().mkpath(lutFilePath(folder, 4, 12))); // a folder is no look file

    const cv::Mat source = photo(55, 82);
    const std::vector<LookThumbnail> thumbnails = renderLookThumbnails(source, 4, folder);
    ASSERT_EQ(thumbnails.size(), 20u);
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const LookThumbnail &thumbnail = thumbnails[size_t(n)];
        EXPECT_EQ(thumbnail.fileNumber, n);
        if (n == 7 || n == 12) {
            EXPECT_FALSE(thumbnail.present);
            EXPECT_TRUE(thumbnail.image.empty());
        } else if (n == 9) {
            EXPECT_TRUE(thumbnail.present);
            EXPECT_TRUE(sameImage(thumbnail.image, source));
            EXPECT_NE(thumbnail.image.data, source.data);
        } else {
            EXPECT_TRUE(thumbnail.present);
            EXPECT_TRUE(sameImage(thumbnail.image, flat(55, 82, lookColour(4, n))));
        }
    }
    EXPECT_TRUE(sameImage(source, photo(55, 82))) << "the source is never written";
}

TEST(LookThumbnails, NothingIsBuiltWithoutCategoryOrSource)
{
    const QString folder = lutFolder();
    writeConstantLooks(folder, 0);
    EXPECT_TRUE(renderLookThumbnails(photo(55, 82), -1, folder).empty());
    EXPECT_TRUE(renderLookThumbnails(cv::Mat(), 0, folder).empty());
    // A category whose folder is missing: all 20 skipped.
    const std::vector<LookThumbnail> none = renderLookThumbnails(photo(55, 82), 5, folder);
    ASSERT_EQ(none.size(), 20u);
    for (const LookThumbnail &thumbnail : none)
        EXPECT_FALSE(thumbnail.present);
}

} // namespace
