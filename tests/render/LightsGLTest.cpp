// Lights, fog and shadow maps drawn through the renderer on llvmpipe with the game's shader files.
#include "CCamera.h"
#include "CEGL20Renderer.h"
#include "CFog.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "GLFunctionTable.h"
#include "ImageFiles.h"
#include "Light.h"
#include "PictureData.h"
#include "RenderSurface.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int size = 128;

// A square of half size `half` at height z facing +z: positions, then normals.
struct Square
{
    Square(CEGL20Renderer& r, float half, float z) : r(r)
    {
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 6; ++i) {
            data[i * 3] = corners[i][0] * half;
            data[i * 3 + 1] = corners[i][1] * half;
            data[i * 3 + 2] = z;
            data[18 + i * 3 + 2] = 1.0f;
        }
        buffer = r.createVertexBuffer(sizeof data, data, vertexTagPositionComponents, 3, vertexTagNormalComponents, 3,
                                      vertexTagNormalOffset, 72, vertexTagEnd);
    }
    ~Square() { r.deleteVertexBuffer(buffer); }

    void draw(GameActivity& activity)
    {
        r.uploadMatrices(activity.modelMatrix, activity.viewMatrix);
        r.bindVertexBuffer(buffer);
        r.drawTriangles(0, 6);
    }

    CEGL20Renderer& r;
    float data[36] = {};
    CVertexBuffer* buffer = nullptr;
};

class LightsOnMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windowedFlag = 1;
        activity.windowWidth = size;
        activity.windowHeight = size;
        CurrentDirectory inFolder(QV_TEST_DATA_DIR);
        StderrCapture capture;
        made = std::make_unique<CEGL20Renderer>(&activity);
        ::renderer = made.get();
        ASSERT_NE(made->getSurface(), nullptr) << capture.text();
        ASSERT_EQ(made->getSurface()->width, size) << capture.text();
        ASSERT_EQ(made->getSurface()->height, size);
        r = made.get();
        // The eye 5 above the origin looking down -z; 90 degrees show the square of half size 5
        // edge to edge.
        camera.lookAt(Vector3D(0, 0, 5), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
        r->setLightingEnabled(true);
    }

    // A white directional light straight above, at the end of the list.
    Light* addLightFromAbove()
    {
        Light* light = new Light(1.0f, 1.0f, 1.0f);
        light->setPositional(false);
        light->setPosition(0, 0, 50);  // the point it shines from
        r->addLight(light);
        return light;
    }

    void TearDown() override
    {
        r->deleteAllLights();
        r->setFog(nullptr);
        ::renderer = nullptr;
        made.reset();
    }

    // The lit square in the frame of the camera, in the colour (0.5, 0.25, 0).
    void drawFloor()
    {
        r->bindRenderTarget(nullptr);
        r->setViewport(0, 0, size, size);
        r->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r->clearScreen();
        r->clearDepthBuffer();
        r->setCamera(&camera);
        r->useProgram(program3DNoTexCoords);
        r->setDepthTest(true);
        r->setColor(0.5f, 0.25f, 0.0f, 1.0f);
        Square floor(*r, 5.0f, 0.0f);
        floor.draw(activity);
        pixels.assign(size * size * 4, 0);
        ASSERT_TRUE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
    }

    const uint8_t* pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * size + x) * 4]; }  // y up

    void expectColour(int x, int y, int red, int green, int blue, const char* what) const
    {
        EXPECT_NEAR(pixel(x, y)[0], red, 3) << what;
        EXPECT_NEAR(pixel(x, y)[1], green, 3) << what;
        EXPECT_NEAR(pixel(x, y)[2], blue, 3) << what;
    }

    void writeFrame(const char* name) const
    {
        std::vector<uint8_t> picture(pixels.size());
        for (int y = 0; y < size; ++y)
            std::copy(pixel(0, size - 1 - y), pixel(0, size - 1 - y) + size * 4,
                      picture.begin() + static_cast<size_t>(y) * size * 4);
        writePngFile(std::string(QV_BIN_DIR) + "/../" + name, size, size, picture.data());
    }

    FakeWindow window;
    TestActivity activity;
    std::unique_ptr<CEGL20Renderer> made;
    CEGL20Renderer* r = nullptr;
    CCamera camera{90.0f, 1.0f, 1.0f, 100.0f};
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST_F(LightsOnMesa, ADirectionalLightAndFogColourTheSquare)
{
    // Head-on light and eye: full diffuse plus the highlight of 0.3 on every channel.
    Light* light = addLightFromAbove();
    drawFloor();
    expectColour(64, 64, 204, 140, 77, "lit");
    writeFrame("test-lit-square.png");

    // Fog from 0 to 10 at view distance 5: half the lit colour, half the fog's blue.
    CFog fog(0.0f, 0.0f, 1.0f, 0.0f, 10.0f);
    r->setFog(&fog);
    drawFloor();
    expectColour(64, 64, 102, 70, 166, "fogged");
    writeFrame("test-fogged-square.png");
    r->setFog(nullptr);

    // A disabled light leaves the ambient colour alone.
    light->disable();
    r->setAmbientColor(0.5f, 0.5f, 0.5f);
    drawFloor();
    expectColour(64, 64, 64, 32, 0, "ambient only");
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightsOnMesa, AnOccluderBetweenLightAndSquareCastsAShadow)
{
    // A disabled light ahead of the shadowed one: the shadow must still reach that light's lookup.
    Light* hidden = new Light(1.0f, 1.0f, 1.0f);
    hidden->setPositional(false);
    hidden->disable();
    r->addLight(hidden);
    Light* light = addLightFromAbove();
    // Straight down onto a box 10 wide, deep enough for the square and the occluder above it.
    light->lookAtPoint.set(0, 0, 0);
    light->upVector.set(0, 1, 0);
    light->setOrtho(5, 5, 1, 100);
    light->setShadowMapSize(256, 0.0f);

    // Without a map yet the light lights everything.
    drawFloor();
    const int beside[2] = {64, 107};  // world (0, 3.4, 0), outside the shadow of |x|, |y| < 2
    const std::vector<uint8_t> unshadowed(pixel(beside[0], beside[1]), pixel(beside[0], beside[1]) + 4);
    expectColour(64, 64, 204, 140, 77, "no map yet");

    r->setCamera(&camera);
    ASSERT_TRUE(Light::beginShadowPass(light, true));
    ASSERT_NE(light->getShadowMap(), nullptr);
    r->setDepthTest(true);
    {
        Square occluder(*r, 2.0f, 1.0f);
        occluder.draw(activity);
    }
    Light::endShadowPass();

    drawFloor();
    writeFrame("test-shadowed-square.png");
    expectColour(64, 64, 0, 0, 0, "under the occluder");
    expectColour(beside[0], beside[1], unshadowed[0], unshadowed[1], unshadowed[2], "beside it");
    EXPECT_GT(unshadowed[0], 150);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A material without a diffuse texture shows its own colour, whatever the part drawn before it
// left bound on unit 0.
TEST_F(LightsOnMesa, APartWithoutATextureKeepsItsColourAfterATexturedOne)
{
    r->setLightingBuilds(true);
    r->setLightingEnabled(false);
    CTexture red;
    uint8_t* texels = new uint8_t[16];
    for (int i = 0; i < 16; ++i)
        texels[i] = i % 4 == 0 || i % 4 == 3 ? 255 : 0;
    red.picture = new PictureData(texels, 2, 2);
    red.width = red.height = 2;
    red.filterKind = 5;
    r->uploadTexture(&red, texels);
    delete red.picture;
    red.picture = nullptr;

    // Positions, normals and texture coordinates of a square filling the view.
    float data[48] = {};
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 6; ++i) {
        data[i * 3] = corners[i][0] * 5.0f;
        data[i * 3 + 1] = corners[i][1] * 5.0f;
        data[18 + i * 3 + 2] = 1.0f;
        data[36 + i * 2] = (corners[i][0] + 1.0f) / 2.0f;
        data[36 + i * 2 + 1] = (corners[i][1] + 1.0f) / 2.0f;
    }
    CVertexBuffer* square = r->createVertexBuffer(
        sizeof data, data, vertexTagPositionComponents, 3, vertexTagNormalComponents, 3, vertexTagNormalOffset, 72,
        vertexTagTexCoord0Components, 2, vertexTagTexCoord0Offset, 144, vertexTagEnd);
    r->bindRenderTarget(nullptr);
    r->setViewport(0, 0, size, size);
    r->setCamera(&camera);
    r->setDepthTest(false);
    const struct
    {
        bool textured;
        int red, green, blue;
    } parts[] = {{true, 255, 0, 0}, {false, 0, 128, 255}};
    for (const auto& part : parts) {
        r->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r->clearScreen();
        r->setMaterialTextures(part.textured, false, false);
        r->useProgram(program3D);
        r->bindTextureUnit(part.textured ? &red : nullptr, 0, 3);
        r->setColor(part.textured ? 1.0f : 0.0f, part.textured ? 1.0f : 0.5f, part.textured ? 1.0f : 1.0f, 1.0f);
        r->uploadMatrices(activity.modelMatrix, activity.viewMatrix);
        r->bindVertexBuffer(square);
        r->drawTriangles(0, 6);
        pixels.assign(size * size * 4, 0);
        ASSERT_TRUE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
        expectColour(64, 64, part.red, part.green, part.blue, part.textured ? "textured" : "without a texture");
    }
    r->setMaterialTextures(true, true, true);
    r->deleteVertexBuffer(square);
    r->deleteTexture(&red);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// While the builds draw, the 3D programs as loaded keep no GL program; one compiles again as soon
// as it has to draw itself, and draws the same picture as the build.
TEST_F(LightsOnMesa, TheProgramAsLoadedIsLetGoWhileTheBuildsDrawAndComesBackWhenNeeded)
{
    ASSERT_NE(program3D->glProgram, 0u);
    r->setLightingBuilds(true);
    EXPECT_EQ(program3D->glProgram, 0u);
    EXPECT_EQ(program3DNoTexCoords->glProgram, 0u);

    r->bindRenderTarget(nullptr);
    r->setViewport(0, 0, size, size);
    r->setDepthTest(false);
    r->setLightingEnabled(false);
    Square square(*r, 5.0f, 0.0f);
    for (bool builds : {true, false}) {
        r->setLightingBuilds(builds);
        r->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r->clearScreen();
        r->setCamera(&camera);
        r->setMaterialTextures(false, false, false);
        r->useProgram(program3DNoTexCoords);
        EXPECT_EQ(r->getCurrentProgram() == program3DNoTexCoords, !builds);
        r->setColor(0.25f, 0.5f, 1.0f, 1.0f);
        square.draw(activity);
        pixels.assign(size * size * 4, 0);
        ASSERT_TRUE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
        expectColour(64, 64, 64, 128, 255, builds ? "by the build" : "by the program as loaded");
    }
    EXPECT_NE(program3DNoTexCoords->glProgram, 0u);
    r->setMaterialTextures(true, true, true);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
