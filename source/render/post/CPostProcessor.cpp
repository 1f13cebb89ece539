/*
 * Runs the enabled effects over a rendered scene in a set order: anti-aliasing, ambient occlusion,
 * depth of field, bloom, each working on the picture so far. Occlusion and bloom end in a compose
 * that is only recorded at first. run may leave the last one pending, so that present can draw it
 * straight to the screen, while apply and getResult draw it into its work target. The enable
 * methods make passes through the renderer; the set methods only switch passes that exist.
 */
#include "CPostProcessor.h"

#include "CBloomPass.h"
#include "CDofPass.h"
#include "CFxaaPass.h"
#include "CPassTimer.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CSsaoPass.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "PostProcessTargets.h"
#include "RenderSurface.h"

CPostProcessor::~CPostProcessor()
{
    // Targets and passes are given back through the renderer, which must therefore outlive this
    // object.
    dropWorkTarget(renderer, firstWorkTarget);
    dropWorkTarget(renderer, secondWorkTarget);
    renderer->deleteFxaaPass(fxaaPass);
    renderer->deleteSsaoPass(ssaoPass);
    renderer->deleteDofPass(dofPass);
    renderer->deleteBloomPass(bloomPass);
}

CFxaaPass* CPostProcessor::enableFxaa()
{
    if (!fxaaPass)
        fxaaPass = renderer->createFxaaPass();  // a second enable keeps the first pass
    if (fxaaPass)
        fxaaEnabled = true;
    return fxaaPass;
}

CSsaoPass* CPostProcessor::enableSsao(CRenderTarget* depthSource, int)
{
    // Stored before the checks, so the depth source changes even when no new pass is made.
    ssaoDepthSource = depthSource;
    CRenderTarget* size = renderer->getPostProcessTarget();
    if (!size)
        return nullptr;
    // The new pass is made before the old one is deleted: on failure the old pass stays, with its
    // enabled state, although null is returned.
    CSsaoPass* pass = renderer->createSsaoPass(size->width, size->height, 2);
    if (pass) {
        if (ssaoPass)
            renderer->deleteSsaoPass(ssaoPass);
        ssaoPass = pass;
        ssaoEnabled = true;
    }
    return pass;
}

CDofPass* CPostProcessor::enableDof(CRenderTarget* depthSource, const Vector2D* focusPoint, float range,
                                    float focalDepth)
{
    // Here the old pass goes first, unlike in enableSsao, so a failed creation leaves the effect
    // off and without a pass.
    if (dofPass)
        renderer->deleteDofPass(dofPass);
    dofPass = nullptr;
    dofEnabled = false;
    dofDepthSource = depthSource;
    dofPass = renderer->createDofPass(focusPoint, range, focalDepth);
    if (dofPass)
        dofEnabled = true;
    return dofPass;
}

CBloomPass* CPostProcessor::enableBloom(bool linearBrightness, float brightFactor, float scale)
{
    if (bloomPass)
        renderer->deleteBloomPass(bloomPass);
    bloomPass = nullptr;
    bloomEnabled = false;
    CRenderTarget* size = renderer->getPostProcessTarget();
    // Written as a negated comparison, so that a NaN scale is refused along with zero and negative
    // ones before the divisions.
    if (!size || !(scale > 0.0f))
        return nullptr;
    // A 1920 x 1080 target with scale 4 gives 480 x 270; fractions are cut off.
    const int width = static_cast<int>(static_cast<float>(size->width) / scale);
    const int height = static_cast<int>(static_cast<float>(size->height) / scale);
    bloomPass = renderer->createBloomPass(width, height, 2, linearBrightness, brightFactor);
    if (bloomPass)
        bloomEnabled = true;
    return bloomPass;
}

void CPostProcessor::setFxaaEnabled(bool on)
{
    // Without a pass the call does nothing, so an effect cannot be switched on before its enable
    // method has made one. The three setters below keep the same rule.
    if (fxaaPass)
        fxaaEnabled = on;
}

void CPostProcessor::setSsaoEnabled(bool on)
{
    if (ssaoPass)
        ssaoEnabled = on;
}

void CPostProcessor::setDofEnabled(bool on)
{
    if (dofPass)
        dofEnabled = on;
}

void CPostProcessor::setBloomEnabled(bool on)
{
    if (bloomPass)
        bloomEnabled = on;
}

CTexture* CPostProcessor::apply(CRenderTarget* scene)
{
    if (!scene)
        return nullptr;
    run(scene);
    finishCompose();
    return result;
}

void CPostProcessor::prepare(CRenderTarget* scene)
{
    // No finishCompose follows, unlike in apply: the last compose stays open for present or
    // getResult.
    if (scene)
        run(scene);
}

void CPostProcessor::present()
{
    // The null target sends the pending compose to the screen in place of its work target, which
    // saves a draw. It stays pending, so a later getResult can still fill the work target.
    if (composePending)
        compose(nullptr, pending.base, pending.overlay, pending.mode, pending.alpha);
    else if (result)
        compose(nullptr, result, nullptr, 0, 1.0f);
}

CTexture* CPostProcessor::getResult()
{
    // result may already name the texture of the pending compose's target, whose picture is drawn
    // only now.
    finishCompose();
    return result;
}

void CPostProcessor::composeLater(CRenderTarget* into, CTexture* base, CTexture* overlay, int mode, float alpha)
{
    // There is room for one compose only; run finishes an earlier one before it records the next.
    pending = Compose{into, base, overlay, mode, alpha};
    composePending = true;
}

void CPostProcessor::finishCompose()
{
    if (!composePending)
        return;
    composePending = false;
    compose(pending.into, pending.base, pending.overlay, pending.mode, pending.alpha);
}

void CPostProcessor::run(CRenderTarget* scene)
{
    // A compose left undone by the last picture is dropped: this one starts again.
    composePending = false;
    // Both targets take the scene's size and are remade together when the first is missing or
    // differs from it. With every effect off none is made, and the result is the scene's own
    // colour texture.
    if (fxaaEnabled || ssaoEnabled || dofEnabled || bloomEnabled) {
        if (!firstWorkTarget || firstWorkTarget->width != scene->width || firstWorkTarget->height != scene->height) {
            dropWorkTarget(renderer, firstWorkTarget);
            firstWorkTarget = makeWorkTarget(renderer, scene->width, scene->height);
            dropWorkTarget(renderer, secondWorkTarget);
            secondWorkTarget = makeWorkTarget(renderer, scene->width, scene->height);
        }
    }
    CTexture* sceneColour = renderer->getRenderTargetTexture(scene, 0);
    CTexture* c = sceneColour;
    CTexture* fxaaResult = nullptr;
    // A pass that gives nothing (its target could not be made) is passed over: the picture so
    // far goes on to the next.
    if (fxaaEnabled && fxaaPass) {
        beginTimedPass("fxaa");
        fxaaResult = fxaaPass->apply(sceneColour);
        if (fxaaResult)
            c = fxaaResult;
    }
    if (ssaoEnabled && ssaoPass && firstWorkTarget) {
        beginTimedPass("ambient occlusion");
        // Without a depth source the pass is not run, and the compose below uses the result it
        // already holds.
        if (ssaoDepthSource)
            ssaoPass->apply(renderer->getRenderTargetDepthTexture(ssaoDepthSource),
                            renderer->getRenderTargetTexture(scene, 1));
        composeLater(firstWorkTarget, fxaaResult ? fxaaResult : sceneColour, ssaoPass->result, 3, 1.0f);
        // From here c names a texture whose compose is still to be drawn, so a pass that reads it
        // must call finishCompose first.
        c = workTexture(renderer, firstWorkTarget);
    }
    if (dofEnabled && dofPass && dofDepthSource) {
        finishCompose();  // read by the pass
        beginTimedPass("depth of field");
        if (CTexture* blurred = dofPass->apply(c, renderer->getRenderTargetDepthTexture(dofDepthSource)))
            c = blurred;
    }
    if (bloomEnabled && bloomPass && firstWorkTarget) {
        finishCompose();  // read by the pass
        beginTimedPass("bloom");
        CTexture* bloom = bloomPass->apply(c);
        // After the occlusion compose the picture is the first work target's own texture: it
        // cannot be read while drawn into, so this compose goes to the second.
        CRenderTarget* into = firstWorkTarget;
        // With occlusion on and depth of field off, c is the first target's texture and the second
        // is taken. After a successful depth of field pass c is that pass's texture, and the first
        // target is free again.
        if (c == workTexture(renderer, firstWorkTarget) && secondWorkTarget)
            into = secondWorkTarget;
        composeLater(into, c, bloom, 1, 1.0f);
        c = workTexture(renderer, into);
    }
    endTimedPass();
    result = c;
}

void CPostProcessor::compose(CRenderTarget* target, CTexture* base, CTexture* overlay, int mode, float alpha)
{
    if (!renderer || !programCompose)
        return;
    renderer->bindRenderTarget(target);
    renderer->useProgram(programCompose);
    // A base of the target's size (or the screen's, without a target) is read texel for texel
    // (the overlay, smaller, is filtered).
    const RenderSurface* screen = target ? nullptr : renderer->getSurface();
    // Exact reading is chosen only with an overlay; a missing base or screen surface rules it out
    // as well.
    const bool exact = overlay &&
        (target ? sameSize(base, target)
                : screen && base && base->width == screen->width && base->height == screen->height);
    if (exact)
        bindFiltered(renderer, base, true);
    else
        renderer->bindTexture(base);
    if (overlay) {
        renderer->bindTextureUnit(overlay, 1, mode);
        // The compose's alpha travels in the draw colour.
        renderer->setColor(1.0f, 1.0f, 1.0f, alpha);
    } else {
        // Empties unit 1, so that an overlay bound there earlier plays no part in this draw.
        renderer->bindTextureUnit(nullptr, 1, 0);
    }
    renderer->setBlendMode(2);
    if (!overlay && mode == 0) {
        renderer->drawFullscreenCopy(base);  // the picture alone: a copy
    } else {
        // Every pixel written opaque (alpha 1): nothing of the target is read back to blend.
        renderer->setOpaqueDrawing(true, nullptr);
        renderer->drawFullscreenQuad();
        // Switched off again at once, so that later draws of the renderer are not forced opaque.
        renderer->setOpaqueDrawing(false, nullptr);
    }
    // Undoes the exact-read setting made on the base before the draw.
    if (exact)
        bindFiltered(renderer, base, false);
}
