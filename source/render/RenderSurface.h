#pragma once

#include <cstdint>

// The renderer's record of the opened display; its presence means the renderer can draw.
struct RenderSurface
{
    int32_t width = 0;  // pixels
    int32_t height = 0;
    int32_t reserved = 0;
    int32_t horizontalDensity = 75;
    int32_t verticalDensity = 75;
};
