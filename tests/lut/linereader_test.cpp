#include "lut/linereader.h"

#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readAll(const std::string &path)
{
    lut::LineReader reader(path.c_str());
    std::vector<std::string> lines;
    while (const char *line = reader.next())
        lines.emplace_back(line);
    return lines;
}

// What fgets() into a 512-byte buffer gives, the behaviour LineReader keeps.
std::vector<std::string> readWithFgets(const std::string &path)
{
    std::vector<std::string> lines;
    FILE *file = std::fopen(path.c_str(), "r");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file))
        lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

TEST(LineReader, SplitsLinesAsFgetsWithA512ByteBuffer)
{
    const std::string a511(511, 'a');
    const struct {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"two lines", "one\ntwo\n", {"one\n", "two\n"}},
        {"no final line feed", "one\ntwo", {"one\n", "two"}},
        {"blank lines kept", "\n\n x\n", {"\n", "\n", " x\n"}},
        {"carriage returns kept", "a\r\nb\r\n", {"a\r\n", "b\r\n"}},
        {"510 characters fit", std::string(510, 'b') + "\n", {std::string(510, 'b') + "\n"}},
        {"511 characters leave the line feed", a511 + "\n", {a511, "\n"}},
        {"long line in pieces", a511 + a511 + "tail\n", {a511, a511, "tail\n"}},
        {"NUL ends the text of its line", std::string("ab\0cd\nx\n", 8), {"ab", "x\n"}},
    };
    luttest::TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(folder.write("lines.txt", c.bytes)), c.lines);
    }
}

TEST(LineReader, MatchesFgetsAcrossItsReadBuffer)
{
    // Lines of 0 to 1499 characters over several 64 KiB reads, the last
    // without a line feed.
    std::string bytes;
    uint32_t state = 7;
    for (int i = 0; i < 600; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.append((state >> 8) % 1500, char('a' + i % 26));
        bytes += '\n';
    }
    bytes += "last";
    luttest::TempFolder folder;
    const std::string path = folder.write("long.txt", bytes);
    const std::vector<std::string> lines = readAll(path);
    EXPECT_EQ(lines, readWithFgets(path));
    EXPECT_GT(lines.size(), 600u);
}

TEST(LineReader, SkipsBlankAndCommentLinesOnRequest)
{
    luttest::TempFolder folder;
    lut::LineReader reader(
        folder.write("c.txt", "# comment\n \t\v\f\r\n   # indented comment\n1 2 3\n\n#\nx#\n")
            .c_str());
    ASSERT_TRUE(reader.isOpen());
    EXPECT_STREQ(reader.nextContent(), "1 2 3\n");
    EXPECT_STREQ(reader.nextContent(), "x#\n");
    EXPECT_EQ(reader.nextContent(), nullptr);
}

TEST(LineReader, MissingFilesAndFoldersDoNotOpen)
{
    luttest::TempFolder folder;
    for (const std::string &path : {folder.path() + "/missing.cube", folder.path()}) {
        SCOPED_TRACE(path);
        lut::LineReader reader(path.c_str());
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(reader.next(), nullptr);
    }
    EXPECT_FALSE(lut::LineReader(nullptr).isOpen());
}

} // namespace
