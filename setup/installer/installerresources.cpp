#include "setup/installer/installerresources.h"

#include <QtGlobal>

#include <mutex>

void InitInstallerResources()
{
    // The skin zip lives in this static library: a program linking it must
    // pull the resource in by name.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(zefa_installer_skin_132); });
}
