#pragma once

class CRenderTarget;
class CStateRenderer;
class CTexture;

// Depth of field: blurs a picture by the distance of each pixel's depth from the focal depth.
class CDofPass
{
public:
    explicit CDofPass(CStateRenderer* renderer) : renderer(renderer) {}

    // The blurred picture (kept as result); null when its target cannot be made.
    CTexture* apply(CTexture* source, CTexture* depth);
    void release();  // deletes its target

    CStateRenderer* renderer;
    CRenderTarget* target = nullptr;  // made at the first apply
    CTexture* result = nullptr;
};
