#include "app/editor/layerstack.h"
#include "lookfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace editortest;

std::string picture(const QString &name, const cv::Mat &image)
{
    return writePicture(QStringLiteral("layers"), name, image);
}

TEST(LayerStack, BlendsEachPictureOverTheLayerBelow)
{
    const cv::Mat base = photo(20, 30);
    const cv::Mat first = flat(20, 30, cv::Vec3b(200, 10, 90));
    const cv::Mat second = flat(20, 30, cv::Vec3b(0, 255, 40));
    const std::string firstFile = picture("first.png", first);
    const std::string secondFile = picture("second.png", second);

    LayerStack layers;
    EXPECT_TRUE(sameImage(layers.blendFile(base, firstFile.c_str(), 100, 0), first))
        << "strength 100 gives the picture exactly";
    EXPECT_TRUE(sameImage(layers.blendFile(base, firstFile.c_str(), 0, 0), base))
        << "strength 0 gives the base exactly";
    const cv::Mat layer0 = layers.blendFile(base, firstFile.c_str(), 35, 0);
    EXPECT_TRUE(sameImage(layer0, weightedLayers(base, first, 35)));
    EXPECT_TRUE(sameImage(layers.layer(0), layer0));

    // Layer 1 blends over the blend stored in layer 0, not over `base`.
    const cv::Mat layer1 = layers.blendFile(cv::Mat(), secondFile.c_str(), 60, 1);
    EXPECT_TRUE(sameImage(layer1, weightedLayers(layer0, second, 60)));
    EXPECT_EQ(layers.layer(1).data, layer1.data);
}

TEST(LayerStack, BadInputGivesNothingAndChangesNoLayer)
{
    const cv::Mat base = photo(20, 30);
    const std::string good = picture("good.png", flat(20, 30, cv::Vec3b(1, 2, 3)));
    const std::string smaller = picture("smaller.png", flat(20, 29, cv::Vec3b(1, 2, 3)));
    cv::Mat grey(20, 30, CV_8UC1, cv::Scalar(99));
    const std::string greyFile = picture("grey.png", grey);
    const std::string text = QFile::encodeName(QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/layers/text.png").toStdString();
    writeFile(QString::fromStdString(text), "not a picture");

    LayerStack layers;
    const cv::Mat layer0 = layers.blendFile(base, good.c_str(), 50, 0);
    ASSERT_FALSE(layer0.empty());

    const struct {
        const char *name;
        cv::Mat base;
        const char *file;
        int num;
    } cases[] = {
        {"layer index below 0", base, good.c_str(), -1},
        {"layer index 8", base, good.c_str(), 8},
        {"layer index far out", base, good.c_str(), 1 << 30},
        {"null file name", base, nullptr, 0},
        {"missing file", base, "/nonexistent/picture.png", 0},
        {"not a picture", base, text.c_str(), 0},
        {"picture of another size than the base", base, smaller.c_str(), 0},
        {"picture of another channel count", base, greyFile.c_str(), 0},
        {"no base for layer 0", cv::Mat(), good.c_str(), 0},
        {"empty layer below", base, good.c_str(), 3},
        {"another size than the layer below", base, smaller.c_str(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(layers.blendFile(c.base, c.file, 50, c.num).empty());
    }
    EXPECT_EQ(layers.layer(0).data, layer0.data) << "layer 0 kept its blend";
    for (int num = 1; num < LayerStack::kLayerCount; ++num)
        EXPECT_TRUE(layers.layer(num).empty());
    EXPECT_TRUE(layers.layer(8).empty());
    EXPECT_TRUE(layers.layer(-1).empty());
}

} // namespace
