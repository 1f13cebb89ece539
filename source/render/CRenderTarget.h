#pragma once

#include <cstdint>

#include "Matrix4.h"

class CTexture;

// An off-screen framebuffer from the renderer's table of 50 targets (ids 1 to 50). A record is
// never moved; creation takes the first free one and deleteRenderTarget frees it again.
// The textures belong to the target.
class CRenderTarget
{
public:
    static constexpr int maxColorTextures = 8;

    bool isFree = true;
    int32_t id = 0;
    int32_t reserved1 = 0;
    int32_t samples = 0;      // of a multisampled target; 0 = plain
    bool colorDirty = false;  // multisampled colour changed since the last resolve
    bool depthDirty = false;
    int32_t reserved2 = -1;
    uint32_t framebuffer = 0xFFFFFFFFu;              // GL framebuffer drawn into
    uint32_t resolveFramebuffer = 0xFFFFFFFFu;       // holds the plain textures of a multisampled target
    CTexture* colorTextures[maxColorTextures] = {};  // the list ends at the first empty slot
    CTexture* depthTexture = nullptr;
    uint32_t colorIds[maxColorTextures] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                           0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t multisampleColorIds[maxColorTextures] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                      0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t multisampleDepthId = 0xFFFFFFFFu;
    uint32_t depthId = 0xFFFFFFFFu;
    Matrix4 projection;  // orthographic over the target's pixels, y running down from the top edge
    int32_t width = 0;
    int32_t height = 0;

    // The depth is a renderbuffer (OpenGL ES library, depth not as texture): its depth texture
    // only carries the renderbuffer's id and size, and must not be sampled or shared.
    bool depthIsRenderbuffer = false;

    // Drawn upside down (createScreenTarget): GL row r holds row height - 1 - r of the picture.
    // The renderer turns every draw into it and every copy out of it; only its textures, read
    // as they are, show the picture upside down.
    bool upsideDown = false;

    bool isMultisampled() const { return samples > 0; }
};
