#include "common/optionstore.h"

#include "platform/registrystore.h"

#include <cstdio>

QString readSetting(QString path, QString key)
{
    const std::optional<platform::RegistryValue> value = platform::RegistryStore().value(path, key);
    return value ? value->text().value_or(QString()) : QString();
}

namespace {

// Store failures are described on standard error, where the store itself
// writes its reasons.
void reportNotSaved(const QString &path, const QString &key, const QString &error)
{
    std::fprintf(stderr, "zefa: the option %s\\%s was not saved: %s\n", qPrintable(path), qPrintable(key),
                 qPrintable(error));
}

} // namespace

bool writeSetting(QString path, QString key, QString value)
{
    QString error;
    if (platform::RegistryStore().setValue(path, key, platform::RegistryValue::fromString(value), &error))
        return true;
    reportNotSaved(path, key, error);
    return false;
}

bool hasSetting(QString path, QString key)
{
    return platform::RegistryStore().value(path, key).has_value();
}

bool removeSetting(QString path, QString key)
{
    QString error;
    if (platform::RegistryStore().removeValue(path, key, &error))
        return true;
    reportNotSaved(path, key, error);
    return false;
}
