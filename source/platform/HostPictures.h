#pragma once

#include <cstddef>
#include <cstdint>

// Picture decoding of the host (PNG and JPEG at least).
constexpr int maxPictureEdge = 16384;  // larger pictures are refused

// The size of an encoded picture without decoding it; false when it is no picture.
bool hostPictureSize(const uint8_t* bytes, size_t size, int& width, int& height);
// Decodes into a new[] array of width * height * 4 RGBA bytes, top row first. Null when the
// bytes are no picture, or the picture is larger than maxPictureEdge on an edge.
uint8_t* hostDecodePicture(const uint8_t* bytes, size_t size, int& width, int& height);
// Scales RGBA pixels into a caller's buffer of targetWidth * targetHeight * 4 bytes.
bool hostResizePicture(const uint8_t* pixels, int width, int height, uint8_t* target, int targetWidth,
                       int targetHeight);
