#include "desktopentry.h"

#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString quoteExecArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // "%%" is a literal percent sign, not a field code
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString execValue(const QStringList &programAndArguments)
{
    QStringList quoted;
    for (const QString &argument : programAndArguments)
        quoted << quoteExecArgument(argument);
    return quoted.join(QLatin1Char(' '));
}

QString escapeDesktopString(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool writeDesktopEntry(const QString &path, const DesktopEntryKeys &keys, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot write the desktop entry \"%1\": %2").arg(path, reason);
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder \"%1\"").arg(folder));

    QByteArray content("[Desktop Entry]\n");
    for (const auto &key : keys)
        content += key.first.toUtf8() + '=' + escapeDesktopString(key.second).toUtf8() + '\n';

    QString reason;
    if (!writeFileAtomically(path, content, &reason))
        return fail(reason);
    return true;
}

bool removeDesktopEntry(const QString &path, QString *error)
{
    QFile file(path);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    if (file.remove())
        return true;
    if (error)
        *error = QStringLiteral("Cannot remove the desktop entry \"%1\": %2").arg(path, file.errorString());
    return false;
}

} // namespace platform
