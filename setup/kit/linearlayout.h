#pragma once
// Shares `total` pixels among items along one axis: an item with a fixed
// extent (> 0) keeps it, the others share the rest equally (the last of them
// takes the remainder of the division). Returns each item's extent.

#include <QVector>

#include <algorithm>

inline QVector<int> shareExtent(const QVector<int> &fixed, int total)
{
    int used = 0, flexible = 0;
    for (int f : fixed) {
        if (f > 0)
            used += f;
        else
            ++flexible;
    }
    const int free = std::max(0, total - used);
    QVector<int> extents;
    int given = 0, seen = 0;
    for (int f : fixed) {
        if (f > 0) {
            extents.append(f);
            continue;
        }
        ++seen;
        const int share = seen == flexible ? free - given : free / flexible;
        given += share;
        extents.append(share);
    }
    return extents;
}
