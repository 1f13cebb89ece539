/*
 * Draws the source through the brightness program into a work target and blurs that target's
 * texture through a chain; create must come first.
 */
#include "CBloomPass.h"

#include "CBlurChain.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "PostProcessTargets.h"

void CBloomPass::create(CStateRenderer* owner, int width, int height, int levels)
{
    renderer = owner;
    chain = renderer->createBlurChain(width, height, levels);
    target = makeWorkTarget(renderer, width, height);
    result = workTexture(renderer, target);
}

CTexture* CBloomPass::apply(CTexture* source)
{
    // Without a program, target or chain the caller gets the last result, at first the texture set
    // in create.
    if (!programBrightness || !target || !chain)
        return result;
    renderer->useProgram(programBrightness);
    // Bound afresh, so that unit 0 is the active one when its filter is set.
    renderer->bindTexture(nullptr);
    renderer->bindTexture(source);
    renderer->setTextureFilter(renderer->textureFilters[1], renderer->textureFilters[1]);
    renderer->bindRenderTarget(target);
    renderer->setBlendMode(2);
    renderer->drawFullscreenQuad();
    result = chain->blurLevels(workTexture(renderer, target));
    return result;
}

void CBloomPass::release()
{
    if (!renderer)
        return;
    dropWorkTarget(renderer, target);
    if (chain)
        renderer->deleteBlurChain(chain);
    // The chain is gone and result may belong to it or to the dropped target, so neither pointer
    // is kept.
    chain = nullptr;
    result = nullptr;
}
