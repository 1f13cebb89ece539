/*
 * Draws occlusion from a depth map into the pass's own target, then lets the blur chain, when
 * there is one, turn that picture into the result.
 */
#include "CSsaoPass.h"

#include "CBlurChain.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "PostProcessTargets.h"

CTexture* CSsaoPass::apply(CTexture* depth, CTexture* second)
{
    // Without a program or a target the last result is handed back, which is null if nothing was
    // drawn before.
    if (!programSsao || !target)
        return result;
    renderer->bindRenderTarget(target);
    renderer->bindProgram(programSsao);
    renderer->bindTexture(noise);
    renderer->bindTextureUnit(second, 1, 3);
    renderer->bindDepthMap(depth);
    renderer->setBlendMode(2);
    renderer->drawFullscreenQuad();
    CTexture* occlusion = workTexture(renderer, target);
    result = chain ? chain->blurLevels(occlusion) : occlusion;
    return result;
}

void CSsaoPass::release()
{
    dropWorkTarget(renderer, target);
    if (chain)
        renderer->deleteBlurChain(chain);
    chain = nullptr;
    result = nullptr;
}
