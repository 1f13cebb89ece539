// A model drawn through the scene code on the real GL renderer (Mesa's llvmpipe, no display
// needed): buffers made from the model's vertex tags, 32-bit index buffers, the per-part material
// state and the matrices reach GL and cover the pixels they should. The frame is written (bottom
// row first) as a PNG into the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CEGL20Renderer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CTexture.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "Matrix4.h"
#include "TempFolder.h"

namespace {

constexpr int frameWidth = 200, frameHeight = 200;

TEST(SceneGL, OpenGexModelCoversItsOwnPixels)
{
    const std::string buildFolder = std::filesystem::current_path().string();
    TempFolder folder;
    CurrentDirectory inFolder(folder.path());  // no shader files here: the built-in programs serve
    writeFileBytes("objects/crate.ogex", readFileBytes(std::string(QV_TEST_FIXTURE_DIR) + "/ogex/objects/crate.ogex"));
    // A red picture for the first material, a black one for the additive second.
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const uint8_t black[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    writeFileBytes("objects/crate.png", encodePng(2, 2, red));
    writeFileBytes("textures/glow.png", encodePng(2, 2, black));

    DrawingTestActivity activity;
    activity.fullscreen = 0;
    activity.windowWidth = frameWidth;
    activity.windowHeight = frameHeight;
    activity.setDesignSize(float(frameWidth), float(frameHeight));
    CEGL20Renderer* gl = new CEGL20Renderer(&activity);  // the activity deletes it
    renderer = gl;
    ASSERT_NE(gl->getSurface(), nullptr) << "no GL surface";
    gl->init();

    CScene* scene = CScene::load(&activity, "objects/crate", true);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->opaqueNodes.size(), 1u);       // "a", moved out of view by 5 along x
    ASSERT_EQ(scene->transparentNodes.size(), 1u);  // "b" at the origin

    // World x and y from -1 to 3 fill the frame.
    activity.projectionMatrix.setOrtho(-1.0f, 3.0f, -1.0f, 3.0f, -10.0f, 10.0f);
    activity.viewMatrix.setIdentity();
    gl->setViewport(0, 0, frameWidth, frameHeight);
    gl->setDepthTest(false);
    gl->setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl->clearScreen();
    drawCallCount = drawnIndexCount = 0;
    scene->draw();
    EXPECT_EQ(drawCallCount, 3);
    EXPECT_EQ(drawnIndexCount, 9);

    std::vector<uint8_t> pixels(size_t(frameWidth) * frameHeight * 4);
    ASSERT_TRUE(gl->readScreenPixels(pixels.data(), int(pixels.size())));  // bottom row first
    writePngFile(buildFolder + "/scene-crate.png", frameWidth, frameHeight, pixels.data());
    auto at = [&](float x, float y) {
        int px = int((x + 1.0f) / 4.0f * frameWidth), py = int((y + 1.0f) / 4.0f * frameHeight);
        const uint8_t* p = &pixels[(size_t(py) * frameWidth + size_t(px)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The first triangle of "b" shows its red texture; the second adds black to the clear
    // colour; nothing lies elsewhere ("a" is out of view).
    const std::vector<int> redPixel = {255, 0, 0}, clearPixel = {0, 0, 255};
    EXPECT_EQ(at(0.2f, 0.4f), redPixel) << "inside the first triangle";
    EXPECT_EQ(at(0.95f, 1.6f), clearPixel) << "inside the additive triangle";
    EXPECT_EQ(at(2.5f, 2.5f), clearPixel) << "outside the model";
    EXPECT_EQ(at(-0.5f, -0.5f), clearPixel) << "outside the model";

    scene->release();
    // Textures stay loaded for the run; this test's run ends here.
    for (CResourceManager::TextureEntry& entry : activity.resourceManager->textureEntries())
        CTexture::destroy(entry.texture);
    activity.resourceManager->clear();
    deleteImportedLights();
    sceneActivity = nullptr;
    sceneResourceManager = nullptr;
}

}  // namespace
