#include "looklabel.h"

#include "looks/looktable.h"

#include "common/constants.h"

std::string lookLabel(int category, int look)
{
    // Looks 0-3 are the first group's buttons, 4-7 the second's, 8-19 the third's.
    const QString caption = look < 4   ? lutTopNames[4 * category + look]
                            : look < 8 ? lutMidNames[4 * category + look - 4]
                                       : lutDownNames[12 * category + look - 8];
    return std::to_string(category) + "/" + std::to_string(look) + " " + caption.toStdString() + " ("
         + zefa::looks::lookAt(category, look).name + ")";
}
