// The look table: every look sits at its category and number, in the order
// the pack stores them, and carries a name fit for a file title.

#include "looklabel.h"

#include "looks/looktable.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace zefa::looks;

TEST(LookTable, HoldsEveryLookInPackOrder)
{
    const auto &table = lookTable();
    ASSERT_EQ(table.size(), 120u);
    for (size_t i = 0; i < table.size(); ++i) {
        const LookDescription &look = table[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << ": " << look.name);
        EXPECT_EQ(look.category, static_cast<int>(i) / 20);
        EXPECT_EQ(look.look, static_cast<int>(i) % 20);
        EXPECT_EQ(&lookAt(look.category, look.look), &look);
    }
}

TEST(LookTable, NamesArePrintableAsciiForFileTitles)
{
    for (const LookDescription &look : lookTable()) {
        SCOPED_TRACE(lookLabel(look.category, look.look));
        EXPECT_FALSE(look.name.empty());
        for (char ch : look.name) {
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(ch)) && ch != '"') << look.name;
        }
    }
}

TEST(LookTable, RefusesPlacesOutsideTheTable)
{
    EXPECT_THROW(lookAt(6, 0), std::out_of_range);
    EXPECT_THROW(lookAt(0, 20), std::out_of_range);
    EXPECT_THROW(lookAt(-1, 3), std::out_of_range);
}
