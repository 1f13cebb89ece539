/*
 * Draws the source and its depth through drawSourcePass and keeps the returned texture as result.
 */
#include "CDofPass.h"

#include "CShaderProgram.h"
#include "PostProcessTargets.h"

CTexture* CDofPass::apply(CTexture* source, CTexture* depth)
{
    result = drawSourcePass(renderer, programDof, target, source, depth);
    return result;
}

void CDofPass::release()
{
    dropWorkTarget(renderer, target);
    result = nullptr;
}
