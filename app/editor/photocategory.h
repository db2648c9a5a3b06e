// The photo category a path names.
#pragma once

#include <QString>

// The first category i (0..5, in table order) whose short name
// (lutCategoryShortNames[i], common/constants.h) occurs in `path` after its
// first character; folders count as well as the file name, and case
// matters. -1 when no short name occurs: the caller then keeps the category
// in force.
int categoryFromPath(const QString &path);
