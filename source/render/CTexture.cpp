/*
 * Takes a texture from a name or a block of encoded bytes to a GL texture and back. Loading by
 * name tries the candidate paths, works out the mip levels of the decoded picture and uploads it;
 * the picture helpers decode and upload, the global renderer deletes, reads back and draws.
 * Releasing returns the object to its unloaded state but keeps name and kinds, so ensureLoaded can
 * repeat the load. A static object at the end registers the drawing factory.
 */
#include "CTexture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CDrawingFactory.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "PictureData.h"
#include "TexturePictures.h"
#include "Log.h"

namespace {

// The paths a texture of that name reads its picture from, in turn until `use` takes one: the
// name itself when it holds a ".", then the name with ".png", then with ".jpg".
template <class Use> bool firstPicturePath(const std::string& name, Use use)
{
    if (name.find('.') != std::string::npos && use(name))
        return true;
    return use(name + ".png") || use(name + ".jpg");
}

}  // namespace

CTexture::CTexture() : centre(0.0f, 0.0f) {}

CTexture::CTexture(const void* bytes, int size) : CTexture()
{
    // The name stays empty and mipLevels stays 1 on this path; when decoding fails, loaded stays 0
    // and the object still exists.
    filterKind = 1;
    if (bytes && size > 0 &&
        decodeTexturePicture(this, static_cast<const uint8_t*>(bytes), static_cast<size_t>(size))) {
        upload();
        loaded = 1;
    }
}

CTexture::~CTexture()
{
    releaseGl();
}

void CTexture::releaseGl()
{
    if (renderer && glId != noGlTexture)
        renderer->deleteTexture(this);
    releaseTexturePicture(this);
    // A vertex buffer refers to its caller's data without copying it, so the buffer goes before
    // the quad's floats are freed.
    if (quadBuffer && renderer)
        renderer->deleteVertexBuffer(quadBuffer);
    quadBuffer = nullptr;
    std::free(quadRecord);
    quadRecord = nullptr;
    loaded = 0;
    // A deleted GL name may be handed out again to another texture: forget it.
    glId = noGlTexture;
}

CTexture* CTexture::create(const std::string& name)
{
    CTexture* texture = new CTexture();
    kindsForName(name, texture->filterKind, texture->wrapKind, texture->squareMode);
    if (!texture->load(name))
        return destroy(texture);
    return texture;
}

CTexture* CTexture::createWaiting(const std::string& name)
{
    // This only probes for the picture; nothing is decoded until ensureLoaded calls load with the
    // name stored below.
    if (!firstPicturePath(name, texturePictureThere)) {
        log(engineTag, name);
        return nullptr;
    }
    CTexture* texture = new CTexture();
    kindsForName(name, texture->filterKind, texture->wrapKind, texture->squareMode);
    texture->name = name;
    return texture;
}

CTexture* CTexture::createFromMemory(const void* bytes, int size)
{
    return new CTexture(bytes, size);
}

CTexture* CTexture::destroy(CTexture* texture)
{
    delete texture;
    return nullptr;
}

void CTexture::kindsForName(const std::string& name, int& filter, int& wrap, float& square)
{
    // The folder may stand anywhere in the name. The other branch leaves square untouched, so the
    // caller's value survives.
    if (name.find("textures/") != std::string::npos) {
        filter = 3;
        wrap = 0;
        square = 1.0f;
    } else {
        filter = 1;
        wrap = 1;
    }
}

int CTexture::mipLevelsFor(int w, int h)
{
    const int m = w > h ? w : h;
    if (m <= 0)
        return 1;
    // For 300 x 200 the larger side gives log2 = 8.23, floored to 8, so 9 levels: 300, 150, 75 and
    // so on down to 1.
    return static_cast<int>(std::floor(std::log2(static_cast<double>(m)))) + 1;
}

bool CTexture::loadFile(const std::string& path)
{
    return loadTexturePicture(this, path);
}

bool CTexture::load(const std::string& newName)
{
    // The name is kept even when the load fails, so a later ensureLoaded tries the same paths
    // again.
    name = newName;
    const bool found = firstPicturePath(name, [this](const std::string& path) { return loadFile(path); });
    loadFailed = !found;
    if (!found) {
        log(engineTag, name);
        return false;
    }
    mipLevels = mipLevelsFor(width, height);
    upload();
    loaded = 1;
    return true;
}

void CTexture::upload()
{
    // The picture lives only until the upload, so its possibly scaled size is noted first.
    if (picture) {
        glWidth = picture->width;
        glHeight = picture->height;
    }
    uploadTexturePicture(this);
}

bool CTexture::ensureLoaded()
{
    if (loaded)
        return true;
    return load(name);
}

void CTexture::unload()
{
    if (!loaded)
        return;
    releaseGl();
}

bool CTexture::readPixelsFlipped(unsigned char** out)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!renderer || !loaded || glWidth <= 0 || glHeight <= 0)
        return false;
    // Widening before multiplying keeps the byte count from overflowing int.
    const size_t rowBytes = static_cast<size_t>(glWidth) * 4;
    const size_t total = rowBytes * static_cast<size_t>(glHeight);
    unsigned char* raw = new unsigned char[total];
    if (!renderer->readTexturePixels(this, raw, static_cast<int>(total))) {
        delete[] raw;
        return false;
    }
    unsigned char* flipped = new unsigned char[total];
    // With 4 rows, row 0 of the result comes from raw row 3 and row 3 from raw row 0. The caller
    // frees the result with delete[].
    for (int row = 0; row < glHeight; ++row)
        std::memcpy(flipped + row * rowBytes, raw + (glHeight - 1 - row) * rowBytes, rowBytes);
    delete[] raw;
    *out = flipped;
    return true;
}

void CTexture::draw()
{
    if (!renderer)
        return;
    renderer->bindVertexBuffer(quadBuffer);
    renderer->bindIndexBuffer(CSpriteBatch::quadIndexBuffer);
    renderer->bindTexture(this);
    // Six indices make the two triangles of one quad.
    renderer->drawElements(6);
}

namespace {

// Every program that makes textures has this file; it installs the real factory of the resource
// manager before main runs (the factory pointer is constant-initialised, so the order is safe).
struct FactoryInstaller
{
    FactoryInstaller()
    {
        // A factory that is already set is kept.
        if (!resourceFactory())
            setResourceFactory(&CDrawingFactory::instance());
    }
} factoryInstaller;

}  // namespace
