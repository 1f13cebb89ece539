// An FBX model from the model generator, imported and drawn by the GL renderer on Mesa: the
// vertex blocks, tags and index buffers the importer makes must reach the 3D program.
#include "CAssimp.h"
#include "CEGL20Renderer.h"
#include "CScene.h"
#include "GLFunctionTable.h"
#include "ModelScenes.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

constexpr int width = 160, height = 120;

class FbxModelOnMesa : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ::renderer = nullptr;
        made.reset();
        windowedFlag = 0;
    }

    FakeWindow window;
    TestActivity activity;
    TempFolder folder;
    std::unique_ptr<CEGL20Renderer> made;
};

}  // namespace

TEST_F(FbxModelOnMesa, TheImportedCubeCoversTheMiddleOfTheFrame)
{
    mkdir((folder / "models").c_str(), 0755);
    std::unique_ptr<aiScene> cube(ModelScenes::texturedCube());
    ASSERT_TRUE(ModelScenes::write(*cube, folder / "models/cube.fbx"));
    CurrentDirectory inFolder(folder.path());

    windowedFlag = 1;
    activity.windowWidth = width;
    activity.windowHeight = height;
    {
        StderrCapture quiet;
        made = std::make_unique<CEGL20Renderer>(&activity);
    }
    ::renderer = made.get();
    ASSERT_NE(made->getSurface(), nullptr);

    CScene* scene = CScene::load("models/cube", false);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->nodes.size(), 1u);
    ASSERT_NE(scene->nodes[0]->drawBuffer, nullptr);

    // The cube sits at x = 2: the view moves it to the middle; clip space is the view space.
    made->setViewport(0, 0, width, height);
    made->setClearColor(0.0f, 0.0f, 0.2f, 1.0f);
    made->clearScreen();
    made->setCullMode(2);
    activity.projectionMatrix.setIdentity();
    activity.viewMatrix.setTranslation(-2.0f, 0.0f, 0.0f);
    activity.viewMatrix.markChanged();
    scene->draw();
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    ASSERT_TRUE(made->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
    auto pixel = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; };
    // The cube spans half the frame each way around its middle; the corners keep the clear colour.
    for (auto [x, y] : {std::pair{width / 2, height / 2}, {width / 2 - 30, height / 2 + 20}}) {
        EXPECT_FALSE(pixel(x, y)[0] == 0 && pixel(x, y)[1] == 0 && pixel(x, y)[2] == 51)
            << x << "," << y << ": " << int(pixel(x, y)[0]) << " " << int(pixel(x, y)[1]) << " " << int(pixel(x, y)[2]);
    }
    for (auto [x, y] : {std::pair{4, 4}, {width - 4, height - 4}}) {
        EXPECT_EQ(pixel(x, y)[0], 0) << x << "," << y;
        EXPECT_NEAR(pixel(x, y)[2], 51, 1) << x << "," << y;
    }
    scene->release();
}
