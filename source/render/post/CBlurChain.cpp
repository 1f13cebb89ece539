/*
 * Blurs a picture through a series of shrinking levels, each reading the output of the one before.
 * build chooses the sizes and makes two targets per level, and blurLevels draws across into the
 * first and down into the second. levelCount bounds the loops over the levels, so it must match
 * what has been made.
 */
#include "CBlurChain.h"

#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "PostProcessTargets.h"

int CBlurChain::levelCountFor(int width, int height, int levels)
{
    // For 1024 x 1024 and 4 wished levels the count starts at 2, one round halves 512 to 256, and
    // 256 ends the loop: 3 levels, of 1024, 512 and 256.
    if (levels < 2 || width / 2 < 129 || height / 2 < 129)
        return 1;
    int count = 2;
    int d = width / 2, e = height / 2;
    for (int m = levels - 1; m != 1 && d > 257 && e > 257; --m) {
        ++count;
        d /= 2;
        e /= 2;
    }
    return count;
}

void CBlurChain::build(CStateRenderer* owner, int width, int height, int wanted)
{
    // Runs before renderer, levels and levelCount are replaced, since it needs the old ones to
    // find the old targets.
    release();
    delete[] levels;
    renderer = owner;
    levelCount = levelCountFor(width, height, wanted);
    levels = new CBlurLevel[levelCount];
    for (int i = 0; i < levelCount; ++i) {
        CBlurLevel& level = levels[i];
        level.width = width;
        level.height = height;
        level.first = makeWorkTarget(renderer, width, height);
        level.second = makeWorkTarget(renderer, width, height);
        if (!level.first || !level.second) {
            // Counts the half-made level too, so that release also drops the one target it may
            // have.
            levelCount = i + 1;
            release();
            levelCount = 0;
            return;
        }
        width /= 2;
        if (width < 129 || height / 2 <= 128) {
            width = 128;
            height = 128;
        } else {
            height /= 2;
        }
    }
}

CTexture* CBlurChain::blurLevels(CTexture* source)
{
    if (!programHGaussian || !programVGaussian || levelCount <= 0)
        return source;
    for (int i = 0; i < levelCount; ++i) {
        const CBlurLevel& level = levels[i];
        // A level of the source's size reads it texel for texel; a smaller one filters it down.
        const bool exact = sameSize(source, level.first);
        renderer->useProgram(programHGaussian);
        renderer->setUniform1i(programHGaussian->loc.targetSize, level.width);
        if (exact)
            bindFiltered(renderer, source, true);
        else
            renderer->bindTexture(source);
        renderer->bindRenderTarget(level.first);
        renderer->drawFullscreenQuad();
        if (exact)
            bindFiltered(renderer, source, false);
        CTexture* across = workTexture(renderer, level.first);
        renderer->useProgram(programVGaussian);
        renderer->setUniform1i(programVGaussian->loc.targetSize, level.height);
        // The vertical pass reads a target of its own level's size, so this read is always exact.
        bindFiltered(renderer, across, true);
        renderer->bindRenderTarget(level.second);
        renderer->drawFullscreenQuad();
        bindFiltered(renderer, across, false);
        // The finished level feeds the next, and the last one is what the caller gets.
        source = workTexture(renderer, level.second);
    }
    return source;
}

void CBlurChain::release()
{
    for (int i = 0; i < levelCount; ++i) {
        dropWorkTarget(renderer, levels[i].first);
        dropWorkTarget(renderer, levels[i].second);
    }
}
