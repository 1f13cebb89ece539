#include "TexturePictures.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "HostPictures.h"
#include "PictureData.h"
#include "WorkCosts.h"

#include <algorithm>

bool decodeTexturePicture(CTexture* texture, const uint8_t* bytes, size_t size)
{
    if (!texture)
        return false;
    releaseTexturePicture(texture);
    ScopedWorkCost cost(WorkKind::pictureDecode);
    const int maxEdge = renderer ? renderer->getMaxTextureSize() : 256;

    int ownWidth = 0, ownHeight = 0;
    uint8_t* decoded = hostDecodePicture(bytes, size, ownWidth, ownHeight);
    if (!decoded)
        return false;
    texture->width = ownWidth;
    texture->height = ownHeight;
    int w = ownWidth, h = ownHeight;

    if (texture->squareMode == 1.0f && !(renderer && renderer->squareTexturesFlag))
        texture->squareMode = 0.0f;
    bool keepSize =
        renderer && renderer->supportsNpotTextures() && texture->squareMode != 1.0f && texture->filterKind != 3;
    if (!keepSize) {
        roundToPowerOfTwo(w, h);
        if (texture->squareMode != 0.0f)
            w = h = std::max(w, h);
    }
    w = std::min(w, maxEdge);
    h = std::min(h, maxEdge);

    uint8_t* pixels = decoded;
    if (w != ownWidth || h != ownHeight) {
        pixels = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * 4u];
        bool scaled = hostResizePicture(decoded, ownWidth, ownHeight, pixels, w, h);
        delete[] decoded;
        if (!scaled) {
            delete[] pixels;
            return false;
        }
    }
    texture->picture = new PictureData(pixels, w, h);
    texture->sourceWidth = ownWidth;
    texture->sourceHeight = ownHeight;
    texture->centre = Vector2D(static_cast<float>(ownWidth / 2), static_cast<float>(ownHeight / 2));
    return true;
}

bool loadTexturePicture(CTexture* texture, const std::string& path)
{
    if (CFileHandle* file = CFileHandle::openReadLocal(path)) {
        size_t size = 0;
        uint8_t* bytes = CFileHandle::readAllRaw(file, &size);
        bool ok = bytes && decodeTexturePicture(texture, bytes, size);
        freeFileBuffer(bytes);
        CFileHandle::close(file);
        return ok;
    }
    CAssetArchive* archive = currentArchive();
    if (!archive)
        return false;
    CAssetData* entry = CAssetArchive::read(archive, path);
    if (!entry)
        return false;
    bool ok = entry->size >= 0 && decodeTexturePicture(texture, entry->data, static_cast<size_t>(entry->size));
    CAssetArchive::freeData(entry);
    return ok;
}

void uploadTexturePicture(CTexture* texture)
{
    if (!texture || !texture->picture)
        return;
    if (renderer)
        renderer->uploadTexture(texture, texture->picture->pixels);
    releaseTexturePicture(texture);
}

void releaseTexturePicture(CTexture* texture)
{
    if (!texture || !texture->picture)
        return;
    delete texture->picture;
    texture->picture = nullptr;
}

void roundToPowerOfTwo(int& width, int& height)
{
    for (int* v : {&width, &height}) {
        for (int k = 1; k <= 16; ++k) {
            int low = 1 << (k - 1), high = 1 << k;
            if (*v > low && *v <= high) {
                *v = (*v - low < high - *v) ? low : high;
                break;
            }
        }
    }
}
