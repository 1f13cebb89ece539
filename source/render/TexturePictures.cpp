#include "TexturePictures.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "HostPictures.h"
#include "PictureData.h"
#include "PreparedTable.h"
#include "WorkCosts.h"

#include <algorithm>
#include <mutex>

namespace {

// What the renderer allows a texture; with none, 256 texels an edge in powers of two.
struct PictureLimits
{
    int maxEdge = 256;
    bool npot = false;
    bool squareTextures = false;
};

PictureLimits rendererLimits()
{
    PictureLimits limits;
    if (renderer) {
        limits.maxEdge = renderer->getMaxTextureSize();
        limits.npot = renderer->supportsNpotTextures();
        limits.squareTextures = renderer->squareTexturesFlag != 0;
    }
    return limits;
}

// The size a picture gets in a texture of the given kinds; squareMode as the texture keeps it.
void plannedSize(const PictureLimits& limits, int filterKind, float& squareMode, int& w, int& h)
{
    if (squareMode == 1.0f && !limits.squareTextures)
        squareMode = 0.0f;
    const bool keepSize = limits.npot && squareMode != 1.0f && filterKind != 3;
    if (!keepSize) {
        roundToPowerOfTwo(w, h);
        if (squareMode != 0.0f)
            w = h = std::max(w, h);
    }
    w = std::min(w, limits.maxEdge);
    h = std::min(h, limits.maxEdge);
}

struct PreparedPicture
{
    bool read = false;          // the file or the archive entry was there and read whole
    uint8_t* pixels = nullptr;  // decoded, at its own size; null when it did not decode
    int width = 0, height = 0;
    uint8_t* sized = nullptr;  // the picture scaled to sizedWidth x sizedHeight, when it was
    int sizedWidth = 0, sizedHeight = 0;
    // The mipmap levels of the picture of levelsWidth x levelsHeight that a texture of this name
    // takes (the scaled one, else the decoded one), when such a texture is mipmapped.
    std::vector<uint8_t> levels;
    int levelsWidth = 0, levelsHeight = 0;

    PreparedPicture() = default;
    PreparedPicture(const PreparedPicture&) = delete;
    PreparedPicture& operator=(const PreparedPicture&) = delete;
    ~PreparedPicture()
    {
        delete[] pixels;
        delete[] sized;
    }
};

PreparedTable<PreparedPicture>& preparedPictures()
{
    static PreparedTable<PreparedPicture> table;
    return table;
}

// The renderer's limits as the main task last noted them, for the workers' scaling.
std::mutex limitsLock;
bool limitsNoted = false;
PictureLimits notedLimits;

// The bytes of the file beside the program, else of the archive's entry; false when neither is
// there whole.
template <class Use> bool withPictureBytes(const std::string& path, Use use)
{
    if (CFileHandle* file = CFileHandle::openReadLocal(path)) {
        size_t size = 0;
        uint8_t* bytes = CFileHandle::readAllRaw(file, &size);
        if (bytes)
            use(bytes, size);
        freeFileBuffer(bytes);
        CFileHandle::close(file);
        return bytes != nullptr;
    }
    CAssetArchive* archive = currentArchive();
    CAssetData* entry = archive ? CAssetArchive::read(archive, path) : nullptr;
    if (!entry)
        return false;
    const bool whole = entry->size >= 0;
    if (whole)
        use(entry->data, static_cast<size_t>(entry->size));
    CAssetArchive::freeData(entry);
    return whole;
}

// Sizes the decoded picture for the renderer into the texture; takes the decoded pixels, and the
// scaled ones when they are given (null otherwise) and of the size the texture needs.
bool fitTexturePicture(CTexture* texture, uint8_t* decoded, int ownWidth, int ownHeight, uint8_t* sized = nullptr,
                       int sizedWidth = 0, int sizedHeight = 0)
{
    texture->width = ownWidth;
    texture->height = ownHeight;
    int w = ownWidth, h = ownHeight;
    plannedSize(rendererLimits(), texture->filterKind, texture->squareMode, w, h);

    uint8_t* pixels = decoded;
    if (w != ownWidth || h != ownHeight) {
        if (sized && sizedWidth == w && sizedHeight == h) {
            pixels = sized;
            sized = nullptr;
            delete[] decoded;
        } else {
            pixels = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * 4u];
            bool scaled = hostResizePicture(decoded, ownWidth, ownHeight, pixels, w, h);
            delete[] decoded;
            if (!scaled) {
                delete[] pixels;
                delete[] sized;
                return false;
            }
        }
    }
    delete[] sized;
    texture->picture = new PictureData(pixels, w, h);
    texture->sourceWidth = ownWidth;
    texture->sourceHeight = ownHeight;
    texture->centre = Vector2D(static_cast<float>(ownWidth / 2), static_cast<float>(ownHeight / 2));
    return true;
}

}  // namespace

bool decodeTexturePicture(CTexture* texture, const uint8_t* bytes, size_t size)
{
    if (!texture)
        return false;
    releaseTexturePicture(texture);
    ScopedWorkCost cost(WorkKind::pictureDecode);
    int ownWidth = 0, ownHeight = 0;
    uint8_t* decoded = hostDecodePicture(bytes, size, ownWidth, ownHeight);
    return decoded && fitTexturePicture(texture, decoded, ownWidth, ownHeight);
}

bool loadTexturePicture(CTexture* texture, const std::string& path)
{
    bool listed = false;
    std::unique_ptr<PreparedPicture> prepared = preparedPictures().take(path, listed);
    if (listed) {
        if (!prepared || !prepared->read || !texture)
            return false;
        releaseTexturePicture(texture);
        if (!prepared->pixels)
            return false;
        ScopedWorkCost cost(WorkKind::pictureDecode);
        uint8_t* pixels = prepared->pixels;
        uint8_t* sized = prepared->sized;
        prepared->pixels = prepared->sized = nullptr;
        if (!fitTexturePicture(texture, pixels, prepared->width, prepared->height, sized, prepared->sizedWidth,
                               prepared->sizedHeight))
            return false;
        // The levels belong to the picture the texture took when it has their size: they were made
        // of the very pixels that the texture got at that size.
        PictureData& picture = *texture->picture;
        if (picture.width == prepared->levelsWidth && picture.height == prepared->levelsHeight)
            picture.levels = std::move(prepared->levels);
        return true;
    }
    bool ok = false;
    const bool read = withPictureBytes(
        path, [&](const uint8_t* bytes, size_t size) { ok = decodeTexturePicture(texture, bytes, size); });
    return read && ok;
}

bool texturePictureThere(const std::string& path)
{
    if (CFileHandle* file = CFileHandle::openReadLocal(path)) {
        CFileHandle::close(file);
        return true;
    }
    return CAssetArchive::contains(currentArchive(), path);
}

void listPreparedPicture(const std::string& path)
{
    preparedPictures().list(path);
}

void notePreparedPictureLimits()
{
    const PictureLimits limits = rendererLimits();
    std::lock_guard<std::mutex> guard(limitsLock);
    notedLimits = limits;
    limitsNoted = true;
}

bool preparePicture(const std::string& path)
{
    if (!preparedPictures().claim(path))
        return false;
    auto prepared = std::make_unique<PreparedPicture>();
    prepared->read = withPictureBytes(path, [&](const uint8_t* bytes, size_t size) {
        prepared->pixels = hostDecodePicture(bytes, size, prepared->width, prepared->height);
    });
    PictureLimits limits;
    bool known = false;
    {
        std::lock_guard<std::mutex> guard(limitsLock);
        limits = notedLimits;
        known = limitsNoted;
    }
    if (prepared->pixels && known) {
        // Scaled as a texture of this name would be; the loader checks the size before it uses it.
        int filter = 0, wrap = 0;
        float square = 0.0f;
        CTexture::kindsForName(path, filter, wrap, square);
        int w = prepared->width, h = prepared->height;
        plannedSize(limits, filter, square, w, h);
        if (w != prepared->width || h != prepared->height) {
            prepared->sized = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * 4u];
            prepared->sizedWidth = w;
            prepared->sizedHeight = h;
            if (!hostResizePicture(prepared->pixels, prepared->width, prepared->height, prepared->sized, w, h)) {
                delete[] prepared->sized;
                prepared->sized = nullptr;
            }
        }
        // The levels of a mipmapped texture, for the picture at the size it takes.
        const uint8_t* taken = w == prepared->width && h == prepared->height ? prepared->pixels : prepared->sized;
        if (taken && (filter == 2 || filter == 3) && isPowerOfTwo(w) && isPowerOfTwo(h)) {
            prepared->levels = makeMipmapLevels(taken, w, h, 4);
            prepared->levelsWidth = w;
            prepared->levelsHeight = h;
        }
    }
    preparedPictures().finish(path, std::move(prepared));
    return true;
}

void dropPreparedPictures()
{
    preparedPictures().clear();
    std::lock_guard<std::mutex> guard(limitsLock);
    limitsNoted = false;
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

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

size_t mipmapLevelsBytes(int width, int height, int channels)
{
    size_t total = 0;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        total += static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    }
    return total;
}

std::vector<uint8_t> makeMipmapLevels(const uint8_t* pixels, int width, int height, int channels)
{
    std::vector<uint8_t> levels(mipmapLevelsBytes(width, height, channels));
    const uint8_t* from = pixels;  // the level above: the picture itself, then the last level made
    uint8_t* below = levels.data();
    while (width > 1 || height > 1) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        for (int y = 0; y < h; ++y) {
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                for (int c = 0; c < channels; ++c) {
                    auto at = [&](int tx, int ty) {
                        return from[(static_cast<size_t>(ty) * width + tx) * channels + c];
                    };
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    below[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        from = below;
        below += static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels);
        width = w;
        height = h;
    }
    return levels;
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
