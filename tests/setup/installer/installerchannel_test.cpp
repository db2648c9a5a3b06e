#include "setup/installer/installerchannel.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallerChannel, TheNameAfterTheLastUnderscore)
{
    const struct
    {
        const char *path;
        std::optional<const char *> channel;
    } rows[] = {
        {"/home/u/Downloads/Setup_abc", "abc"},
        {"/home/u/Downloads/Setup_abc.exe", "abc"},
        {"Setup_abc (1)", "abc"},       // the blank before the bracket goes too
        {"Setup_abc (1).exe", "abc"},
        {"Setup_abc（1）.exe", "abc"},   // full-width brackets
        {"Setup_abc（1）", "abc"},
        {"Setup_abc(1)(2)", "abc(1)"},  // cut before the last bracket only
        {"Setup_x_y", "y"},
        {"Setup_.exe", ""},             // an empty channel is still recorded
        {"Setup_ (1)", ""},
        {"Setup_abc ", "abc"},
        {"Setup_(1)", "(1)"},           // a bracket in first place is kept
        {"setup.exe", std::nullopt},
        {"Installation", std::nullopt},
        {"_abc.exe", std::nullopt},     // "_" in first place
        {"/opt/a_b/Installation", std::nullopt}, // only the file name counts
        {".Setup_abc", std::nullopt},   // everything before the last "." is empty
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const auto channel = channelFromInstallerName(QString::fromUtf8(row.path));
        ASSERT_EQ(channel.has_value(), row.channel.has_value());
        if (channel) {
            EXPECT_EQ(*channel, QString::fromUtf8(*row.channel));
        }
    }
}

} // namespace
