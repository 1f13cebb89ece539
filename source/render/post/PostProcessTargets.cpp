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
