#pragma once

#include <cstdint>
#include <vector>

// A decoded picture: RGBA rows, top row first, each row directly after the previous one.
struct PictureData
{
    uint8_t* pixels = nullptr;  // owned: new[] of width * height * bytesPerPixel
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 4;
    // The mipmap levels below the picture, one after another, when they were made ahead of the
    // upload (makeMipmapLevels); empty otherwise, and the renderer makes them itself.
    std::vector<uint8_t> levels;

    PictureData() = default;
    PictureData(uint8_t* pixels, int32_t width, int32_t height) : pixels(pixels), width(width), height(height) {}
    ~PictureData() { delete[] pixels; }
    PictureData(const PictureData&) = delete;
    PictureData& operator=(const PictureData&) = delete;
};
