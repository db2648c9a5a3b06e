#pragma once

#include "lookpromise.h"

#include <vector>

// What each caption promises: (category, look, promise, amount) rows,
// several rows per look where its caption says more than one thing. A look's
// main promises state their amount, about 70 % of what the look does today.
struct PromiseRow {
    int category;
    int look;
    Promise promise;
    double amount = 0; // what the caption is worth (see checkPromise); 0: the least that shows
};

const std::vector<PromiseRow> &promiseTable();
