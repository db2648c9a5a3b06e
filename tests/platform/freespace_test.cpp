#include "platform/freespace.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

quint64 availableBytes(const char *folder)
{
    struct statvfs fs {};
    EXPECT_EQ(::statvfs(folder, &fs), 0);
    return quint64(fs.f_bavail) * fs.f_frsize;
}

TEST(FreeSpace, AFolderStillToBeMadeCountsAsItsNearestExistingAncestor)
{
    const QString home = QDir::homePath();
    const quint64 homeFree = availableBytes(QFile::encodeName(home).constData());
    const auto tolerance = [&](const std::optional<quint64> &bytes) {
        // Other programs write meanwhile: a few MiB either way.
        return bytes && (*bytes > homeFree ? *bytes - homeFree : homeFree - *bytes) < (quint64(64) << 20);
    };
    EXPECT_TRUE(tolerance(platform::freeSpaceAt(home)));
    EXPECT_TRUE(tolerance(platform::freeSpaceAt(home + QStringLiteral("/not/yet/made/ZEFA"))));
    EXPECT_TRUE(tolerance(platform::freeSpaceAt(home + QStringLiteral("/a/../b/./ZEFA/"))));
    EXPECT_FALSE(QDir(home + QStringLiteral("/not")).exists()) << "asking makes nothing";
}

TEST(FreeSpace, PathsThatNameNoPlaceGiveNothing)
{
    EXPECT_FALSE(platform::freeSpaceAt(QString()).has_value());
    EXPECT_FALSE(platform::freeSpaceAt(QStringLiteral("relative/ZEFA")).has_value());
    EXPECT_FALSE(platform::freeSpaceAt(QStringLiteral("C:\\Program Files\\ZEFA")).has_value());
    EXPECT_TRUE(platform::freeSpaceAt(QStringLiteral("/")).has_value());
}

} // namespace
