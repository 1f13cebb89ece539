#pragma once

#include <cstdint>

// The game's summary of a controller: two sticks and the button groups.
struct CControllerState
{
    float stick[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t flags[5] = {0, 0, 0, 0, 0};
    int32_t index = -1;
    uint32_t word = 0;
    uint64_t wideWord = 0;
};
