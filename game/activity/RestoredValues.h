#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The saved game is outside data: each value it gives back is held to what the game itself can
// have, so no record leaves a game that cannot go on or cannot end.

// How many values of the record being read were replaced so far; the reader sets it to 0 before
// and logs the count after, so that no change to a record goes unsaid.
inline int& restoredCorrections()
{
    static int count = 0;
    return count;
}

// Not a finite number: the fallback; otherwise clamped to [lowest, highest].
inline float restoredFloat(float value, float lowest, float highest, float fallback)
{
    const float restored = std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
    if (!(restored == value))
        ++restoredCorrections();
    return restored;
}

inline int32_t restoredInt(int64_t value, int32_t lowest, int32_t highest)
{
    const int64_t restored = std::clamp<int64_t>(value, lowest, highest);
    if (restored != value)
        ++restoredCorrections();
    return static_cast<int32_t>(restored);
}
