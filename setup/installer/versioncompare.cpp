#include "setup/installer/versioncompare.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {

// The component's number as its digits without leading zeros ("" for 0), so
// numbers of any length compare without overflow.
QString componentDigits(const QString &component)
{
    int i = 0;
    while (i < component.size() && component.at(i).isSpace())
        ++i;
    const int first = i;
    while (i < component.size() && component.at(i) >= QLatin1Char('0') && component.at(i) <= QLatin1Char('9'))
        ++i;
    QString digits = component.mid(first, i - first);
    int zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros);
}

int compareDigits(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = QString::compare(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const int count = std::max(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        const QString l = i < left.size() ? componentDigits(left.at(i)) : QString();
        const QString r = i < right.size() ? componentDigits(right.at(i)) : QString();
        if (const int order = compareDigits(l, r))
            return order;
    }
    return 0;
}
