#include "common/lookslot.h"

#include "common/constants.h"

#include <iterator>

namespace {

struct GroupTable {
    int fileOffset;
    int buttonCount;
    const QString *captions; // buttonCount per category, category-major
};

GroupTable tableOf(LookGroup group)
{
    switch (group) {
    case LookGroup::Top: return {0, 4, lutTopNames};
    case LookGroup::Middle: return {4, 4, lutMidNames};
    case LookGroup::Bottom: return {8, 12, lutDownNames};
    }
    return {0, 0, nullptr};
}

static_assert(std::size(lutTopNames) == lookCategoryCount * 4, "four top captions per category");
static_assert(std::size(lutMidNames) == lookCategoryCount * 4, "four middle captions per category");
static_assert(std::size(lutDownNames) == lookCategoryCount * 12, "twelve bottom captions per category");
static_assert(4 + 4 + 12 == lookFilesPerCategory, "the three groups hold every look file");

} // namespace

int lookGroupFileOffset(LookGroup group)
{
    return tableOf(group).fileOffset;
}

int lookGroupButtonCount(LookGroup group)
{
    return tableOf(group).buttonCount;
}

int lookFileNumber(LookGroup group, int buttonId)
{
    const GroupTable table = tableOf(group);
    if (buttonId < 0 || buttonId >= table.buttonCount)
        return -1;
    return table.fileOffset + buttonId;
}

LookSlot lookSlot(int category, int fileNumber)
{
    if (category < 0 || category >= lookCategoryCount || fileNumber < 0 || fileNumber >= lookFilesPerCategory)
        return {};
    for (LookGroup group : {LookGroup::Bottom, LookGroup::Middle, LookGroup::Top}) {
        const GroupTable table = tableOf(group);
        if (fileNumber >= table.fileOffset) {
            const int id = fileNumber - table.fileOffset;
            return {group, id, table.captions[category * table.buttonCount + id]};
        }
    }
    return {};
}
