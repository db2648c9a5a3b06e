// The updater `update`: checks the vendor's service for a newer version and
// installs it over the installation it lives in.
#include "setup/updater/updaterprogram.h"

int main(int argc, char **argv)
{
    return RunUpdater(argc, argv);
}
