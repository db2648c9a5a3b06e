#include "app/editor/photocategory.h"

#include "common/constants.h"

#include <iterator>

int categoryFromPath(const QString &path)
{
    for (int i = 0; i < int(std::size(lutCategoryShortNames)); ++i) {
        if (path.indexOf(lutCategoryShortNames[i], 1) > 0)
            return i;
    }
    return -1;
}
