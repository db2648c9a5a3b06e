// One smart-tone proposal.
#pragma once

#include "app/editor/lookselection.h"

// A category and up to one look per group, all rendered at one strength.
// Two picks are equal when all four fields are equal.
struct SmartPick {
    int category = -1; // 0..5; -1 until a category has been drawn
    int top = -1;      // top group button 0..3 (file top); -1: group not used
    int mid = -1;      // middle group button 0..3 (file mid + 4); -1: not used
    int down = -1;     // bottom group button 0..11 (file down + 8); -1: not used

    // True when the pick uses at least one group (otherwise rendering it
    // changes nothing).
    bool usesAnyGroup() const { return top >= 0 || mid >= 0 || down >= 0; }

    // The look chain's selection for this pick, every group at `strength`.
    LookSelection looks(int strength) const
    {
        LookSelection selection;
        selection.category = category;
        selection.ids = {{top, mid, down}};
        selection.strengths = {{strength, strength, strength}};
        return selection;
    }

    bool operator==(const SmartPick &other) const
    {
        return category == other.category && top == other.top && mid == other.mid
            && down == other.down;
    }
    bool operator!=(const SmartPick &other) const { return !(*this == other); }
};
