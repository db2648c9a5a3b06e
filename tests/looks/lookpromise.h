#pragma once

#include "chartreading.h"

#include <string>

// What a caption promises, as something measurable on the chart. Each check
// compares the chart after a look with the chart before it. The figures below
// are the least that shows; a look's main promise states the amount its
// caption is worth (see lookpromise_table.cpp), so a weakened look misses it.
enum class Promise {
    Brighter,           // grey scale: mean L* up by 2.5 or more
    Darker,             // grey scale: mean L* down by 2.5 or more
    MoreContrast,       // grey scale 45..220: L* spread up by 1.5 or more
    LessContrast,       // grey scale 45..220: L* spread down by 1.5 or more
    DeeperShadows,      // greys 20 and 45: L* down by 2 or more
    LiftsShadows,       // greys 20..70 up by 4 or more, greys 220..255 within 2.5
    LowersHighlights,   // greys 190..245 down by 2.5 or more, greys 20..45 within 2
    MoreSaturated,      // colour patches: mean C* up by 1.5 or more
    LessSaturated,      // colour patches: mean C* down by 4 or more
    MutedGainMost,      // muted patches gain more chroma (relative) than vivid ones, by 0.05
    Warmer,             // red/blue ratio up by 0.02 or more
    Cooler,             // red/blue ratio down by 0.02 or more
    CoolShadowsWarmHighlights,  // greys 45, 70: blue > red; greys 190, 220: red > blue
    TealShadows,        // greys 45, 70: green and blue both at least 1 level above red
    FadedBlacks,        // black printed at least 5 levels up on some channel
    MoreRedYellow,      // warm patches gain 3 C* or more; skies and foliage within 1.5
    LessRedYellow,      // warm patches lose 5 C* or more; skies and foliage within 1.5
    MoreBlue,           // sky patches gain 3 C* or more; warm patches within 1.5
    LessBlue,           // sky patches lose 5 C* or more; warm patches within 1.5
    MoreGreen,          // foliage patches gain 3 C* or more; warm patches within 1.5
    LessGreen,          // foliage patches lose 5 C* or more; warm patches within 1.5
    TurnsHues,          // colour patches turn 8 degrees of hue or more on average
    KeepsVividColours,  // full red, green, yellow, cyan and magenta, autumn orange and
                        // yellow flower each keep 80 % of their C* or more
    NeutralGreys,       // grey patches keep R, G and B within one level
    Untoned,            // every patch R = G = B within one level
    Toned,              // monochrome with one hue: chroma at most 25, CIELAB hue within 15 degrees
    WarmTone,           // mid grey: red above blue by 3 levels or more
    CoolTone,           // mid grey: blue above red by 3 levels or more
};

const char *promiseName(Promise promise);

struct PromiseResult {
    bool kept = false;
    std::string detail;  // the measured figures, for the failure message
};

// `amount` replaces the promise's least figure (its magnitude, in the same
// unit) when it is above 0. KeepsVividColours, NeutralGreys, Untoned and Toned
// are limits, not amounts: they take none.
PromiseResult checkPromise(Promise promise, const ChartReading &before, const ChartReading &after,
                           double amount = 0);
