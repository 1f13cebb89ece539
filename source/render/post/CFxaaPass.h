#pragma once

class CRenderTarget;
class CStateRenderer;
class CTexture;

// Fast approximate anti-aliasing over a whole picture into a target of the picture's size.
class CFxaaPass
{
public:
    explicit CFxaaPass(CStateRenderer* renderer) : renderer(renderer) {}

    // The smoothed picture (kept as result); null when its target cannot be made.
    CTexture* apply(CTexture* source);
    void release();  // deletes its target

    CStateRenderer* renderer;
    CRenderTarget* target = nullptr;  // made at the first apply
    CTexture* result = nullptr;
};
