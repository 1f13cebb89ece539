/*
 * Draws the source through drawSourcePass, without a depth texture, and keeps what it returns.
 */
#include "CFxaaPass.h"

#include "CShaderProgram.h"
#include "PostProcessTargets.h"

CTexture* CFxaaPass::apply(CTexture* source)
{
    result = drawSourcePass(renderer, programFxaa, target, source, nullptr);
    return result;
}

void CFxaaPass::release()
{
    dropWorkTarget(renderer, target);
    result = nullptr;
}
