#include "common/optionstore.h"

#include "platform/registrystore.h"

#include <cstdio>

QString readSetting(QString path, QString key)
{
    const std::optional<platform::RegistryValue> value = platform::RegistryStore().value(path, key);
    return value ? value->text().value_or(QString()) : QString();
}

bool writeSetting(QString path, QString key, QString value)
{
    QString error;
    if (platform::RegistryStore().setValue(path, key, platform::RegistryValue::fromString(value), &error))
        return true;
    std::fprintf(stderr, "zefa: the option %s\\%s was not saved: %s\n", qPrintable(path), qPrintable(key),
                 qPrintable(error));
    return false;
}
