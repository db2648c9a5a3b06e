#pragma once

#include "lookparams.h"

#include <string>

namespace zefa::looks {

// One of the product's looks: where it sits (category 0..5, look 0..19: 0-3
// first group, 4-7 second, 8-19 third), a short English name for file titles
// and tools, and the parameters that make it. The caption the program shows
// under it comes from the program's own caption tables, by that place.
struct LookDescription {
    int category = 0;
    int look = 0;
    std::string name;
    LookParams params;
};

}  // namespace zefa::looks
