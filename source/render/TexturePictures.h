#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTexture;

// The pictures of textures: read from the disk or the data archive, decoded by the host, sized
// for the renderer and handed to it. A picture stays in the texture (`picture`) from decoding
// until its upload.

// Decodes a PNG or JPEG into the texture's picture, at the texture's own size unless the renderer
// needs powers of two (or a square for square-mode textures), and at most its largest edge.
// False, and no picture, when the bytes do not decode.
bool decodeTexturePicture(CTexture* texture, const uint8_t* bytes, size_t size);
// The file beside the program (through the read-path hook), else the current archive's entry.
bool loadTexturePicture(CTexture* texture, const std::string& path);
// Whether loadTexturePicture finds a file or an entry to read there; nothing is read.
bool texturePictureThere(const std::string& path);
// Reading and decoding ahead, on any thread: a listed path is read and decoded by
// preparePicture (once; false when the path is not listed or already taken), and
// loadTexturePicture for that path then takes the decoded picture instead of reading it again,
// with the same result. A listed path that loadTexturePicture meets before a worker claimed it
// is loaded there as it would be unlisted.
// Once the renderer is there, notePreparedPictureLimits (on its thread) lets the workers also
// scale a picture to the size the renderer needs for a texture of that name.
void listPreparedPicture(const std::string& path);
void notePreparedPictureLimits();
bool preparePicture(const std::string& path);
void dropPreparedPictures();  // every listed path and its picture; no worker may be preparing
// Hands the picture to the renderer and releases it; nothing without a picture.
void uploadTexturePicture(CTexture* texture);
void releaseTexturePicture(CTexture* texture);
// The mipmap levels below a picture of `channels` bytes a texel, one after another from the
// half-size level down to 1 x 1: each texel the rounded mean of the 2 x 2 texels above it (a
// halving blit with linear filtering gives the same). The renderer makes them at the upload;
// the preparation workers make them ahead for the pictures they prepare.
std::vector<uint8_t> makeMipmapLevels(const uint8_t* pixels, int width, int height, int channels);
size_t mipmapLevelsBytes(int width, int height, int channels);  // the size of what makeMipmapLevels makes
bool isPowerOfTwo(int n);
// Each edge to the nearer of the powers of two around it (ties up), up to 65536.
void roundToPowerOfTwo(int& width, int& height);
