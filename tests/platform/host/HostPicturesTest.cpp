/*
 * Checks decoding a PNG to RGBA bytes, reading its size from the header, and resizing into a
 * buffer the caller supplies. Decoded pixels are a new array that the caller frees, and refused
 * input gives a null pointer.
 */
#include "HostPictures.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(HostPictures, DecodesToRgbaTopRowFirst)
{
    std::vector<uint8_t> png = makeTestPng(300, 200);
    int w = 0, h = 0;
    uint8_t* pixels = hostDecodePicture(png.data(), png.size(), w, h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    // Rows are 300 pixels of 4 bytes without padding, so this is byte (59700 + 7) * 4 = 238828.
    const uint8_t* p = &pixels[(199u * 300u + 7u) * 4u];  // pixel (7, 199)
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], 199);
    EXPECT_EQ(p[2], static_cast<uint8_t>(206));
    EXPECT_EQ(p[3], 255);
    delete[] pixels;
}

TEST(HostPictures, RefusesCorruptAndOversizedPictures)
{
    std::vector<uint8_t> png = makeTestPng(4, 4);
    std::vector<uint8_t> corrupt(png.begin(), png.begin() + 8);  // the signature alone
    int w = 0, h = 0;
    EXPECT_EQ(hostDecodePicture(corrupt.data(), corrupt.size(), w, h), nullptr);
    const uint8_t junk[] = "not a picture at all";
    EXPECT_EQ(hostDecodePicture(junk, sizeof junk, w, h), nullptr);
    EXPECT_EQ(hostDecodePicture(nullptr, 0, w, h), nullptr);

    // A header that claims 20000 x 2 pixels is refused before anything is decoded.
    std::vector<uint8_t> huge = png;
    const uint8_t width20000[4] = {0x00, 0x00, 0x4E, 0x20};
    // The width follows the 8 signature bytes, the 4-byte chunk length and the 4-byte chunk type,
    // hence offset 16. It is big-endian: 0x4E20 is 20000.
    std::memcpy(&huge[16], width20000, 4);  // IHDR width (its checksum is not checked first)
    ASSERT_TRUE(hostPictureSize(huge.data(), huge.size(), w, h));
    EXPECT_EQ(w, 20000);
    EXPECT_EQ(hostDecodePicture(huge.data(), huge.size(), w, h), nullptr);
}

TEST(HostPictures, ResizesIntoTheCallersBuffer)
{
    std::vector<uint8_t> png = makeTestPng(8, 8);
    int w = 0, h = 0;
    uint8_t* pixels = hostDecodePicture(png.data(), png.size(), w, h);
    ASSERT_NE(pixels, nullptr);
    // 4 x 2 pixels of 4 bytes: 32 bytes, the least the resize below needs.
    std::vector<uint8_t> target(4 * 2 * 4);
    EXPECT_TRUE(hostResizePicture(pixels, w, h, target.data(), 4, 2));
    EXPECT_EQ(target[3], 255);
    EXPECT_FALSE(hostResizePicture(pixels, w, h, target.data(), 0, 2));
    delete[] pixels;
}

}  // namespace
