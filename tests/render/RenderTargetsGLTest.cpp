#include "CBloomPass.h"
#include "CEGL20Renderer.h"
#include "CPostProcessor.h"
#include "CRenderTarget.h"
#include "CTexture.h"
#include "Display.h"
#include "FakeRequester.h"
#include "GLFunctionTable.h"
#include "ImageFiles.h"
#include "MesaRendererTest.h"
#include "RenderSurface.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A renderer on llvmpipe, on Mesa or on the OpenGL ES library branch.
class TargetsOnMesa : public MesaRendererTest
{
protected:
    CEGL20Renderer& start(bool library = false)
    {
        skipMesaFlag = library ? 1 : 0;
        return *MesaRendererTest::start(folder.path());
    }

    // The RGBA pixels of a texture, bottom row first.
    std::vector<uint8_t> pixels(CTexture* texture)
    {
        std::vector<uint8_t> out(static_cast<size_t>(texture->width) * texture->height * 4);
        EXPECT_TRUE(made->readTexturePixels(texture, out.data(), static_cast<int>(out.size())));
        return out;
    }
    // The RGBA pixels of the screen, bottom row first.
    std::vector<uint8_t> screenPixels(CEGL20Renderer& r)
    {
        std::vector<uint8_t> out(static_cast<size_t>(r.getSurface()->width) * r.getSurface()->height * 4);
        EXPECT_TRUE(r.readScreenPixels(out.data(), static_cast<int>(out.size())));
        return out;
    }
    static const uint8_t* at(const std::vector<uint8_t>& picture, int width, int x, int y)
    {
        return &picture[(static_cast<size_t>(y) * width + x) * 4];
    }
    static void savePicture(const char* name, CTexture* texture, const std::vector<uint8_t>& picture)
    {
        writePngFile(std::string(QV_BIN_DIR) + "/../" + name, texture->width, texture->height, picture.data());
    }

    // A renderer on Mesa, a plain scene target of width x height made its post-processing
    // target, and a chain over it (null when one of them cannot be made).
    CPostProcessor* startChain(int width, int height)
    {
        CEGL20Renderer& r = start();
        if (!r.getSurface())
            return nullptr;
        chainScene = r.createRenderTarget(width, height, 1, false, 0, true);
        if (!chainScene)
            return nullptr;
        r.setPostProcessSize(chainScene);
        return r.createPostProcessor();
    }
    // The box of the bound target from (x, y) (rows counted from the bottom) cleared to a colour.
    static void clearBox(CEGL20Renderer& r, int x, int y, int width, int height, float red, float green, float blue)
    {
        r.setScissorTest(true);
        r.setScissor(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                     static_cast<float>(height));
        r.setClearColor(red, green, blue, 1.0f);
        r.clearColorBuffer();
        r.setScissorTest(false);
    }
    // The scene cleared to a grey, with a white square of side x side at (x, y).
    void drawSpot(CEGL20Renderer& r, float grey, int x, int y, int side)
    {
        r.bindRenderTarget(chainScene);
        r.setClearColor(grey, grey, grey, 1.0f);
        r.clearScreen();
        clearBox(r, x, y, side, side, 1.0f, 1.0f, 1.0f);
    }

    FakeRequester requester;
    TempFolder folder;
    CRenderTarget* chainScene = nullptr;
};

}  // namespace

TEST_F(TargetsOnMesa, EveryKindOfTargetIsCompleteAndReadsBackWhatWasDrawn)
{
    struct Case
    {
        const char* what;
        bool library;
        int colours;
        bool depth;
        int samples;
        bool depthAsTexture;
        bool floatColour;
        bool shadow;
    } cases[] = {
        {"colour", false, 1, false, 0, true, false, false},
        {"three colours and a depth texture", false, 3, true, 0, false, false, false},
        {"multisampled", false, 2, true, 4, false, false, false},
        {"float colour", false, 1, true, 0, true, true, false},
        {"shadow map", false, 0, true, 0, true, false, true},
        {"library depth texture", true, 1, true, 0, true, false, false},
        {"library depth renderbuffer", true, 1, true, 0, false, false, false},
        {"library shadow map", true, 0, true, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEGL20Renderer& r = start(c.library);
        ASSERT_NE(r.getSurface(), nullptr) << log;
        CRenderTarget* target = c.shadow ? r.createShadowRenderTarget(64, 32)
            : c.floatColour ? r.createFloatRenderTarget(64, 32, c.colours, c.depth, c.samples, c.depthAsTexture)
                            : r.createRenderTarget(64, 32, c.colours, c.depth, c.samples, c.depthAsTexture);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(requester.calls.empty()) << requester.calls[0].text;
        if (c.samples > 0 && r.getMaxSamples() > 0) {
            EXPECT_TRUE(target->isMultisampled());
        }

        r.bindRenderTarget(target);
        r.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        r.clearScreen();
        r.clearDepthBuffer();
        r.bindRenderTarget(nullptr);
        CRenderTarget* bytes = r.createRenderTarget(64, 32, 1, false, 0, true);
        CPostProcessor* copier = r.createPostProcessor();
        ASSERT_NE(copier, nullptr);
        for (int i = 0; i < CRenderTarget::maxColorTextures && target->colorTextures[i]; ++i) {
            CTexture* texture = r.getRenderTargetTexture(target, i);
            if (c.floatColour) {
                // Float colour reads back only as floats: it is drawn into bytes first.
                copier->compose(bytes, texture, nullptr, 0, 1.0f);
                r.bindRenderTarget(nullptr);
                texture = bytes->colorTextures[0];
            }
            std::vector<uint8_t> picture = pixels(texture);
            for (int y : {0, 31})
                for (int x : {0, 63}) {
                    const uint8_t* pixel = at(picture, 64, x, y);
                    EXPECT_NEAR(pixel[0], 64, 1);
                    EXPECT_NEAR(pixel[1], 128, 1);
                    EXPECT_NEAR(pixel[2], 191, 1);
                }
        }
        if (c.depth) {  // a depth renderbuffer is not handed out for sampling
            EXPECT_EQ(r.getRenderTargetDepthTexture(target) != nullptr, c.depthAsTexture || !c.library);
        }
        EXPECT_FALSE(target->colorDirty);
        EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        r.deletePostProcessor(copier);
        r.deleteRenderTarget(bytes);
        r.deleteRenderTarget(target);
    }
}

TEST_F(TargetsOnMesa, FxaaKeepsAFlatColourFlat)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    CRenderTarget* scene = r.createRenderTarget(96, 64, 1, false, 0, true);
    ASSERT_NE(scene, nullptr);
    r.setPostProcessSize(scene);
    CPostProcessor* processor = r.createPostProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(processor->enableFxaa(), nullptr);

    r.bindRenderTarget(scene);
    r.setClearColor(0.2f, 0.6f, 0.4f, 1.0f);
    r.clearScreen();
    CTexture* shown = processor->apply(scene);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, scene->colorTextures[0]);
    r.bindRenderTarget(nullptr);
    std::vector<uint8_t> picture = pixels(shown);
    savePicture("test-fxaa-flat.png", shown, picture);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 96; x += 5) {
            const uint8_t* pixel = at(picture, 96, x, y);
            ASSERT_NEAR(pixel[0], 51, 1) << x << "," << y;
            ASSERT_NEAR(pixel[1], 153, 1) << x << "," << y;
            ASSERT_NEAR(pixel[2], 102, 1) << x << "," << y;
        }
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TargetsOnMesa, BloomBrightensAroundABrightSpotAndLeavesTheDarkFarAway)
{
    const int size = 128;
    CPostProcessor* processor = startChain(size, size);
    ASSERT_NE(processor, nullptr) << log;
    CEGL20Renderer& r = *made;
    ASSERT_NE(processor->enableBloom(false, 1.0f, 1.0f), nullptr);

    drawSpot(r, 0.1f, 60, 60, 8);  // a dark picture with a white square of 8 x 8 in the middle

    CTexture* shown = processor->apply(chainScene);
    ASSERT_NE(shown, nullptr);
    r.bindRenderTarget(nullptr);
    std::vector<uint8_t> picture = pixels(shown);
    savePicture("test-bloom-spot.png", shown, picture);
    const uint8_t background = at(picture, size, 4, 4)[0];
    EXPECT_NEAR(background, 26, 2);                            // far from the spot: unchanged
    EXPECT_EQ(at(picture, size, 64, 64)[0], 255);              // the spot itself
    EXPECT_GT(at(picture, size, 57, 64)[0], background + 20);  // three pixels beside it: brighter
    EXPECT_GT(at(picture, size, 64, 70)[1], background + 20);
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TargetsOnMesa, TheLastComposeDrawnOntoTheScreenShowsWhatTheResultHolds)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    const int width = r.getSurface()->width, height = r.getSurface()->height;
    chainScene = r.createRenderTarget(width, height, 1, false, 0, true);
    ASSERT_NE(chainScene, nullptr);
    r.setPostProcessSize(chainScene);
    CPostProcessor* processor = r.createPostProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(processor->enableBloom(false, 1.0f, 4.0f), nullptr);
    auto screen = [&]() { return screenPixels(r); };

    drawSpot(r, 0.1f, width / 2, height / 2, 8);
    processor->prepare(chainScene);
    r.bindRenderTarget(nullptr);
    processor->present();
    const std::vector<uint8_t> presented = screen();
    // The bloom's glow is there: beside the spot brighter than far from it.
    EXPECT_GT(at(presented, width, width / 2 - 3, height / 2 + 4)[0], at(presented, width, 2, 2)[0] + 10);

    // Shown again over another picture, without a new pass: the same.
    r.setClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    r.clearScreen();
    processor->present();
    EXPECT_EQ(screen(), presented);

    // The texture asked for afterwards holds the very picture the screen was given, and a copy of
    // it to the screen shows it unchanged.
    CTexture* result = processor->getResult();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, chainScene->colorTextures[0]);
    r.bindRenderTarget(nullptr);
    EXPECT_EQ(pixels(result), presented);
    processor->present();
    EXPECT_EQ(screen(), presented);

    // What apply gives is the same picture.
    CTexture* applied = processor->apply(chainScene);
    r.bindRenderTarget(nullptr);
    EXPECT_EQ(pixels(applied), presented);
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A screen target holds its picture upside down; drawn into as a plain target is, it shows the
// same on the screen. (The drawing of the game's frames into one, projected and culled, is
// compared with a plain target's in the golden frame's test.)
TEST_F(TargetsOnMesa, AScreenTargetShowsOnTheScreenWhatAPlainTargetShows)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    const int width = r.getSurface()->width, height = r.getSurface()->height;
    auto shown = [&](CRenderTarget* target) {
        r.bindRenderTarget(target);
        r.setClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        r.clearScreen();
        // A blue box near the top left and a white one near the bottom right.
        clearBox(r, 4, height - 12, 8, 6, 0.0f, 0.0f, 1.0f);
        clearBox(r, width - 20, 2, 10, 4, 1.0f, 1.0f, 1.0f);
        r.bindRenderTarget(nullptr);
        r.setClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        r.clearScreen();
        r.drawFullscreenCopy(r.getRenderTargetTexture(target, 0));
        return screenPixels(r);
    };
    CRenderTarget* plain = r.createRenderTarget(width, height, 1, true, 0, true);
    CRenderTarget* screen = r.createScreenTarget(width, height);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->upsideDown) << "the screen target of Mesa is stored upside down";
    const std::vector<uint8_t> upright = shown(plain);
    // The screen reads bottom row first.
    EXPECT_EQ(at(upright, width, 6, height - 9)[2], 255);
    EXPECT_EQ(at(upright, width, width - 15, 3)[0], 255);
    EXPECT_EQ(at(upright, width, width / 2, height / 2)[0], 51);
    EXPECT_EQ(shown(screen), upright);
    // Stored upside down: the blue box lies near the first of the texture's rows.
    const std::vector<uint8_t> stored = pixels(r.getRenderTargetTexture(screen, 0));
    EXPECT_EQ(at(stored, width, 6, 8)[2], 255);
    EXPECT_EQ(at(stored, width, width - 15, height - 4)[0], 255);
    r.deleteRenderTarget(screen);
    r.deleteRenderTarget(plain);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TargetsOnMesa, BloomAtAQuarterCatchesABrightPixelWhereverItStands)
{
    const int size = 128;
    CPostProcessor* processor = startChain(size, size);
    ASSERT_NE(processor, nullptr) << log;
    CEGL20Renderer& r = *made;
    CBloomPass* bloom = processor->enableBloom(true, 4.0f, 4.0f);
    ASSERT_NE(bloom, nullptr);
    ASSERT_EQ(bloom->target->width, size / 4);

    // A white pixel anywhere in the 4 x 4 pixels under one bright-pass pixel gives that pixel the
    // same light: a single filtered read would see it in part or not at all.
    for (int place : {60, 61, 62, 63}) {
        SCOPED_TRACE(place);
        drawSpot(r, 0.0f, place, place, 1);
        ASSERT_NE(processor->apply(chainScene), nullptr);
        r.bindRenderTarget(nullptr);
        std::vector<uint8_t> bright = pixels(bloom->target->colorTextures[0]);
        EXPECT_NEAR(at(bright, size / 4, 15, 15)[0], 16, 1);
        EXPECT_EQ(at(bright, size / 4, 13, 13)[0], 0);
    }
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TargetsOnMesa, CopyFromAMultisampledTargetGivesWhatWasDrawnLast)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    if (r.getMaxSamples() < 4)
        GTEST_SKIP() << "no multisampling";
    CRenderTarget* kept = r.createRenderTarget(64, 32, 1, true, 4, true);
    CRenderTarget* scene = r.createRenderTarget(64, 32, 1, true, 0, true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(kept->isMultisampled());
    // The resolve is kept between copies, and made again once the source is drawn into.
    const float colours[][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const float* colour : colours) {
        r.bindRenderTarget(kept);
        r.setClearColor(colour[0], colour[1], colour[2], 1.0f);
        r.clearScreen();
        r.clearDepthBuffer();
        r.bindRenderTarget(scene);
        for (int twice = 0; twice < 2; ++twice)
            ASSERT_TRUE(r.copyRenderTarget(kept, scene, true));
        r.bindRenderTarget(nullptr);
        std::vector<uint8_t> picture = pixels(r.getRenderTargetTexture(scene, 0));
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(at(picture, 64, 40, 20)[channel], colour[channel] > 0.5f ? 255 : 0);
    }
    EXPECT_FALSE(r.copyRenderTarget(scene, kept, true));  // into a multisampled target: no
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    r.deleteRenderTarget(scene);
    r.deleteRenderTarget(kept);
}

// Rows copy between targets of one width to any row of the other, colour and depth, and leave
// the other rows as they were; rows outside either target are refused.
TEST_F(TargetsOnMesa, RowsCopyToTheirPlaceAndNoOtherRowChanges)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    // Rows count in the picture, whichever way up each target holds it.
    for (const bool bandUpsideDown : {false, true})
        for (const bool wholeUpsideDown : {false, true}) {
            SCOPED_TRACE(std::string(bandUpsideDown ? "screen" : "plain") + " band into a " +
                         (wholeUpsideDown ? "screen" : "plain") + " target");
            CRenderTarget* band =
                bandUpsideDown ? r.createScreenTarget(64, 8) : r.createRenderTarget(64, 8, 1, true, 0, true);
            CRenderTarget* whole =
                wholeUpsideDown ? r.createScreenTarget(64, 32) : r.createRenderTarget(64, 32, 1, true, 0, true);
            ASSERT_NE(band, nullptr);
            ASSERT_NE(whole, nullptr);
            ASSERT_EQ(band->upsideDown, bandUpsideDown) << "the screen target of Mesa is stored upside down";
            // The band's picture: red, with its row 3 (from the bottom) blue.
            r.bindRenderTarget(band);
            r.setViewport(0, 0, 64, 8);
            r.setClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            r.clearScreen();
            r.clearDepthBuffer();
            clearBox(r, 0, 3, 64, 1, 1.0f, 0.0f, 1.0f);
            r.bindRenderTarget(whole);
            r.setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            r.clearScreen();
            r.clearDepthBuffer();
            ASSERT_TRUE(r.copyRenderTargetRows(band, 2, whole, 20, 4, true));
            r.bindRenderTarget(nullptr);
            std::vector<uint8_t> picture = pixels(r.getRenderTargetTexture(whole, 0));
            // The texture reads bottom row first, as GL counts the rows; upside down, the
            // picture's row r lies at row 31 - r.
            for (int row = 0; row < 32; ++row) {
                const uint8_t* p = &picture[(size_t(wholeUpsideDown ? 31 - row : row) * 64 + 10) * 4];
                const bool copied = row >= 20 && row < 24;
                EXPECT_EQ(p[0], copied ? 255 : 0) << row;
                EXPECT_EQ(p[1], copied ? 0 : 255) << row;
                EXPECT_EQ(p[2], row == 21 ? 255 : 0) << row;  // the band's row 3
            }
            r.deleteRenderTarget(whole);
            r.deleteRenderTarget(band);
        }
    CRenderTarget* band = r.createRenderTarget(64, 8, 1, true, 0, true);
    CRenderTarget* whole = r.createRenderTarget(64, 32, 1, true, 0, true);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(whole, nullptr);
    const struct
    {
        int sourceRow, targetRow, rows;
    } refused[] = {{-1, 0, 4}, {6, 0, 4}, {0, 30, 4}, {0, 0, 0}, {0, -1, 2}};
    for (const auto& c : refused)
        EXPECT_FALSE(r.copyRenderTargetRows(band, c.sourceRow, whole, c.targetRow, c.rows, true))
            << c.sourceRow << " " << c.targetRow << " " << c.rows;
    CRenderTarget* narrow = r.createRenderTarget(32, 8, 1, true, 0, true);
    ASSERT_NE(narrow, nullptr);
    EXPECT_FALSE(r.copyRenderTargetRows(narrow, 0, whole, 0, 8, true)) << "widths differ";
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    r.deleteRenderTarget(narrow);
    r.deleteRenderTarget(whole);
    r.deleteRenderTarget(band);
}

TEST_F(TargetsOnMesa, DepthOfFieldBlursAnEdgeOnlyOutOfFocus)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    const int width = 960, height = 32;
    CRenderTarget* scene = r.createRenderTarget(width, height, 1, true, 0, true);
    ASSERT_NE(scene, nullptr);
    r.setPostProcessSize(scene);
    CPostProcessor* processor = r.createPostProcessor();
    ASSERT_NE(processor, nullptr);

    // Black on the left, white on the right; every depth 1.0.
    r.bindRenderTarget(scene);
    r.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    r.clearScreen();
    r.setDepthMask(true);
    r.clearDepthBuffer();
    r.setScissorTest(true);
    r.setScissor(width / 2.0f, 0.0f, width / 2.0f, static_cast<float>(height));
    r.setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    r.clearColorBuffer();
    r.setScissorTest(false);

    struct Case
    {
        float focalDepth;
        bool blurred;
    } cases[] = {{1.0f, false}, {0.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focalDepth);
        ASSERT_NE(processor->enableDof(scene, nullptr, 60.0f, c.focalDepth), nullptr);
        CTexture* shown = processor->apply(scene);
        ASSERT_NE(shown, nullptr);
        r.bindRenderTarget(nullptr);
        std::vector<uint8_t> picture = pixels(shown);
        if (c.blurred)
            savePicture("test-dof-edge.png", shown, picture);
        const uint8_t besideEdge = at(picture, width, width / 2 - 1, height / 2)[0];
        EXPECT_EQ(at(picture, width, 10, height / 2)[0], 0);
        EXPECT_EQ(at(picture, width, width - 10, height / 2)[0], 255);
        if (c.blurred) {
            EXPECT_GT(besideEdge, 20);
        } else
            EXPECT_LT(besideEdge, 3);
    }
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TargetsOnMesa, AmbientOcclusionOfAFlatDepthLeavesThePictureAsItIs)
{
    CEGL20Renderer& r = start();
    ASSERT_NE(r.getSurface(), nullptr) << log;
    CRenderTarget* scene = r.createRenderTarget(320, 320, 2, true, 0, true);
    ASSERT_NE(scene, nullptr);
    r.setPostProcessSize(scene);
    CPostProcessor* processor = r.createPostProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(processor->enableSsao(scene, 0), nullptr);

    // Both colour textures take the clear colour: the second one's red is the strength.
    r.bindRenderTarget(scene);
    r.setClearColor(0.8f, 0.6f, 0.4f, 1.0f);
    r.clearScreen();
    r.setDepthMask(true);
    r.clearDepthBuffer();
    CTexture* shown = processor->apply(scene);
    ASSERT_NE(shown, nullptr);
    r.bindRenderTarget(nullptr);
    std::vector<uint8_t> picture = pixels(shown);
    savePicture("test-ssao-flat.png", shown, picture);
    for (int y = 10; y < 320; y += 50)
        for (int x = 10; x < 320; x += 50) {
            const uint8_t* pixel = at(picture, 320, x, y);
            ASSERT_NEAR(pixel[0], 204, 3) << x << "," << y;
            ASSERT_NEAR(pixel[1], 153, 3) << x << "," << y;
            ASSERT_NEAR(pixel[2], 102, 3) << x << "," << y;
        }
    r.deletePostProcessor(processor);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
