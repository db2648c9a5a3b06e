// The look table against the program's caption tables: every look sits at
// its category and number and carries the caption the program shows.

#include "looks/looktable.h"

#include "common/constants.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace zefa::looks;

namespace {

// The caption the program shows under look n of category c (0-3 first
// group, 4-7 second, 8-19 third).
QString programCaption(int c, int n)
{
    if (n < 4)
        return lutTopNames[4 * c + n];
    if (n < 8)
        return lutMidNames[4 * c + n - 4];
    return lutDownNames[12 * c + n - 8];
}

}  // namespace

TEST(LookTable, HoldsEveryLookInOrderWithTheProgramsCaption)
{
    const auto &table = lookTable();
    ASSERT_EQ(table.size(), 120u);
    for (size_t i = 0; i < table.size(); ++i) {
        const LookDescription &look = table[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << ": " << look.name);
        EXPECT_EQ(look.category, static_cast<int>(i) / 20);
        EXPECT_EQ(look.look, static_cast<int>(i) % 20);
        EXPECT_EQ(QString::fromStdString(look.caption), programCaption(look.category, look.look));
        EXPECT_EQ(&lookAt(look.category, look.look), &look);
    }
}

TEST(LookTable, NamesArePrintableAsciiForFileTitles)
{
    for (const LookDescription &look : lookTable()) {
        SCOPED_TRACE(look.caption);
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
