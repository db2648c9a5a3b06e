#include "scriptstring.h"

QString scriptStringContent(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '\'' || u == '"') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            // Halves of a surrogate pair stay as they are, so characters
            // outside the basic plane pass whole.
            out += c;
        }
    }
    return out;
}
