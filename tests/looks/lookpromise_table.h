#pragma once

#include "lookpromise.h"

#include <vector>

// What each caption promises: (category, look, promise) rows, several rows
// per look where its caption says more than one thing.
struct PromiseRow {
    int category;
    int look;
    Promise promise;
};

const std::vector<PromiseRow> &promiseTable();
