#include "CPostProcessor.h"

#include "CBloomPass.h"
#include "CDofPass.h"
#include "CFxaaPass.h"
#include "CPassTimer.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CSsaoPass.h"
#include "CStateRenderer.h"
#include "PostProcessTargets.h"

CPostProcessor::~CPostProcessor()
{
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
    ssaoDepthSource = depthSource;
    CRenderTarget* size = renderer->getPostProcessTarget();
    if (!size)
        return nullptr;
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
    if (!size || !(scale > 0.0f))
        return nullptr;
    const int width = static_cast<int>(static_cast<float>(size->width) / scale);
    const int height = static_cast<int>(static_cast<float>(size->height) / scale);
    bloomPass = renderer->createBloomPass(width, height, 2, linearBrightness, brightFactor);
    if (bloomPass)
        bloomEnabled = true;
    return bloomPass;
}

void CPostProcessor::setFxaaEnabled(bool on)
{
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
        if (ssaoDepthSource)
            ssaoPass->apply(renderer->getRenderTargetDepthTexture(ssaoDepthSource),
                            renderer->getRenderTargetTexture(scene, 1));
        compose(firstWorkTarget, fxaaResult ? fxaaResult : sceneColour, ssaoPass->result, 3, 1.0f);
        c = workTexture(renderer, firstWorkTarget);
    }
    if (dofEnabled && dofPass && dofDepthSource) {
        beginTimedPass("depth of field");
        if (CTexture* blurred = dofPass->apply(c, renderer->getRenderTargetDepthTexture(dofDepthSource)))
            c = blurred;
    }
    if (bloomEnabled && bloomPass && firstWorkTarget) {
        beginTimedPass("bloom");
        CTexture* bloom = bloomPass->apply(c);
        // After the occlusion compose the picture is the first work target's own texture: it
        // cannot be read while drawn into, so this compose goes to the second.
        CRenderTarget* into = firstWorkTarget;
        if (c == workTexture(renderer, firstWorkTarget) && secondWorkTarget)
            into = secondWorkTarget;
        beginTimedPass("bloom compose");
        compose(into, c, bloom, 1, 1.0f);
        c = workTexture(renderer, into);
    }
    endTimedPass();
    result = c;
    return c;
}

void CPostProcessor::compose(CRenderTarget* target, CTexture* base, CTexture* overlay, int mode, float alpha)
{
    if (!renderer || !programCompose)
        return;
    renderer->bindRenderTarget(target);
    renderer->useProgram(programCompose);
    // A base of the target's size is read texel for texel (the overlay, smaller, is filtered).
    const bool exact = overlay && sameSize(base, target);
    if (exact)
        bindFiltered(renderer, base, true);
    else
        renderer->bindTexture(base);
    if (overlay) {
        renderer->bindTextureUnit(overlay, 1, mode);
        renderer->setColor(1.0f, 1.0f, 1.0f, alpha);
    } else {
        renderer->bindTextureUnit(nullptr, 1, 0);
    }
    renderer->setBlendMode(2);
    if (!overlay && mode == 0)
        renderer->drawFullscreenCopy(base);  // the picture alone: a copy
    else
        renderer->drawFullscreenQuad();
    if (exact)
        bindFiltered(renderer, base, false);
}
