// Test helper: writes into a registry store from a process of its own.
//   registry_test_writer <root> values <id> <count>
//       says "ready" on standard output and waits for a line on standard
//       input, then writes the values "w<id>-<i>" = "<i>" for i = 0 ..
//       count-1, one call each, alternating the two spellings of the product
//       key. The wait lets a test start several writers at one moment.
//   registry_test_writer <root> forever
//       rewrites the value "step" with 0, 1, 2, ... until it is killed.
// Exits with 1 on the first failed write.
#include "platform/registrystore.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const platform::RegistryStore store(QString::fromLocal8Bit(argv[1]));
    const QString keys[] = {
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA"),
        QStringLiteral("HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\currentversion\\uninstall\\zefa"),
    };
    if (std::strcmp(argv[2], "values") == 0 && argc == 5) {
        const int id = std::atoi(argv[3]);
        const int count = std::atoi(argv[4]);
        std::puts("ready");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 2;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("w%1-%2").arg(id).arg(i);
            if (!store.setValue(keys[i % 2], name, platform::RegistryValue::fromString(QString::number(i))))
                return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[2], "forever") == 0) {
        for (quint32 i = 0;; ++i) {
            if (!store.setValue(keys[0], QStringLiteral("step"), platform::RegistryValue::fromDword(i)))
                return 1;
        }
    }
    return 2;
}
