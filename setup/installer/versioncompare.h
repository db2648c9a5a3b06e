#pragma once
// Comparing two dotted version texts, component by component.

#include <QString>

// -1 when `a` is older than `b`, 0 when they name the same version, 1 when
// `a` is newer. The texts are cut at every "."; each component counts as the
// number its leading decimal digits give (white space before them skipped,
// 0 when there are none, any length), and a missing component counts as 0.
// So "2.4" is newer than "2.3.2", "1.10.0" newer than "1.9.9", "2.3.10"
// newer than "2.3.2", "2.3.2.0" the same as "2.3.2", and "" older than
// anything but "0".
int compareVersions(const QString &a, const QString &b);
