/*
 * Keeps the chain's targets at the size the passes need and runs single full-screen draws into
 * them. Callers pass their target pointer by reference, so making, remaking or dropping a target
 * changes the pointer they hold at once.
 */
#include "PostProcessTargets.h"

#include "CRenderTarget.h"
#include "CStateRenderer.h"
#include "CTexture.h"

CRenderTarget* makeWorkTarget(CStateRenderer* renderer, int width, int height)
{
    return renderer->createRenderTarget(width, height, 1, false, 0, true);
}

bool fitWorkTarget(CStateRenderer* renderer, CRenderTarget*& target, int width, int height)
{
    // A target of the right size is kept as it is. Otherwise the old one is deleted before the new
    // one is made, so callers must fetch the colour texture again after a change of size.
    if (target && target->width == width && target->height == height)
        return true;
    dropWorkTarget(renderer, target);
    target = makeWorkTarget(renderer, width, height);
    return target != nullptr;
}

void dropWorkTarget(CStateRenderer* renderer, CRenderTarget*& target)
{
    if (target)
        renderer->deleteRenderTarget(target);
    target = nullptr;
}

CTexture* workTexture(CStateRenderer* renderer, CRenderTarget* target)
{
    return target ? renderer->getRenderTargetTexture(target, 0) : nullptr;
}

CTexture* drawSourcePass(CStateRenderer* renderer, CShaderProgram* program, CRenderTarget*& target, CTexture* source,
                         CTexture* depth)
{
    // The fit comes last in the condition, so a missing program or source leaves an existing
    // target untouched.
    if (!program || !source || !fitWorkTarget(renderer, target, source->width, source->height))
        return nullptr;
    renderer->bindRenderTarget(target);
    renderer->bindProgram(program);
    renderer->bindTexture(source);
    if (depth)
        renderer->bindDepthMap(depth);
    renderer->setBlendMode(2);
    renderer->drawFullscreenQuad();
    return workTexture(renderer, target);
}

void bindFiltered(CStateRenderer* renderer, CTexture* texture, bool nearest)
{
    // Bound afresh, so that unit 0 is the active one when its filter is set.
    renderer->bindTexture(nullptr);
    renderer->bindTexture(texture);
    const int filter = renderer->textureFilters[nearest ? 0 : 1];
    renderer->setTextureFilter(filter, filter);
}

bool sameSize(const CTexture* texture, const CRenderTarget* target)
{
    return texture && target && texture->width == target->width && texture->height == target->height;
}
