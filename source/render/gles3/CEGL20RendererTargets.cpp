// Render-target creation: colour and depth textures, multisampling, draw buffers and the
// completeness check. Binding, resolving, sharing and deletion live with the buffers.
#include "CEGL20Renderer.h"

#include "CRenderTarget.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "Requester.h"

#include <string>

using namespace GLFunctionTable;

namespace {

constexpr GLuint noId = 0xFFFFFFFFu;

GLenum takeError()
{
    return glGetError ? glGetError() : GL_NO_ERROR;
}

void clearErrors()
{
    for (int i = 0; i < 16 && takeError() != GL_NO_ERROR; ++i) {}
}

// Logs the text with the GL error code when the calls before it raised one.
void logGLError(const char* what)
{
    GLenum error = takeError();
    if (error != GL_NO_ERROR)
        log(engineTag, std::string(what) + std::to_string(error));
}

// glDrawBuffers over the first count colour attachments; GL_NONE alone for a target without colour.
void setDrawBuffers(int count)
{
    if (!glDrawBuffers)
        return;
    GLenum buffers[CRenderTarget::maxColorTextures];
    for (int i = 0; i < CRenderTarget::maxColorTextures; ++i)
        buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    if (count > 0) {
        glDrawBuffers(count, buffers);
    } else {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
    }
}

const char* statusText(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "unsuported format";
    default: return "unknown error";
    }
}

// A multisampled texture with storage; 0 (nothing left behind) when the storage raised an error.
GLuint multisampleTexture(int samples, GLenum format, int width, int height)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, id);
    // Multisampled textures take no sampler state: no wrap or filter is set on them.
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, width, height, GL_FALSE);
    if (takeError() == GL_NO_ERROR)
        return id;
    glDeleteTextures(1, &id);
    return 0;
}

}  // namespace

CRenderTarget* CEGL20Renderer::createRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                                  bool depthAsTexture)
{
    return createRenderTargetImpl(width, height, colorCount, depth, samples, depthAsTexture, false, false);
}

CRenderTarget* CEGL20Renderer::createScreenTarget(int width, int height)
{
    // Drawn upside down in the screen's byte order, a frame goes onto the screen by a blit that
    // turns it over, which Mesa's software rasteriser does as a plain copy of memory (its screen
    // is stored top row first); a frame stored the other way, or in another byte order, takes
    // it a shader pass as costly as the rest of a simple frame.
    if (!glBlitFramebuffer || oglesBackendLive() || !glContextHasExtension("GL_EXT_texture_format_BGRA8888"))
        return createRenderTarget(width, height, 1, true, 0, true);
    CRenderTarget* target = createRenderTargetImpl(width, height, 1, true, 0, true, false, false, true, true);
    if (target)
        target->upsideDown = true;
    return target;
}

CRenderTarget* CEGL20Renderer::createFloatRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                                       bool depthAsTexture)
{
    return createRenderTargetImpl(width, height, colorCount, depth, samples, depthAsTexture, true, false);
}

CRenderTarget* CEGL20Renderer::createShadowRenderTarget(int width, int height)
{
    return createRenderTargetImpl(width, height, 0, true, 0, true, false, true);
}

CTexture* CEGL20Renderer::makeTargetTexture(uint32_t glId, int width, int height)
{
    CTexture* texture = new CTexture();
    texture->glId = static_cast<int>(glId);
    texture->width = texture->sourceWidth = texture->glWidth = width;
    texture->height = texture->sourceHeight = texture->glHeight = height;
    texture->centre = Vector2D(static_cast<float>(width / 2), static_cast<float>(height / 2));
    makeTextureQuad(texture);
    return texture;
}

void CEGL20Renderer::releaseOwnedTexture(CTexture* texture, bool renderbuffer)
{
    if (!texture)
        return;
    if (renderbuffer) {
        GLuint id = static_cast<GLuint>(texture->glId);
        glDeleteRenderbuffers(1, &id);
        texture->glId = CTexture::noGlTexture;  // not a texture name: deleteTexture must not see it
    }
    // Released here rather than through the global renderer, which may already be gone.
    if (texture->glId != CTexture::noGlTexture)
        deleteTexture(texture);
    texture->glId = CTexture::noGlTexture;
    deleteVertexBuffer(texture->quadBuffer);
    texture->quadBuffer = nullptr;
    CTexture::destroy(texture);
}

CRenderTarget* CEGL20Renderer::createRenderTargetImpl(int width, int height, int colorCount, bool depth, int samples,
                                                      bool depthAsTexture, bool floatColor, bool shadow,
                                                      bool tellFailure, bool screenOrder)
{
    if (shadow && getShadowSupport() == 0)
        return nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;  // GL has no framebuffer of that size
    CRenderTarget* target = nullptr;
    for (int i = 0; i < renderTargetTableSize && !target; ++i)
        if (renderTargetTable[i].isFree)
            target = &renderTargetTable[i];
    if (!target)
        return nullptr;

    const bool library = oglesBackendLive();
    if (library) {
        colorCount = 1;
        samples = 0;
    }
    if (colorCount < 0)
        colorCount = 0;
    if (colorCount > CRenderTarget::maxColorTextures)
        colorCount = CRenderTarget::maxColorTextures;
    if (samples < 0)
        samples = 0;

    // A reused record starts again from the values of a fresh one.
    const int32_t id = target->id;
    *target = CRenderTarget();
    target->id = id;
    target->isFree = false;
    target->width = width;
    target->height = height;
    target->samples = samples;
    target->colorDirty = target->depthDirty = samples > 0;
    setActiveTexture(0);
    clearErrors();

    if (samples > 0 && glTexStorage2DMultisample) {
        bool failed = false;
        // The resolve blit of OpenGL ES wants the very format of the plain textures.
        const GLenum colourFormat = floatColor ? GL_RGBA16F : GL_RGB8;
        for (int i = 0; i < colorCount && !failed; ++i) {
            GLuint colour = multisampleTexture(samples, colourFormat, width, height);
            if (colour)
                target->multisampleColorIds[i] = colour;
            failed = colour == 0;
        }
        if (!failed && depth) {
            GLuint depthId = multisampleTexture(samples, GL_DEPTH_COMPONENT24, width, height);
            if (depthId)
                target->multisampleDepthId = depthId;
            failed = depthId == 0;
        }
        if (failed) {
            // Goes on as a plain target; nothing multisampled is kept.
            for (GLuint& colour : target->multisampleColorIds)
                if (colour != noId) {
                    glDeleteTextures(1, &colour);
                    colour = noId;
                }
            target->samples = 0;
            target->colorDirty = target->depthDirty = false;
        }
    } else if (samples > 0) {
        target->samples = 0;  // no multisampled storage in this context
        target->colorDirty = target->depthDirty = false;
    }
    const bool multisampled = target->samples > 0;

    if (depth) {
        GLuint depthId = 0;
        if (library && !depthAsTexture) {
            glGenRenderbuffers(1, &depthId);
            glBindRenderbuffer(GL_RENDERBUFFER, depthId);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            logGLError("could not create depthrenderbuffer error: ");
            target->depthIsRenderbuffer = true;
        } else {
            glGenTextures(1, &depthId);
            glBindTexture(GL_TEXTURE_2D, depthId);
            setTextureFilter(textureFilters[1], textureFilters[1]);
            setTextureWrap(textureWraps[1], textureWraps[1]);
            // OpenGL ES takes depth textures only in sized formats with their own pixel types.
            if (library)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                             nullptr);
            else if (shadow)
                // A shadow map holds 16 bits a texel: half the memory to clear, write and sample
                // each frame, and the light's depth bias is far coarser than its steps.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
                             GL_UNSIGNED_SHORT, nullptr);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                             GL_UNSIGNED_INT, nullptr);
            logGLError("could not create depthTexture error: ");
            if (shadow && !library && getShadowSupport() == 2) {
                // The lighting shader samples it with a comparison sampler (hardware-filtered).
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
                setTextureFilter(GL_LINEAR, GL_LINEAR);
            } else {
                if (shadow)
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
                setTextureFilter(GL_NEAREST, GL_NEAREST);
                setTextureWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
            }
        }
        target->depthId = depthId;
        target->depthTexture = makeTargetTexture(depthId, width, height);
    }

    for (int i = 0; i < colorCount; ++i) {
        clearErrors();
        GLuint colour = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        setTextureFilter(textureFilters[1], textureFilters[1]);
        setTextureWrap(textureWraps[1], textureWraps[1]);
        // OpenGL ES renders floating-point colour only into sized float formats.
        if (floatColor)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        else if (screenOrder)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        logGLError("could not create colorTexture error: ");
        target->colorIds[i] = colour;
        target->colorTextures[i] = makeTargetTexture(colour, width, height);
        target->colorTextures[i]->loaded = 1;  // drawing it never looks for a picture file
    }

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    target->framebuffer = framebuffer;
    if (multisampled) {
        for (int i = 0; i < colorCount; ++i)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                   GL_TEXTURE_2D_MULTISAMPLE, target->multisampleColorIds[i], 0);
        if (depth)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE,
                                   target->multisampleDepthId, 0);
        if (!library)
            setDrawBuffers(colorCount);
        GLuint resolve = 0;
        glGenFramebuffers(1, &resolve);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve);
        target->resolveFramebuffer = resolve;
        for (int i = 0; i < colorCount; ++i)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                   target->colorIds[i], 0);
        if (depth)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target->depthId, 0);
        if (!library)
            setDrawBuffers(colorCount);
    } else {
        for (int i = 0; i < colorCount; ++i)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                   target->colorIds[i], 0);
        if (depth) {
            if (target->depthIsRenderbuffer)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depthId);
            else
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target->depthId, 0);
        }
        logGLError("could not create FrameBuffer error: ");
        if (!library)
            setDrawBuffers(colorCount);
    }

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Steps above bound their own textures on unit 0 and their own framebuffers: GL gets back
    // what the renderer's caches say is bound.
    auto restoreBindings = [this]() {
        if (boundTextures[0])
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTextures[0]->glId));
        glBindFramebuffer(GL_FRAMEBUFFER, currentRenderTarget ? currentRenderTarget->framebuffer : 0);
    };
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::string text = "could not create framebuffer size: " + std::to_string(width) + " " + std::to_string(height);
        if (colorCount > 0)
            text += " width Colorbuffer";
        if (depth)
            text += " width Depthbuffer";
        if (tellFailure) {
            showMessage(engineTag, text);
            showMessage(engineTag, statusText(status));
        }
        deleteRenderTarget(target);
        restoreBindings();
        return nullptr;
    }
    restoreBindings();
    target->projection.setOrtho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f, 1.0f);
    return target;
}
