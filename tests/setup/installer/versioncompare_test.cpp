#include "setup/installer/versioncompare.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, ComponentByComponent)
{
    const struct
    {
        const char *a;
        const char *b;
        int order;
    } rows[] = {
        {"2.3.2", "2.3.2", 0},
        {"2.3.10", "2.3.2", 1},   // a joined number would agree here (2310 > 232) ...
        {"2.4", "2.3.2", 1},      // ... but not here (24 < 232)
        {"1.10.0", "1.9.9", 1},   // nor here (1100 > 199 holds, 1.10 vs 1.9 must too)
        {"10.0", "9.9.9", 1},     // nor here (100 < 999)
        {"1.0.0", "2.3.2", -1},
        {"2.3.1", "2.3.2", -1},
        {"", "2.3.2", -1},        // no DisplayVersion: older
        {"", "", 0},
        {"", "0", 0},
        {"2.3.2.0", "2.3.2", 0},  // a missing component counts as 0
        {"2.3.2.1", "2.3.2", 1},
        {"02.03.002", "2.3.2", 0},
        {" 2. 3.2", "2.3.2", 0},  // blanks before a number are skipped
        {"2.3.2b", "2.3.2", 0},   // only the leading digits count
        {"x.y", "0.0", 0},
        {"99999999999999999999.1", "99999999999999999999.0", 1}, // no overflow
        {"100000000000000000000", "99999999999999999999", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.order);
        EXPECT_EQ(compareVersions(QString::fromLatin1(row.b), QString::fromLatin1(row.a)), -row.order);
    }
}

} // namespace
