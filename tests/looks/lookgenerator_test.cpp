#include "looks/cubewriter.h"
#include "looks/lookgenerator.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zefa::looks;

namespace {

LookDescription look(int n, const char *name)
{
    LookDescription d;
    d.category = 2;
    d.look = n;
    d.name = name;
    return d;
}

} // namespace

TEST(LookGenerator, GivesEachLooksTableInOrder)
{
    std::vector<LookDescription> looks;
    for (int n = 0; n < 6; ++n) {
        looks.push_back(look(n, "Step"));
        looks.back().params.contrast = 0.1 * n;
    }
    const std::vector<std::string> texts = LookGenerator::cubeTexts(looks);
    ASSERT_EQ(texts.size(), looks.size());
    for (size_t i = 0; i < looks.size(); ++i)
        EXPECT_TRUE(texts[i] == CubeWriter::text(looks[i])) << i;
}

TEST(LookGenerator, ALookThatCannotBeMadeIsNamedInsteadOfEndingTheProgram)
{
    std::vector<LookDescription> looks;
    for (int n = 0; n < 8; ++n)
        looks.push_back(look(n, "Fine"));
    looks[3].name = "Too steep";
    looks[3].params.contrast = 2.0;
    looks[6].name = "No pivot";
    looks[6].params.pivot = 0.0;
    try {
        LookGenerator::cubeTexts(looks);
        FAIL() << "no failure reported";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "look 2/3 Too steep: look parameter out of range: contrast");
    }
}
