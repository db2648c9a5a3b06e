// The constants as the build's defaults make them (the test runs with the
// settings' variables empty).
#include "common/constants.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(Constants, TablesHaveTheirSizes)
{
    EXPECT_EQ(std::size(cropRatioNames), 10u);
    EXPECT_EQ(std::size(lutCategoryShortNames), 6u);
    EXPECT_EQ(std::size(lutDownNames), 72u);
    EXPECT_EQ(std::size(lutTopNames), 24u);
    EXPECT_EQ(std::size(lutMidNames), 24u);
    EXPECT_EQ(std::size(lutCategoryNames), 6u);
    for (const QString *table : {lutDownNames, lutTopNames, lutMidNames}) {
        const size_t size = table == lutDownNames ? 72 : 24;
        for (size_t i = 0; i < size; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(table[i].size(), 4) << table[i].toStdString();
        }
    }
}

TEST(Constants, CaptionsStandWhereTheLooksAre)
{
    const struct {
        const QString *table;
        int index;
        const char *caption;
    } cases[] = {
        {cropRatioNames, 0, "自由裁切"},
        {cropRatioNames, 5, "16 : 9"},
        {cropRatioNames, 9, "9 : 16"},
        {lutTopNames, 3 * 4 + 2, "灰调风格"},
        {lutTopNames, 0 * 4 + 2, "增加对比"},
        {lutTopNames, 5 * 4 + 3, "低调淡彩"},
        {lutMidNames, 0, "去除灰雾"},
        {lutMidNames, 23, "高光降低"},
        {lutDownNames, 63, "自然饱和"},
        {lutDownNames, 0, "鲜艳色彩"},
        {lutDownNames, 2 * 12 + 11, "艺术色调"},
        {lutDownNames, 71, "减少红黄"},
        // The two wordings the categories do not share.
        {lutDownNames, 0 * 12 + 10, "加强绿色"},
        {lutDownNames, 4 * 12 + 8, "增强绿色"},
        {lutDownNames, 5 * 12 + 8, "增强绿色"},
        {lutDownNames, 3 * 12 + 9, "蓝调风景"},
        {lutDownNames, 1 * 12 + 5, "蓝调风格"},
        {lutDownNames, 4 * 12 + 0, "蓝调风格"},
        {lutCategoryNames, 4, "航拍风光"},
        {lutCategoryShortNames, 1, "人文"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.table[c.index], QString::fromUtf8(c.caption));
    }
    for (int category = 1; category < 6; ++category) {
        for (int button = 0; button < 4; ++button)
            EXPECT_EQ(lutMidNames[category * 4 + button], lutMidNames[4 + button]) << category << "/" << button;
    }
}

TEST(Constants, ComboCaptionsAndSearchNamesDifferOnlyForThreeCategories)
{
    const bool differs[6] = {false, true, true, false, true, false};
    for (int category = 0; category < 6; ++category) {
        SCOPED_TRACE(category);
        EXPECT_EQ(lutCategoryNames[category] != lutCategoryShortNames[category], differs[category]);
        // The short name is always part of the combo caption.
        EXPECT_TRUE(lutCategoryNames[category].contains(lutCategoryShortNames[category]));
    }
}

TEST(Constants, RegistryPathsAndNames)
{
    EXPECT_EQ(uninstallRegPath.size(), 87);
    EXPECT_EQ(autoRunRegPath.size(), 64);
    EXPECT_TRUE(uninstallRegPath.endsWith(QStringLiteral("\\Uninstall\\") + productName));
    EXPECT_EQ(productName, QStringLiteral("ZEFA"));
    EXPECT_EQ(directCloseKey, QStringLiteral("directClose"));
    EXPECT_EQ(downLoadPathKey, QStringLiteral("downLoadPath"));
    EXPECT_EQ(installLocationKey, QStringLiteral("InstallLocation"));
    EXPECT_EQ(lastTimeVersionKey, QStringLiteral("LastTimeVersion"));
    EXPECT_EQ(displayVersionKey, QStringLiteral("DisplayVersion"));
    EXPECT_EQ(channelKey, QStringLiteral("channel"));
}

TEST(Constants, FileNamesCarryNoWindowsSuffix)
{
    EXPECT_EQ(mainExeName, QStringLiteral("ZEFA"));
    EXPECT_EQ(updaterExeName, QStringLiteral("update"));
    EXPECT_EQ(lutPackFileName, QStringLiteral("zat.dll"));
    EXPECT_EQ(cacheDirName, QStringLiteral("Cache"));
    EXPECT_EQ(lutPackPassword, QStringLiteral("kvd|rom8810"));
}

TEST(Constants, EveryServiceAddressIsHttpsByDefault)
{
    const QString origin = platform::serviceOrigin();
    ASSERT_TRUE(origin.startsWith(QLatin1String("https://"))) << origin.toStdString();
    EXPECT_EQ(webIndexUrl, origin + QStringLiteral("/client/index.html?channel="));
    EXPECT_EQ(webGalleryUrl, origin + QStringLiteral("/client/gallery.html?channel="));
    EXPECT_EQ(siteHomeUrl, origin + QStringLiteral("/"));
    EXPECT_EQ(clientInitUrl, origin + QStringLiteral("/api/client/init"));
    EXPECT_TRUE(helpArticleUrl.startsWith(QLatin1String("https://"))) << helpArticleUrl.toStdString();
}
