#pragma once

class CBlurChain;
class CRenderTarget;
class CStateRenderer;
class CTexture;

// Bloom: the bright parts of a picture, blurred through a chain; composed over the picture by
// the post-processor.
class CBloomPass
{
public:
    CBloomPass() = default;

    // Takes a blur chain from the renderer (null when it gives none) and a target of width x
    // height, whose colour texture is the first result.
    void create(CStateRenderer* renderer, int width, int height, int levels);
    CTexture* apply(CTexture* source);  // the blurred bright parts (kept as result)
    void release();                     // deletes its target and its blur chain

    CStateRenderer* renderer = nullptr;
    CRenderTarget* target = nullptr;
    CBlurChain* chain = nullptr;
    CTexture* result = nullptr;
};
