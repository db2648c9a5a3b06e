#pragma once

#include "lookdescription.h"

#include <string>
#include <vector>

namespace zefa::looks {

// Turns looks into the texts of their .cube tables (CubeWriter), on a few
// threads at once.
class LookGenerator
{
public:
    // The table texts in the order of `looks`. A look that cannot be made
    // (a parameter out of range, say) ends the run: once every thread has
    // stopped, std::runtime_error names the first such look in table order,
    // "look <c>/<n> <name>: <reason>".
    static std::vector<std::string> cubeTexts(const std::vector<LookDescription> &looks);
};

}  // namespace zefa::looks
