#include "SplashPictureDecoder.h"

// A private copy of the PNG reader for the splash picture: static, so it stays out of the way of
// the picture decoder of the program's textures.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>

bool decodePngToRgba(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (!bytes || size == 0 || size > static_cast<uint32_t>(INT_MAX))
        return false;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}
