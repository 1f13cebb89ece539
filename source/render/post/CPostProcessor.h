#pragma once

class CBloomPass;
class CDofPass;
class CFxaaPass;
class CRenderTarget;
class CSsaoPass;
class CStateRenderer;
class CTexture;
class Vector2D;

// Runs the enabled full-screen passes over the scene's render target in a fixed order (FXAA,
// ambient occlusion with a compose, depth of field, bloom with a compose) and gives the texture
// to show. Every pass is optional: one whose program or target is missing stays off.
class CPostProcessor
{
public:
    explicit CPostProcessor(CStateRenderer* renderer) : renderer(renderer) {}
    ~CPostProcessor();  // deletes the work targets and the passes
    CPostProcessor(const CPostProcessor&) = delete;
    CPostProcessor& operator=(const CPostProcessor&) = delete;

    CFxaaPass* enableFxaa();
    // At the size of the renderer's post-processing target, with 2 blur levels; the extra
    // argument is reserved (the pass takes none). A pass made before stays.
    CSsaoPass* enableSsao(CRenderTarget* depthSource, int extra);
    // Replaces the pass; a focus point selects autofocus at that point.
    CDofPass* enableDof(CRenderTarget* depthSource, const Vector2D* focusPoint, float range, float focalDepth);
    // At the post-processing target's size divided by scale (null without such a target).
    CBloomPass* enableBloom(bool linearBrightness, float brightFactor, float scale);
    void setSsaoDepthSource(CRenderTarget* target) { ssaoDepthSource = target; }
    void setDofDepthSource(CRenderTarget* target) { dofDepthSource = target; }
    void setFxaaEnabled(bool on);
    void setSsaoEnabled(bool on);
    void setDofEnabled(bool on);
    void setBloomEnabled(bool on);

    // The texture to show for the scene target (null for a null target).
    CTexture* apply(CRenderTarget* scene);
    // Runs the passes as apply does but leaves the chain's last compose undone when it is one:
    // present() then draws it straight onto the screen, which spares a full-size pass into a
    // work target and its copy. getResult() does it first when the texture itself is asked for.
    void prepare(CRenderTarget* scene);
    // Draws the chain's picture over the bound screen: the last compose when it was left undone
    // (again and again, until the next prepare or apply: its inputs stay as they are), else the
    // result. Does nothing before the first picture.
    void present();
    CTexture* getResult();
    // Draws base, with the overlay combined in the given mode, into the target.
    void compose(CRenderTarget* target, CTexture* base, CTexture* overlay, int mode, float alpha);

    CStateRenderer* renderer;
    CFxaaPass* fxaaPass = nullptr;
    CSsaoPass* ssaoPass = nullptr;
    CDofPass* dofPass = nullptr;
    CBloomPass* bloomPass = nullptr;
    CTexture* result = nullptr;
    CRenderTarget* firstWorkTarget = nullptr;   // compose target, sized like the scene target
    CRenderTarget* secondWorkTarget = nullptr;  // made and resized with the first; never drawn into
    CRenderTarget* ssaoDepthSource = nullptr;
    CRenderTarget* dofDepthSource = nullptr;
    bool fxaaEnabled = false;
    bool ssaoEnabled = false;
    bool dofEnabled = false;
    bool bloomEnabled = false;

private:
    // A compose whose result nothing has read yet.
    struct Compose
    {
        CRenderTarget* into = nullptr;
        CTexture* base = nullptr;
        CTexture* overlay = nullptr;
        int mode = 0;
        float alpha = 1.0f;
    };
    void run(CRenderTarget* scene);
    void composeLater(CRenderTarget* into, CTexture* base, CTexture* overlay, int mode, float alpha);
    void finishCompose();
    Compose pending;
    bool composePending = false;
};
