#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An encoded PNG of width x height RGBA pixels: pixel (x, y) = (x, y, x + y, 255), each mod 256.
std::vector<uint8_t> makeTestPng(int width, int height);

// What loadTexturePicture leaves in a texture of the given kinds for the path, in words: the
// result, the sizes, the square mode and every byte of the picture (released again).
std::string loadedPictureText(const std::string& path, int filterKind, float squareMode);
