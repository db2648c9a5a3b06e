#pragma once

#include "lookdescription.h"

#include <vector>

namespace zefa::looks {

constexpr int kCategoryCount = 6;
constexpr int kLooksPerCategory = 20;

// The 120 looks, category-major and look-ascending: entry 20 * c + n is look
// n of category c. Built once, on first use; the reference stays valid for
// the life of the process.
const std::vector<LookDescription> &lookTable();

// Look n of category c; throws std::out_of_range outside 0..5 / 0..19.
const LookDescription &lookAt(int category, int look);

}  // namespace zefa::looks
