// The looks one render of the look chain applies.
#pragma once

#include <array>

// A look category's folder and, per look group, the checked button and its
// strength. Groups are indexed in chain order: 0 top, 1 middle, 2 bottom
// (LookGroup in common/lookslot.h). A plain value: copy it freely.
struct LookSelection {
    // Category folder 0..5; -1 while no category is in force (nothing is
    // rendered then).
    int category = -1;
    // The checked button id of each group, -1 when none is checked.
    std::array<int, 3> ids{{-1, -1, -1}};
    // Each group's strength in percent, 0..100: the blend weight of its look.
    std::array<int, 3> strengths{{100, 100, 100}};

    // True when at least one group has a checked look.
    bool hasLook() const { return ids[0] >= 0 || ids[1] >= 0 || ids[2] >= 0; }
};
