// The LUT pack the build wrote: its entries, their order and compression,
// and the layout of every table in it.

#include "packfile.h"

#include "lut/lut3d.h"
#include "lut/lutreaders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const std::string kPack = ZEFA_TEST_LUT_PACK;
const std::string kLooksDir = ZEFA_TEST_LOOKS_DIR;

std::vector<std::string> expectedNames()
{
    std::vector<std::string> names = {"ZEFA/"};
    for (int c = 0; c < 6; ++c)
        names.push_back("ZEFA/" + std::to_string(c) + "/");
    for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 20; ++n)
            names.push_back("ZEFA/" + std::to_string(c) + "/" + std::to_string(n) + ".cube");
    }
    return names;
}

// "d.dddddd d.dddddd d.dddddd" with every value in 0..1.
bool isValueRow(const std::string &line)
{
    if (line.size() != 26)
        return false;
    for (int v = 0; v < 3; ++v) {
        const size_t at = static_cast<size_t>(v) * 9;
        if (line[at] != '0' && line[at] != '1')
            return false;
        if (line[at + 1] != '.')
            return false;
        for (size_t i = at + 2; i < at + 8; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(line[i])))
                return false;
        }
        if (line[at] == '1' && line.compare(at + 2, 6, "000000") != 0)
            return false;
        if (v < 2 && line[at + 8] != ' ')
            return false;
    }
    return true;
}

// Checks one table's text; returns an empty string or what is wrong.
std::string layoutProblem(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    auto next = [&] { return static_cast<bool>(std::getline(in, line)); };
    if (!next() || line.rfind("TITLE \"", 0) != 0 || line.back() != '"')
        return "first line is not a TITLE: " + line;
    if (!next() || line != "LUT_3D_SIZE 25")
        return "second line is not LUT_3D_SIZE 25: " + line;
    for (const char *prefix : {"#INPUTGAMMA", "#IMAGEPROFILE", "#OUTPUTGAMMA"}) {
        if (!next() || line.rfind(prefix, 0) != 0)
            return std::string("expected a line starting ") + prefix + ": " + line;
    }
    if (!next() || !line.empty())
        return "expected a blank line: " + line;
    for (int row = 0; row < 25 * 25 * 25; ++row) {
        if (!next() || !isValueRow(line))
            return "row " + std::to_string(row) + " is not three values with six decimals: " + line;
    }
    int comments = 0;
    while (next()) {
        if (line.empty() || line[0] != '#')
            return "trailing line is not a comment: " + line;
        ++comments;
    }
    if (comments == 0)
        return "no trailing comment block";
    return {};
}

}  // namespace

TEST(LookPack, Holds127EntriesInOrderFoldersStoredFilesDeflatedNoneEncrypted)
{
    const auto entries = PackFile::centralDirectory(kPack);
    const auto names = expectedNames();
    ASSERT_EQ(entries.size(), 127u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name, names[i]);
        const bool folder = i < 7;
        EXPECT_EQ(entries[i].method, folder ? 0 : 8);
        EXPECT_EQ(entries[i].flags & 1, 0) << "encrypted";
        if (folder) {
            EXPECT_EQ(entries[i].size, 0u);
        }
    }
}

TEST(LookPack, EveryTableHasThePackLayoutMatchesTheLooseFileAndReadsAsSize25)
{
    const auto contents = PackFile::contents(kPack);
    ASSERT_EQ(contents.size(), 127u);
    for (size_t i = 7; i < contents.size(); ++i) {
        const auto &entry = contents[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(layoutProblem(entry.data), "");

        const std::string loosePath = kLooksDir + "/" + entry.name;
        std::ifstream loose(loosePath, std::ios::binary);
        ASSERT_TRUE(loose) << "no loose copy";
        const std::string text((std::istreambuf_iterator<char>(loose)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(text == entry.data) << "loose copy differs";

        // The program's reader takes it as a table of 25 points per axis,
        // the file's second row being the point one step along red.
        const Lut3dPtr lut(readLutCube(loosePath.c_str()));
        ASSERT_TRUE(lut);
        EXPECT_EQ(lut->size, 25);
        const size_t row2 = text.find('\n', text.find("\n\n") + 2) + 1;
        float r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + row2, "%f %f %f", &r, &g, &b), 3);
        EXPECT_FLOAT_EQ(lut->table[1][0][0][0], r);
        EXPECT_FLOAT_EQ(lut->table[1][0][0][1], g);
        EXPECT_FLOAT_EQ(lut->table[1][0][0][2], b);
    }
}
