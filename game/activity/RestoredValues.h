#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The saved game is outside data: each value it gives back is held to what the game itself can
// have, so no record leaves a game that cannot go on or cannot end.

// Not a finite number: the fallback; otherwise clamped to [lowest, highest].
inline float restoredFloat(float value, float lowest, float highest, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
}

inline int32_t restoredInt(int64_t value, int32_t lowest, int32_t highest)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, lowest, highest));
}
