#pragma once

class CBlurChain;
class CRenderTarget;
class CStateRenderer;
class CTexture;

// Screen-space ambient occlusion from a depth map, blurred through its chain when it has one.
// The renderer's createSsaoPass makes it with its target; the noise texture is the renderer's.
class CSsaoPass
{
public:
    CSsaoPass(CStateRenderer* renderer, CRenderTarget* target, CBlurChain* chain, CTexture* noise)
        : renderer(renderer), target(target), noise(noise), chain(chain)
    {}

    // The occlusion picture (kept as result). second is the texture whose red channel gives the
    // strength per pixel.
    CTexture* apply(CTexture* depth, CTexture* second);
    void release();  // deletes its target and its blur chain

    CStateRenderer* renderer;
    CRenderTarget* target;
    CTexture* result = nullptr;
    CTexture* noise;
    CBlurChain* chain;
};
