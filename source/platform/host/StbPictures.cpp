// Picture decoding and scaling through stb_image and stb_image_resize. This file holds the
// implementations of both libraries for the whole program.
#include "HostPictures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>

namespace {

// stb takes the length as an int, so a size above INT_MAX would not survive the cast.
bool fitsStb(size_t size)
{
    return size > 0 && size <= static_cast<size_t>(INT_MAX);
}

}  // namespace

bool hostPictureSize(const uint8_t* bytes, size_t size, int& width, int& height)
{
    if (!bytes || !fitsStb(size))
        return false;
    int components = 0;
    // This parses the header without decoding pixels; the component count is dropped.
    return stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &components) != 0;
}

// Width and height are written only on success. The caller owns the returned array and must
// release it with delete[].
uint8_t* hostDecodePicture(const uint8_t* bytes, size_t size, int& width, int& height)
{
    int w = 0, h = 0;
    if (!hostPictureSize(bytes, size, w, h))
        return nullptr;
    // The size from the header is checked before decoding, so an oversized picture is refused
    // before memory for its pixels is taken.
    if (w <= 0 || h <= 0 || w > maxPictureEdge || h > maxPictureEdge)
        return nullptr;
    int components = 0;
    // The 4 asks for RGBA whatever the file holds, which the byte count below relies on: 3 x 2
    // pixels take 24 bytes.
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &components, 4);
    if (!decoded)
        return nullptr;
    size_t byteCount = static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
    uint8_t* pixels = new uint8_t[byteCount];
    // The copy lets callers use delete[]; stb's own buffer has to go back through stbi_image_free.
    std::memcpy(pixels, decoded, byteCount);
    stbi_image_free(decoded);
    width = w;
    height = h;
    return pixels;
}

bool hostResizePicture(const uint8_t* pixels, int width, int height, uint8_t* target, int targetWidth, int targetHeight)
{
    if (!pixels || !target || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return false;
    // A stride of 0 means tightly packed rows, so target needs targetWidth * targetHeight * 4
    // bytes.
    return stbir_resize_uint8(pixels, width, height, 0, target, targetWidth, targetHeight, 0, 4) != 0;
}
