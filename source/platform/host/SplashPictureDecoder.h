#pragma once

#include <cstdint>
#include <vector>

// Decodes a PNG held in memory into RGBA rows, top row first. False when it cannot.
bool decodePngToRgba(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width, int& height);
