#pragma once

#include <cstdint>
#include <string>

// Small pictures for tests: fixtures made at run time, frames written for people to look at.
// Pixels are RGBA rows, top row first.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba);
std::string encodePng(int width, int height, const uint8_t* rgba);
std::string encodeJpg(int width, int height, const uint8_t* rgba);
// A picture of one colour.
std::string encodePlainPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
