/*
 * Builds PNG test data in memory and turns the outcome of a texture load into a string that tests
 * can compare. The first part fills an RGBA buffer and has the stb encoder pass its output through
 * a callback into a vector, so no file is written. The second loads a picture into a local
 * texture, copies what it needs into the text and then releases the picture.
 */
#include "TestPictures.h"

#include "CTexture.h"
#include "PictureData.h"
#include "TexturePictures.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Adds at the end, so the result is right however many pieces the encoder delivers.
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> makeTestPng(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    std::vector<uint8_t> png;
    // The last argument is the stride in bytes: rows of four-byte pixels without padding.
    stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

std::string loadedPictureText(const std::string& path, int filterKind, float squareMode)
{
    CTexture texture;
    texture.filterKind = filterKind;
    texture.squareMode = squareMode;
    const bool ok = loadTexturePicture(&texture, path);
    std::string text = std::string(ok ? "loaded " : "failed ") + std::to_string(texture.width) + "x" +
        std::to_string(texture.height) + " square " + std::to_string(texture.squareMode);
    if (texture.picture) {
        const PictureData& picture = *texture.picture;
        text += " picture " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + " ";
        // The length is given because pixel bytes can be zero, which would end a C string early.
        text.append(reinterpret_cast<const char*>(picture.pixels),
                    static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4u);
    }
    releaseTexturePicture(&texture);
    return text;
}
