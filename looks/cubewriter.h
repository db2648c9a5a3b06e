#pragma once

#include "lookdescription.h"

#include <string>

namespace zefa::looks {

// Writes a look as the text of a .cube table in the LUT pack's layout:
//   TITLE "..."
//   LUT_3D_SIZE 25
//   #INPUTGAMMA ... / #IMAGEPROFILE ... / #OUTPUTGAMMA ...
//   (blank line)
//   size^3 rows "r g b", six decimals each, red index fastest
//   a trailing block of "#" comment lines
// Inputs and outputs are display-encoded sRGB in 0..1.
class CubeWriter
{
public:
    static constexpr int kSize = 25;

    static std::string text(const LookDescription &look, int size = kSize);
};

}  // namespace zefa::looks
