// The renderer's side of the post-processing chain: its passes, blur chains and the noise texture.
#include "CEGL20Renderer.h"

#include "CBloomPass.h"
#include "CBlurChain.h"
#include "CDofPass.h"
#include "CFxaaPass.h"
#include "CPostProcessor.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CSsaoPass.h"
#include "CTexture.h"
#include "MathH.h"
#include "PostProcessTargets.h"

#include <vector>

namespace {

// Each pass and chain gives back its targets before the object goes.
template <typename Pass> void releaseAndDelete(Pass* pass)
{
    // Null is accepted, so callers can pass on a chain or pass that was never made, as
    // createSsaoPass does with levels of 0.
    if (!pass)
        return;
    pass->release();
    delete pass;
}

}  // namespace

// Returns a chain with at least one level, or null. build reports failure only through levelCount,
// so an empty chain is deleted here; otherwise the caller owns the result and returns it through
// deleteBlurChain.
CBlurChain* CEGL20Renderer::createBlurChain(int width, int height, int levels)
{
    CBlurChain* chain = new CBlurChain(this);
    chain->build(this, width, height, levels);
    if (chain->levelCount > 0)
        return chain;
    deleteBlurChain(chain);
    return nullptr;
}

void CEGL20Renderer::deleteBlurChain(CBlurChain* chain)
{
    releaseAndDelete(chain);
}

CFxaaPass* CEGL20Renderer::createFxaaPass()
{
    // The first request compiles the program. Null comes back if it is not selected or did not
    // build.
    return postProgram(BuiltinProgram::fxaa) ? new CFxaaPass(this) : nullptr;
}

void CEGL20Renderer::deleteFxaaPass(CFxaaPass* pass)
{
    releaseAndDelete(pass);
}

CTexture* CEGL20Renderer::makeNoiseTexture()
{
    const int size = 512;
    // Four bytes per pixel: 512 * 512 * 4 = 1048576 bytes. Red, green and blue are random and
    // alpha is opaque.
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(MathH::randomInt(256));
        pixels[i + 1] = static_cast<unsigned char>(MathH::randomInt(256));
        pixels[i + 2] = static_cast<unsigned char>(MathH::randomInt(256));
        pixels[i + 3] = 255;
    }
    CTexture* texture = new CTexture();
    texture->width = texture->sourceWidth = texture->glWidth = size;
    texture->height = texture->sourceHeight = texture->glHeight = size;
    texture->centre = Vector2D(size / 2.0f, size / 2.0f);
    texture->filterKind = 1;  // linear
    texture->wrapKind = 0;    // repeat
    uploadTexture(texture, pixels.data());
    texture->loaded = 1;
    return texture;
}

CSsaoPass* CEGL20Renderer::createSsaoPass(int width, int height, int levels)
{
    // The programs are checked before anything is allocated, so this return has nothing to free.
    if (!postProgram(BuiltinProgram::ssao) || !postProgram(BuiltinProgram::vGaussian) ||
        !postProgram(BuiltinProgram::hGaussian))
        return nullptr;
    // The blur chain is optional: with levels of 0, or when no level could be built, the pass is
    // given null.
    CBlurChain* chain = levels > 0 ? createBlurChain(width, height, levels) : nullptr;
    // Made once and shared by later passes. It belongs to the renderer, so the failure path below
    // leaves it alone.
    if (!noiseTexture)
        noiseTexture = makeNoiseTexture();
    CRenderTarget* target = makeWorkTarget(this, width, height);
    if (!target) {
        deleteBlurChain(chain);
        return nullptr;
    }
    return new CSsaoPass(this, target, chain, noiseTexture);
}

void CEGL20Renderer::deleteSsaoPass(CSsaoPass* pass)
{
    releaseAndDelete(pass);
}

CPostProcessor* CEGL20Renderer::createPostProcessor()
{
    // Reads the global directly, since compose is loaded at startup and is not among the programs
    // that postProgram loads on demand.
    return programCompose ? new CPostProcessor(this) : nullptr;
}

void CEGL20Renderer::deletePostProcessor(CPostProcessor* processor)
{
    delete processor;
}

void CEGL20Renderer::deleteDofPass(CDofPass* pass)
{
    releaseAndDelete(pass);
}

void CEGL20Renderer::deleteBloomPass(CBloomPass* pass)
{
    releaseAndDelete(pass);
}

void CEGL20Renderer::releasePostProcessResources()
{
    releaseOwnedTexture(noiseTexture, false);
    // Cleared so that the next createSsaoPass makes a new texture instead of using the released
    // one.
    noiseTexture = nullptr;
    for (int i = 0; i < renderTargetTableSize; ++i)
        deleteRenderTarget(&renderTargetTable[i]);
}
