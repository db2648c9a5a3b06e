#include "looks/lutpackwriter.h"

#include "packfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

using zefa::looks::LutPackWriter;

namespace {

std::string testRoot()
{
    const char *root = std::getenv("ZEFA_TEST_ROOT");
    return root ? root : "/tmp";
}

std::vector<std::string> smallTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < 120; ++i)
        texts.push_back("look " + std::to_string(i) + "\n");
    return texts;
}

}  // namespace

TEST(LutPackWriter, NamesEntriesByCategoryAndLook)
{
    EXPECT_EQ(LutPackWriter::entryName(0, 0), "ZEFA/0/0.cube");
    EXPECT_EQ(LutPackWriter::entryName(5, 19), "ZEFA/5/19.cube");
}

TEST(LutPackWriter, WritesFoldersFirstThenEveryLookInOrderWithItsText)
{
    const std::string path = testRoot() + "/small.zip";
    LutPackWriter::write(path, smallTexts());

    const auto contents = PackFile::contents(path);
    ASSERT_EQ(contents.size(), 127u);
    EXPECT_EQ(contents[0].name, "ZEFA/");
    EXPECT_EQ(contents[6].name, "ZEFA/5/");
    EXPECT_EQ(contents[7].name, "ZEFA/0/0.cube");
    EXPECT_EQ(contents[7].data, "look 0\n");
    EXPECT_EQ(contents[7 + 45].name, "ZEFA/2/5.cube");
    EXPECT_EQ(contents[7 + 45].data, "look 45\n");
    EXPECT_EQ(contents[126].name, "ZEFA/5/19.cube");
    EXPECT_EQ(contents[126].data, "look 119\n");
}

TEST(LutPackWriter, RefusesAWrongNumberOfLooks)
{
    auto texts = smallTexts();
    texts.pop_back();
    EXPECT_THROW(LutPackWriter::write(testRoot() + "/short.zip", texts), std::invalid_argument);
}

TEST(LutPackWriter, ReportsAFolderThatCannotBeWrittenWithThePath)
{
    // A path below a regular file cannot be created, even by root.
    const std::string file = testRoot() + "/plain-file";
    std::ofstream(file) << "x";
    const std::string path = file + "/zat.dll";
    try {
        LutPackWriter::write(path, smallTexts());
        FAIL() << "no error for " << path;
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}
