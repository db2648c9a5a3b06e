// Writes string values of the product's options into the registry store
// ($ZEFA_REGISTRY_ROOT, else the default root), as the installer records
// them. The run command lays out its installation with it.
//
//   zefa_storeset NAME=VALUE...
//
// Each value goes under the product's key (the path the programs read their
// options from). Exits with 1 when a value could not be stored (the reason is
// on standard error), 2 on a wrong command line.
#include "common/constants.h"
#include "common/optionstore.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zefa_storeset NAME=VALUE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString assignment = QString::fromLocal8Bit(argv[i]);
        const int equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            std::fprintf(stderr, "zefa_storeset: not NAME=VALUE: %s\n", argv[i]);
            return 2;
        }
        if (!writeSetting(uninstallRegPath, assignment.left(equals), assignment.mid(equals + 1)))
            return 1;
    }
    return 0;
}
