#include "setup/installer/installerchannel.h"

namespace {

// Cuts `name` before its last `bracket` when its first one is not the first
// character.
void cutBeforeBracket(QString &name, QChar bracket)
{
    if (name.isEmpty())
        return;
    const int first = name.indexOf(bracket);
    if (first > 0)
        name.truncate(name.lastIndexOf(bracket));
}

} // namespace

std::optional<QString> channelFromInstallerName(const QString &filePath)
{
    QString name = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const int firstUnderscore = name.indexOf(QLatin1Char('_'));
    if (name.isEmpty() || firstUnderscore <= 0)
        return std::nullopt;
    name.remove(0, name.lastIndexOf(QLatin1Char('_')) + 1);
    cutBeforeBracket(name, QLatin1Char('('));
    cutBeforeBracket(name, QChar(0xFF08)); // full-width "（"
    int end = name.size();
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    name.truncate(end);
    return name;
}
