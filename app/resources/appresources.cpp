#include "app/resources/appresources.h"

#include "common/commonresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside of any namespace.
static bool registerAppImages()
{
    Q_INIT_RESOURCE(appimages);
    return true;
}

void initAppResources()
{
    initCommonResources();
    static const bool registered = registerAppImages();
    Q_UNUSED(registered)
}
