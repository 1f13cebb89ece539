/*
 * Makes test pictures with stb_image_write: one function writes a PNG straight to disk, while the
 * encoders gather their bytes in a string, and the one-colour picture is filled in memory and then
 * sent through the PNG encoder.
 */
#include "ImageFiles.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {
// stb may call this several times for one picture (its JPEG writer does), so each piece is
// appended to the string behind `context`.
void appendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba)
{
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

std::string encodePng(int width, int height, const uint8_t* rgba)
{
    std::string out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba, width * 4);
    return out;
}

std::string encodeJpg(int width, int height, const uint8_t* rgba)
{
    std::string out;
    // JPEG has no alpha, so the fourth component is ignored; 95 is the quality out of 100.
    stbi_write_jpg_to_func(appendBytes, &out, width, height, 4, rgba, 95);
    return out;
}

std::string encodePlainPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return encodePng(width, height, pixels.data());
}
