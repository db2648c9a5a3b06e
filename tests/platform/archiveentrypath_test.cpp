// The name rules of the extraction as tables: what an entry name becomes,
// which names and link targets are refused, and the letter-case rule.
#include "platform/archiveentrypath.h"

#include <gtest/gtest.h>

using platform::checkSymlinkTarget;
using platform::splitEntryName;
using platform::withUpperCaseCube;

namespace {

QByteArray joined(const QList<QByteArray> &parts)
{
    return parts.join('|');
}

TEST(ArchiveEntryPath, NamesSplitIntoPlainParts)
{
    const struct { const char *name; const char *parts; } cases[] = {
        {"ZEFA/0/1.cube", "ZEFA|0|1.cube"},
        {"ZEFA/", "ZEFA"},
        {"./a//b/./c", "a|b|c"},
        {"dir\\sub\\file.txt", "dir|sub|file.txt"},  // made on Windows
        {"a/...", "a|..."},                          // three dots is a name
        {"a/..b/c..", "a|..b|c.."},
        {"a/C:", "a|C:"},                            // a drive only counts first
        {"1:x", "1:x"},
        {"", ""},
        {".", ""},
        {"./", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> parts;
        EXPECT_EQ(splitEntryName(c.name, &parts), QString());
        EXPECT_EQ(joined(parts), QByteArray(c.parts));
    }
}

TEST(ArchiveEntryPath, NamesThatCouldLeaveTheDestinationAreRefused)
{
    const struct { const char *name; const char *reason; } cases[] = {
        {"../x", "\"..\" in the path"},
        {"a/../../x", "\"..\" in the path"},
        {"a/../b", "\"..\" in the path"},
        {"a/..", "\"..\" in the path"},
        {"..\\x", "\"..\" in the path"},
        {"a\\..\\..\\x", "\"..\" in the path"},
        {"/etc/x", "absolute path"},
        {"//server/share/x", "absolute path"},
        {"\\x", "absolute path"},
        {"C:/x", "drive prefix"},
        {"c:x", "drive prefix"},
        {"C:\\Windows\\x", "drive prefix"},
        {"./D:/x", "drive prefix"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> parts{"left", "over"};
        EXPECT_EQ(splitEntryName(c.name, &parts), QString::fromUtf8(c.reason));
        EXPECT_TRUE(parts.isEmpty());
    }
}

TEST(ArchiveEntryPath, LinkTargetsMayClimbOnlyAsFarAsTheDestination)
{
    const struct { const char *link; const char *target; const char *reason; } cases[] = {
        {"a/link", "b", ""},
        {"a/link", "../b", ""},
        {"a/b/link", "../../c", ""},
        {"a/link", "./../b/./c", ""},
        // b may be a link (made before or after this one): ".." after it
        // could climb from anywhere.
        {"a/link", "./b/../c", "\"..\" after a name in the link target"},
        {"a/link", "../b/../../c", "\"..\" after a name in the link target"},
        {"link", ".", ""},
        {"link", "..", "link target outside the destination"},
        {"link", "../outside", "link target outside the destination"},
        {"a/link", "../../x", "link target outside the destination"},
        {"a/link", "../../a/x", "link target outside the destination"},  // leaves, then comes back
        {"link", "/", "absolute link target"},
        {"link", "/etc/passwd", "absolute link target"},
        {"link", "", "empty link target"},
        {"link", "..\\..\\x", ""},  // one odd name in the link's folder, as the kernel reads it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
        QList<QByteArray> parts;
        ASSERT_EQ(splitEntryName(c.link, &parts), QString());
        EXPECT_EQ(checkSymlinkTarget(parts, c.target), QString::fromUtf8(c.reason));
    }
}

TEST(ArchiveEntryPath, OnlyTheCubeExtensionChangesCase)
{
    const struct { const char *name; const char *stored; } cases[] = {
        {"1.cube", "1.CUBE"},  {"1.CUBE", "1.CUBE"},   {"1.Cube", "1.CUBE"},   {"1.cUbE", "1.CUBE"},
        {".cube", ".CUBE"},    {"x.cubes", "x.cubes"}, {"cube", "cube"},       {"x.cube.txt", "x.cube.txt"},
        {"x_cube", "x_cube"},  {"Look.3dl", "Look.3dl"}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withUpperCaseCube(c.name), QByteArray(c.stored));
    }
}

} // namespace
