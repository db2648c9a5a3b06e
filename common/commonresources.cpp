#include "commonresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside of any namespace.
static bool registerCommonImages()
{
    Q_INIT_RESOURCE(commonimages);
    return true;
}

void initCommonResources()
{
    static const bool registered = registerCommonImages();
    Q_UNUSED(registered)
}
