/*
 * Runs the post-processing chain against a recording GL table, so the tests judge it by the
 * targets it makes, the texture it returns and the GL calls it issues, not by pixels. A
 * post-processor is created for a 1920 x 1080 scene, passes are enabled on it, and apply takes the
 * scene through them and returns the texture to show. Composed effects go through two work
 * targets, while FXAA and depth of field end in targets of their own. Several tests count the used
 * entries of the renderer's target table before and after a step to see that nothing is kept too
 * long.
 */
#include "CBloomPass.h"
#include "CBlurChain.h"
#include "CDofPass.h"
#include "CEGL20Renderer.h"
#include "CFxaaPass.h"
#include "CPostProcessor.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CSsaoPass.h"
#include "CTexture.h"
#include "FakeGLHosts.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A renderer on the recording GL table with a scene target of 1920 x 1080 as the
// post-processing size, and a post-processor of its own.
class PostProcessing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = r.createRenderTarget(1920, 1080, 2, true, 0, true);
        ASSERT_NE(scene, nullptr);
        r.setPostProcessSize(scene);
        processor = r.createPostProcessor();
        ASSERT_NE(processor, nullptr);
    }
    void TearDown() override { r.deletePostProcessor(processor); }

    // Counts the table entries that are not free. Comparing two counts shows whether a step gave
    // back as many targets as it took, without knowing which entries were used.
    int targetsInUse()
    {
        int count = 0;
        for (int i = 0; i < CEGL20Renderer::renderTargetTableSize; ++i)
            count += r.renderTargetEntry(i)->isFree ? 0 : 1;
        return count;
    }
    static std::pair<int, int> size(CRenderTarget* target) { return {target->width, target->height}; }

    FakeWindow window;
    TestActivity activity;
    // Declared after activity, whose address it takes, and before r and gl, which refer into it.
    // Members are initialised in this order, so it must not be changed.
    HeadlessRenderer headless{&activity};
    CEGL20Renderer& r = *headless.renderer;
    RecordingGL& gl = headless.gl;
    CRenderTarget* scene = nullptr;
    CPostProcessor* processor = nullptr;
};

// Puts a built-in program aside for a scope, as when it is not there: its global is null and
// its selection bit is off, so that no pass compiles it either.
struct MissingProgram
{
    // The member initialisers run before the body, so the old pointer and mask are saved before
    // either is changed. Only the given bit is cleared, and other programs stay selected.
    MissingProgram(CShaderProgram*& global, uint32_t bit) : global(global), kept(global), keptMask(shaderSelectionMask)
    {
        global = nullptr;
        shaderSelectionMask &= ~bit;
    }
    ~MissingProgram()
    {
        // Puts back the whole mask, not just the one bit, so a change made to it during the scope
        // is undone too. Overlapping scopes must end in reverse order.
        global = kept;
        shaderSelectionMask = keptMask;
    }
    // A reference to the global pointer itself, so that the destructor can write the kept value
    // back.
    CShaderProgram*& global;
    CShaderProgram* kept;
    uint32_t keptMask;
};

}  // namespace

TEST_F(PostProcessing, WithNoPassEnabledTheSceneColourIsShownAndNoWorkTargetIsMade)
{
    const int before = targetsInUse();
    EXPECT_EQ(processor->apply(scene), scene->colorTextures[0]);
    EXPECT_EQ(processor->getResult(), scene->colorTextures[0]);
    EXPECT_EQ(targetsInUse(), before);
    // Work targets are made on demand: creating the post-processor and applying it without a pass
    // allocates none.
    EXPECT_EQ(processor->firstWorkTarget, nullptr);
    EXPECT_EQ(processor->apply(nullptr), nullptr);
    EXPECT_EQ(processor->getResult(), scene->colorTextures[0]);  // kept from the last picture
}

TEST_F(PostProcessing, FxaaAloneGivesItsOwnTextureOfTheScenesSize)
{
    CFxaaPass* fxaa = processor->enableFxaa();
    ASSERT_NE(fxaa, nullptr);
    EXPECT_EQ(processor->enableFxaa(), fxaa);  // enabling again keeps the pass
    // Drops the calls recorded during set-up, so that the draw count below covers this one apply.
    gl.clear();
    CTexture* shown = processor->apply(scene);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, fxaa->result);
    ASSERT_NE(fxaa->target, nullptr);
    EXPECT_EQ(size(fxaa->target), std::make_pair(1920, 1080));
    // FXAA draws into its own target, not into a work target, and leaves that target current.
    EXPECT_NE(shown, processor->firstWorkTarget->colorTextures[0]);
    EXPECT_EQ(r.currentRenderTarget, fxaa->target);
    EXPECT_EQ(gl.count("glDrawElements"), 1);

    processor->setFxaaEnabled(false);
    EXPECT_EQ(processor->apply(scene), scene->colorTextures[0]);
}

TEST_F(PostProcessing, BloomAtHalfSizeBlursThroughTwoSmallerLevelsAndIsComposedOverTheScene)
{
    CBloomPass* bloom = processor->enableBloom(false, 0.5f, 2.0f);
    ASSERT_NE(bloom, nullptr);
    // The last argument divides the scene size: 1920 / 2 = 960 and 1080 / 2 = 540. The second
    // enable below passes 4 and gets 480 x 270.
    EXPECT_EQ(size(bloom->target), std::make_pair(960, 540));
    ASSERT_EQ(bloom->chain->levelCount, 2);
    EXPECT_EQ(size(bloom->chain->levels[0].first), std::make_pair(960, 540));
    EXPECT_EQ(size(bloom->chain->levels[1].second), std::make_pair(480, 270));

    gl.clear();
    CTexture* shown = processor->apply(scene);
    EXPECT_EQ(shown, processor->firstWorkTarget->colorTextures[0]);
    EXPECT_EQ(bloom->result, bloom->chain->levels[1].second->colorTextures[0]);
    // Brightness, two blurs per level, then the compose.
    EXPECT_EQ(gl.count("glDrawElements"), 6);
    EXPECT_EQ(programCompose->combineBlendTex[0], 1);

    // A second enable replaces the pass: its targets go back to the table.
    const int inUse = targetsInUse();
    CBloomPass* again = processor->enableBloom(true, 1.0f, 4.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(size(again->target), std::make_pair(480, 270));
    EXPECT_EQ(again->chain->levelCount, 2);
    // Both chains have two levels, so an equal count means the replaced pass returned its targets.
    // A leak would show up as a higher number.
    EXPECT_EQ(targetsInUse(), inUse);
}

TEST_F(PostProcessing, BlurChainLevelsHalveWhileBothSidesStayLarge)
{
    // The wanted count is an upper limit. 256 would halve to 128 and stays at one level, while 258
    // halves to 129 and gets a second. 1920 x 1080 stops at four levels even when nine are wanted,
    // because 240 x 135 would halve to 120 x 67.
    struct Case
    {
        int width, height, wanted, levels;
    } cases[] = {
        {1920, 1080, 2, 2}, {1920, 1080, 4, 4}, {1920, 1080, 9, 4}, {1920, 1080, 1, 1},
        {256, 256, 3, 1},   {258, 258, 3, 2},   {600, 600, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.wanted));
        EXPECT_EQ(CBlurChain::levelCountFor(c.width, c.height, c.wanted), c.levels);
    }
    CBlurChain* chain = r.createBlurChain(1920, 1080, 4);
    ASSERT_NE(chain, nullptr);
    const std::pair<int, int> expected[] = {{1920, 1080}, {960, 540}, {480, 270}, {240, 135}};
    ASSERT_EQ(chain->levelCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(size(chain->levels[i].second), expected[i]);
    // The test made this chain itself, outside any pass, so it also has to give it back.
    r.deleteBlurChain(chain);

    // A chain whose targets cannot all be made is given back whole.
    const int before = targetsInUse();
    // Makes the fake GL report framebuffers as unsupported, so making the targets fails. It is set
    // last because the chain above needs working framebuffers.
    gl.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
    EXPECT_EQ(r.createBlurChain(512, 512, 2), nullptr);
    EXPECT_EQ(targetsInUse(), before);
}

TEST_F(PostProcessing, WorkTargetsFollowTheSceneSize)
{
    // Some composing pass has to be on, since without one apply makes no work targets.
    ASSERT_NE(processor->enableBloom(false, 0.5f, 2.0f), nullptr);
    processor->apply(scene);
    EXPECT_EQ(size(processor->firstWorkTarget), std::make_pair(1920, 1080));
    EXPECT_EQ(size(processor->secondWorkTarget), std::make_pair(1920, 1080));
    CRenderTarget* smaller = r.createRenderTarget(640, 360, 1, false, 0, true);
    // The work targets are sized by the scene handed to apply, not by the size set on the renderer
    // in SetUp.
    processor->apply(smaller);
    EXPECT_EQ(size(processor->firstWorkTarget), std::make_pair(640, 360));
    EXPECT_EQ(size(processor->secondWorkTarget), std::make_pair(640, 360));
    r.deleteRenderTarget(smaller);
}

TEST_F(PostProcessing, AmbientOcclusionComposesOverTheSceneAndBloomThenDrawsIntoTheOtherWorkTarget)
{
    CSsaoPass* ssao = processor->enableSsao(scene, 0);
    ASSERT_NE(ssao, nullptr);
    EXPECT_EQ(size(ssao->target), std::make_pair(1920, 1080));
    ASSERT_NE(ssao->chain, nullptr);
    ASSERT_NE(r.noiseTexture, nullptr);
    // The pass borrows the renderer's noise texture instead of owning one, which is why replacing
    // the pass below must leave that texture alone.
    EXPECT_EQ(ssao->noise, r.noiseTexture);
    EXPECT_EQ(r.noiseTexture->width, 512);
    // The recorder keeps a call as its name followed by its arguments as numbers, so the text must
    // match in full, including the 512 x 512 size.
    EXPECT_TRUE(gl.has("glTexImage2D 3553 0 6408 512 512 0 6408 5121 p"));

    // A new pass replaces the old one; the noise texture stays the renderer's one.
    const int inUse = targetsInUse();
    CTexture* noise = r.noiseTexture;
    ssao = processor->enableSsao(scene, 0);
    ASSERT_NE(ssao, nullptr);
    EXPECT_EQ(targetsInUse(), inUse);
    EXPECT_EQ(r.noiseTexture, noise);

    CTexture* shown = processor->apply(scene);
    EXPECT_EQ(shown, processor->firstWorkTarget->colorTextures[0]);
    // The occlusion compose uses blend value 3, where the bloom compose uses 1. Both go through
    // the same compose program, so the value has to be set for each compose.
    EXPECT_EQ(programCompose->combineBlendTex[0], 3);

    ASSERT_NE(processor->enableBloom(false, 0.5f, 2.0f), nullptr);
    shown = processor->apply(scene);
    // The bloom compose reads the occlusion compose: it cannot draw into the same target.
    EXPECT_EQ(shown, processor->secondWorkTarget->colorTextures[0]);
}

TEST_F(PostProcessing, DepthOfFieldRunsOnlyWithADepthSource)
{
    // The pass is created without a depth source, but apply skips it and shows the scene until
    // setDofDepthSource supplies one.
    ASSERT_NE(processor->enableDof(nullptr, nullptr, 60.0f, 0.94f), nullptr);
    EXPECT_EQ(processor->apply(scene), scene->colorTextures[0]);
    processor->setDofDepthSource(scene);
    CTexture* shown = processor->apply(scene);
    ASSERT_NE(processor->dofPass->target, nullptr);
    EXPECT_EQ(shown, processor->dofPass->target->colorTextures[0]);
    EXPECT_EQ(boundTextures[7], scene->depthTexture);
}

TEST_F(PostProcessing, AMissingProgramLeavesItsPartOff)
{
    {
        MissingProgram missing(programFxaa, selectFxaa);
        EXPECT_EQ(processor->enableFxaa(), nullptr);
        EXPECT_FALSE(processor->fxaaEnabled);
        processor->setFxaaEnabled(true);  // no pass: the switch stays off
        EXPECT_FALSE(processor->fxaaEnabled);
    }
    {
        // Bloom and ambient occlusion both depend on the blur, so losing one Gaussian program
        // refuses both passes.
        MissingProgram missing(programVGaussian, selectVGaussian);
        EXPECT_EQ(processor->enableBloom(false, 0.5f, 2.0f), nullptr);
        EXPECT_EQ(r.createSsaoPass(64, 64, 2), nullptr);
    }
    {
        MissingProgram missing(programDof, selectDof);
        EXPECT_EQ(r.createDofPass(nullptr, 60.0f, 0.94f), nullptr);
    }
    // Lasts until the end of the test body and is restored before TearDown deletes the fixture's
    // post-processor, which was made while the compose program was still there.
    MissingProgram missing(programCompose, selectCompose);
    EXPECT_EQ(r.createPostProcessor(), nullptr);
}

TEST_F(PostProcessing, DeletingThePostProcessorGivesBackEveryTargetItMade)
{
    const int before = targetsInUse();
    processor->enableFxaa();
    processor->enableBloom(false, 0.5f, 2.0f);
    processor->enableSsao(scene, 0);
    processor->enableDof(scene, nullptr, 60.0f, 0.94f);
    // Needed so that targets made on demand, such as the work targets, exist and are part of what
    // must be given back.
    processor->apply(scene);
    EXPECT_GT(targetsInUse(), before);
    r.deletePostProcessor(processor);
    // TearDown deletes whatever this member holds, so it is cleared to keep the same object from
    // being deleted twice.
    processor = nullptr;
    EXPECT_EQ(targetsInUse(), before);
}
