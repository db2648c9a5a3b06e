#include "looklabel.h"

#include "looks/looktable.h"

#include "common/lookslot.h"

std::string lookLabel(int category, int look)
{
    const QString caption = lookSlot(category, look).caption;
    return std::to_string(category) + "/" + std::to_string(look) + " " + caption.toStdString() + " ("
         + zefa::looks::lookAt(category, look).name + ")";
}
