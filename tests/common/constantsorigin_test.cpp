// The constants built under settings given to this test executable (see the
// ENVIRONMENT of its CMake entry): they are fixed before main runs.
#include "common/constants.h"

#include <gtest/gtest.h>

TEST(ConstantsUnderAnOrigin, ServiceAddressesUseTheGivenOrigin)
{
    EXPECT_EQ(webIndexUrl, QStringLiteral("http://127.0.0.1:8123/client/index.html?channel="));
    EXPECT_EQ(webGalleryUrl, QStringLiteral("http://127.0.0.1:8123/client/gallery.html?channel="));
    EXPECT_EQ(siteHomeUrl, QStringLiteral("http://127.0.0.1:8123/"));
    EXPECT_EQ(clientInitUrl, QStringLiteral("http://127.0.0.1:8123/api/client/init"));
}

TEST(ConstantsUnderAnOrigin, HelpArticleAndPasswordFollowTheirOwnSettings)
{
    EXPECT_EQ(helpArticleUrl, QStringLiteral("http://127.0.0.1:8124/help/article.html"));
    EXPECT_EQ(lutPackPassword, QStringLiteral("test-pack-password"));
}
