#pragma once

#include <cstdint>
#include <vector>

// An encoded PNG of width x height RGBA pixels: pixel (x, y) = (x, y, x + y, 255), each mod 256.
std::vector<uint8_t> makeTestPng(int width, int height);
