// Textures: upload, binding per unit, deletion, anisotropy and pixel reads.
#include "CEGL20Renderer.h"

#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "PictureData.h"
#include "RenderSurface.h"
#include "TexturePictures.h"
#include "VBO.h"
#include "WorkCosts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace GLFunctionTable;

namespace {

int maxTextureSize = -1;  // asked once

// Empties every cache entry that names the texture: its GL name is gone or about to change.
void forgetBoundTexture(CTexture* texture)
{
    for (CTexture*& entry : boundTextures)
        if (entry == texture)
            entry = nullptr;
}

bool validUnit(int unit)
{
    return unit >= 0 && unit < CEGL20Renderer::textureUnitCount;
}

// The mipmap levels below level 0 (makeMipmapLevels), uploaded to the bound texture. Made on the
// CPU rather than by glGenerateMipmap: a software rasteriser makes the levels by drawing, and
// its first chain compiles its drawing programs, seconds at start.
// `stored`: the texture has storage for every level, which takes each level as a sub-image.
void uploadMipmapLevels(const std::vector<uint8_t>& levels, int width, int height, int channels, GLenum format,
                        bool stored)
{
    const uint8_t* level = levels.data();
    for (int index = 1; width > 1 || height > 1; ++index) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        if (stored)
            glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, width, height, format, GL_UNSIGNED_BYTE, level);
        else
            glTexImage2D(GL_TEXTURE_2D, index, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                         level);
        level += static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    }
}

// No pixel of the picture lets what lies behind it show.
bool pictureIsOpaque(const PictureData& picture)
{
    if (picture.bytesPerPixel == 3)
        return true;
    if (picture.bytesPerPixel != 4 || !picture.pixels)
        return false;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < count; ++i)
        if (picture.pixels[i * 4 + 3] != 255)
            return false;
    return true;
}

// Every pixel of the picture is white, whatever its alpha (the fonts' glyphs).
bool pictureIsWhite(const PictureData& picture)
{
    if (picture.bytesPerPixel != 4 || !picture.pixels)
        return false;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = picture.pixels + i * 4;
        if (pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255)
            return false;
    }
    return true;
}

// The alpha of each pixel, one byte each, in the picture's order.
std::vector<uint8_t> alphaOf(const PictureData& picture)
{
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    std::vector<uint8_t> alpha(count);
    for (size_t i = 0; i < count; ++i)
        alpha[i] = picture.pixels[i * 4 + 3];
    return alpha;
}

// Pixel reads pass the sampler's swizzle by: a one-channel texture reads back as its alpha in
// red. Each pixel of the buffer becomes the white with that alpha that was uploaded.
void whitenAlphaTexels(const CTexture* texture, void* buffer, int width, int height)
{
    if (!texture->whiteWithAlpha)
        return;
    uint8_t* pixel = static_cast<uint8_t*>(buffer);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        pixel[3] = pixel[0];
        pixel[0] = pixel[1] = pixel[2] = 255;
    }
}

}  // namespace

uint32_t CEGL20Renderer::genTexture()
{
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

void CEGL20Renderer::uploadTexture(CTexture* texture, const void* pixels)
{
    if (!texture)
        return;
    ScopedWorkCost cost(WorkKind::textureUpload);
    GLuint id = 0;
    texture->glId = 0;
    glGenTextures(1, &id);
    texture->glId = static_cast<int>(id);
    textureList.push_back(texture);

    forgetBoundTexture(texture);
    setActiveTexture(0);
    glBindTexture(GL_TEXTURE_2D, id);
    boundTextures[0] = texture;

    const PictureData* picture = texture->picture;
    int width = picture ? picture->width : texture->width;
    int height = picture ? picture->height : texture->height;
    texture->opaque = picture && pixels == picture->pixels && pictureIsOpaque(*picture);
    const int filterKind = texture->filterKind;
    const bool mipmapped = filterKind == 2 || filterKind == 3;
    const bool ownLevels =
        mipmapped && pixels && picture && pixels == picture->pixels && isPowerOfTwo(width) && isPowerOfTwo(height);
    // The levels made here go into storage made for the whole chain at once: level by level, the
    // driver keeps each level apart and copies them all into a new chain when it is first drawn.
    const bool stored = ownLevels && glTexStorage2D && glTexSubImage2D;
    // OpenGL ES takes RGB data only into an RGB texture.
    const bool rgb = picture && picture->bytesPerPixel == 3;
    const GLenum format = rgb ? GL_RGB : GL_RGBA;
    // A white picture (a font) keeps only its alpha, a quarter of the memory: the sampler reads
    // it back as white with that alpha, the same texels as the four channels gave. Its rows are
    // whole four-byte units, as GL reads them by default.
    texture->whiteWithAlpha =
        !mipmapped && pixels && picture && pixels == picture->pixels && width % 4 == 0 && pictureIsWhite(*picture);
    if (texture->whiteWithAlpha) {
        const std::vector<uint8_t> alpha = alphaOf(*picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else if (stored) {
        glTexStorage2D(GL_TEXTURE_2D, CTexture::mipLevelsFor(width, height), rgb ? GL_RGB8 : GL_RGBA8, width, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    }

    int filter = filterKind >= 0 && filterKind <= 3 ? textureFilters[filterKind] : GL_LINEAR;
    setTextureFilter(filter, filterKind == 0 ? GL_NEAREST : GL_LINEAR);
    if (texture->wrapKind == 0 || texture->wrapKind == 1)
        setTextureWrap(textureWraps[texture->wrapKind], textureWraps[texture->wrapKind]);

    makeTextureQuad(texture);

    if (mipmapped) {
        if (ownLevels) {
            // The levels made ahead with the picture where they are of its size and kind, else
            // made here.
            const int channels = rgb ? 3 : 4;
            const bool madeAhead = picture->levels.size() == mipmapLevelsBytes(width, height, channels);
            const std::vector<uint8_t> made = madeAhead
                ? std::vector<uint8_t>()
                : makeMipmapLevels(static_cast<const uint8_t*>(pixels), width, height, channels);
            uploadMipmapLevels(madeAhead ? picture->levels : made, width, height, channels, format, stored);
        } else
            glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropyLevel));
}

void CEGL20Renderer::makeTextureQuad(CTexture* texture)
{
    // Four corners of the texture's size from the origin, then the unit square.
    if (texture->quadBuffer)
        deleteVertexBuffer(texture->quadBuffer);
    std::free(texture->quadRecord);
    texture->quadRecord = static_cast<float*>(std::malloc(20 * sizeof(float)));
    VBO::fillQuadPositions(texture->quadRecord, 0.0f, 0.0f, static_cast<float>(texture->width),
                           static_cast<float>(texture->height));
    VBO::fillQuadTexCoords(texture->quadRecord + 12, 0.0f, 0.0f, 1.0f, 1.0f);
    texture->quadBuffer =
        createVertexBuffer(80, texture->quadRecord, vertexTagPositionComponents, 3, vertexTagTexCoord0Components, 2,
                           vertexTagTexCoord0Offset, 48, vertexTagCount, 4, vertexTagEnd);
}

void CEGL20Renderer::deleteTexture(CTexture* texture)
{
    if (!texture)
        return;
    if (texture->glId > 0) {
        GLuint id = static_cast<GLuint>(texture->glId);
        glDeleteTextures(1, &id);
    }
    forgetBoundTexture(texture);  // no unit may claim a deleted GL name
    textureList.remove(texture);
}

void CEGL20Renderer::setTextureFilter(int minFilter, int magFilter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void CEGL20Renderer::setTextureWrap(int s, int t)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t);
}

void CEGL20Renderer::bindOnUnit(CTexture* texture, int unit)
{
    if (!validUnit(unit) || texture == boundTextures[unit])
        return;
    if (texture) {
        setActiveTexture(unit);
        // A texture that is not loaded has no GL name: the unit is left without one.
        glBindTexture(GL_TEXTURE_2D, texture->glId > 0 ? static_cast<GLuint>(texture->glId) : 0);
    }
    boundTextures[unit] = texture;
}

void CEGL20Renderer::bindTexture(CTexture* texture)
{
    bindOnUnit(texture, 0);
}

void CEGL20Renderer::bindTextureUnit(CTexture* texture, int unit, int combineMode)
{
    if (unit >= 1 && unit <= 3 && currentProgram) {
        int32_t location = unit == 1 ? currentProgram->loc.combineBlendTex1
            : unit == 2              ? currentProgram->loc.combineBlendTex2
                                     : currentProgram->loc.combineBlendTex3;
        int32_t& cached = currentProgram->combineBlendTex[unit - 1];
        if (location >= 0 && cached != combineMode)
            glUniform1i(location, combineMode);
        cached = combineMode;
    }
    bindOnUnit(texture, unit);
}

void CEGL20Renderer::bindMap(CTexture* texture, int unit, int location, bool& enabled)
{
    if (location >= 0) {
        if (!texture) {
            if (enabled)
                setUniform1i(location, 0);
            enabled = false;
            boundTextures[unit] = nullptr;
            return;
        }
        if (!enabled)
            setUniform1i(location, 1);
        enabled = true;
    } else if (!texture) {
        boundTextures[unit] = nullptr;
        return;
    }
    bindOnUnit(texture, unit);
}

void CEGL20Renderer::bindNormalMap(CTexture* texture)
{
    bool withoutProgram = false;
    CShaderProgram* program = currentProgram;
    bindMap(texture, 4, program ? program->loc.enableNormalMap : -1,
            program ? program->normalMapEnabled : withoutProgram);
}

void CEGL20Renderer::bindSpecularMap(CTexture* texture)
{
    bool withoutProgram = false;
    CShaderProgram* program = currentProgram;
    bindMap(texture, 5, program ? program->loc.enableSpecularMap : -1,
            program ? program->specularMapEnabled : withoutProgram);
}

void CEGL20Renderer::bindEmissionMap(CTexture* texture)
{
    bool withoutProgram = false;
    CShaderProgram* program = currentProgram;
    bindMap(texture, 6, program ? program->loc.enableEmissionMap : -1,
            program ? program->emissionMapEnabled : withoutProgram);
}

void CEGL20Renderer::bindDepthMap(CTexture* texture)
{
    if (!texture)
        return;
    setActiveTexture(7);
    if (texture != boundTextures[7])
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->glId));
    boundTextures[7] = texture;
}

int CEGL20Renderer::getMaxAnisotropy()
{
    GLfloat value = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    return static_cast<int>(value);
}

void CEGL20Renderer::setAnisotropyLevel(int level)
{
    if (level == anisotropyLevel)
        return;
    anisotropyLevel = std::max(level, 1);
    std::vector<CTexture*> textures(textureList.begin(), textureList.end());
    for (CTexture* texture : textures) {
        if (texture->canReload()) {
            texture->unload();
            texture->ensureLoaded();
        } else {
            // Made from memory: there is no name to load it again by, so it keeps its picture
            // and takes the new level in place.
            bindTexture(texture);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropyLevel));
        }
    }
}

int CEGL20Renderer::getMaxTextureSize()
{
    if (maxTextureSize < 0) {
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        maxTextureSize = value;
        log(engineTag, "MaxTexturesize: " + std::to_string(value));
    }
    return maxTextureSize;
}

bool CEGL20Renderer::readTexturePixels(CTexture* texture, void* buffer, int bufferSize)
{
    if (!texture || !buffer || texture->glId <= 0)
        return false;
    int width = texture->glWidth > 0 ? texture->glWidth : texture->width;
    int height = texture->glHeight > 0 ? texture->glHeight : texture->height;
    if (width <= 0 || height <= 0 || bufferSize < 0 ||
        static_cast<size_t>(bufferSize) < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    if (glGetTexImage) {
        bindTexture(texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
        whitenAlphaTexels(texture, buffer, width, height);
        return true;
    }
    if (!glReadPixels)
        return false;
    // OpenGL ES reads textures through a framebuffer they are attached to.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture->glId), 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
        whitenAlphaTexels(texture, buffer, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, currentRenderTarget ? currentRenderTarget->framebuffer : 0);
    glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

bool CEGL20Renderer::readScreenPixels(void* buffer, int bufferSize)
{
    if (!surface || !buffer || !glReadPixels || bufferSize < 0 ||
        static_cast<size_t>(bufferSize) <
            static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height) * 4)
        return false;
    glReadPixels(0, 0, surface->width, surface->height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    return true;
}

float CEGL20Renderer::readDepth(int x, int y)
{
    // OpenGL ES reads depth back only through this extension, and as unsigned integers.
    GLuint depth = 0xFFFFFFFFu;
    if (surface && glReadPixels && glContextHasExtension("GL_NV_read_depth"))
        glReadPixels(x, surface->height - y, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
    return static_cast<float>(static_cast<double>(depth) / 4294967295.0);
}
