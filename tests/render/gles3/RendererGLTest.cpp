/*
 * Runs the renderer on a real Mesa context and judges it by what comes back: program pointers,
 * pixels, depth values and the GL error state. The tests get their renderer from start(), which
 * the fixture inherits along with the captured log, and check the surface before going on. Most
 * start in an empty folder and so use the built-in programs. Drawing is checked by one shared
 * method, run once on Mesa's branch and once on the OpenGL ES branch, which needs its flag set
 * before the start.
 */
#include "CBoneBuffer.h"
#include "CEGL20Renderer.h"
#include "CGpuQuery.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "Matrix4.h"
#include "Display.h"
#include "GLFunctionTable.h"
#include "ImageFiles.h"
#include "MesaRendererTest.h"
#include "RenderSurface.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace {

// Adds to the inherited fixture a folder without shader files and the triangle check that two
// tests share.
class RendererOnMesa : public MesaRendererTest
{
protected:
    void drawTriangle(const char* frameFile);

    TempFolder emptyFolder;
};

// Every built-in program this game selects (no bone variants) is loaded, but for the
// post-processing ones, which are compiled when a pass first needs them.
void expectEveryBuiltInProgram()
{
    // The list is made at the call, so this must run after start() has set the globals.
    for (CShaderProgram* program :
         {program2D, program3D, program3DNoTexCoords, programSolidColor, programDepth, programCompose})
        EXPECT_NE(program, nullptr);
    for (CShaderProgram* program :
         {programFxaa, programDof, programSsao, programVGaussian, programHGaussian, programBrightness})
        EXPECT_EQ(program, nullptr);
}

}  // namespace

TEST_F(RendererOnMesa, WithoutShaderFilesTheBuiltInProgramsLoad)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    EXPECT_EQ(r->getSurface()->width, 320);
    EXPECT_NE(log.find("Mesa GL Renderer"), std::string::npos);
    EXPECT_NE(log.find("OpenGLVersion: OpenGL ES 3"), std::string::npos) << log;
    EXPECT_EQ(log.find("TAG: Shader"), std::string::npos) << log;
    expectEveryBuiltInProgram();
}

TEST_F(RendererOnMesa, WithTheShaderFilesEveryProgramCompilesAndLinks)
{
    CEGL20Renderer* r = start(QV_TEST_DATA_DIR);
    ASSERT_NE(r->getSurface(), nullptr) << log;
    EXPECT_EQ(log.find("TAG: Shader"), std::string::npos) << log;
    EXPECT_EQ(log.find("unable"), std::string::npos) << log;
    expectEveryBuiltInProgram();
}

// Both sources are valid alone; only the linker can see that shade is a vec3 on one side and a
// vec2 on the other.
TEST_F(RendererOnMesa, ALinkThatFailsIsRefused)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    // Each shader compiles; the pair does not link (the varyings' types differ).
    const char* vertex = "out vec3 shade;\nvoid main() { shade = vec3(1.0); gl_Position = vec4(0.0); }\n";
    const char* fragment = "in vec2 shade;\nout vec4 colour;\nvoid main() { colour = vec4(shade, 0.0, 1.0); }\n";
    // Begins after the start, so the error line found can only come from this createProgram call.
    StderrCapture capture;
    EXPECT_EQ(r->createProgram(vertex, 0, fragment, 0, 0, false), nullptr);
    EXPECT_NE(capture.text().find("TAG: Shader"), std::string::npos) << capture.text();
}

TEST_F(RendererOnMesa, AClearedFrameReadsBackInTheClearColour)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    r->restoreViewport();
    r->setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    r->clearScreen();
    std::vector<uint8_t> pixels(320 * 180 * 4);
    // One byte short of the 230400 that 320 x 180 pixels of four bytes need: the call must refuse
    // and not write past the end.
    EXPECT_FALSE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size()) - 1));
    ASSERT_TRUE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
    // The first, a middle and the last pixel. The mask rounds the middle offset down to a multiple
    // of 4, so that at + 0 is a red byte.
    for (size_t at : {size_t(0), (pixels.size() / 2) & ~size_t(3), pixels.size() - 4}) {
        // 0.25 * 255 is 63.75 and 0.5 * 255 is 127.5; the tolerance of 1 leaves the rounding to
        // the driver.
        EXPECT_NEAR(pixels[at + 0], 64, 1);
        EXPECT_NEAR(pixels[at + 1], 128, 1);
        EXPECT_NEAR(pixels[at + 2], 191, 1);
        EXPECT_EQ(pixels[at + 3], 255);
    }
    writePngFile(std::string(QV_BIN_DIR) + "/../test-cleared-frame.png", 320, 180, pixels.data());
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererOnMesa, ATexturesPixelsReadBackThroughAFramebuffer)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    std::string png = encodePlainPng(4, 2, 10, 20, 30, 255);
    CTexture* texture = CTexture::createFromMemory(png.data(), static_cast<int>(png.size()));
    ASSERT_TRUE(texture->loaded);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    ASSERT_TRUE(r->readTexturePixels(texture, pixels.data(), static_cast<int>(pixels.size())));
    EXPECT_EQ(pixels[0], 10);
    // Byte 30 is 7 * 4 + 2, the blue of the eighth and last pixel, so the whole 4 x 2 image has
    // arrived.
    EXPECT_EQ(pixels[30], 30);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    CTexture::destroy(texture);
}

TEST_F(RendererOnMesa, QueriesBoneBuffersAndSampleCountsWorkOnMesa)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    CGpuQuery* query = r->createOcclusionQuery();
    ASSERT_NE(query, nullptr);
    query->begin();
    EXPECT_TRUE(query->active);
    // A clear is not a draw and passes no samples, so the count stays 0.
    r->clearScreen();
    query->end();
    EXPECT_EQ(query->result(), 0);  // nothing was drawn
    EXPECT_FALSE(query->active);
    EXPECT_TRUE(query->isAvailable());
    r->deleteQuery(query);

    CBoneBuffer* bones = r->createBoneBuffer(3);
    ASSERT_NE(bones, nullptr);
    std::vector<float> matrices(16 * 3, 1.0f);
    // The size is in bytes: 48 floats make 192.
    r->updateBoneBuffer(bones, matrices.data(), static_cast<int>(matrices.size() * sizeof(float)));
    r->setBoneBuffer(bones);
    r->deleteBoneBuffer(bones);
    // The deleted buffer was the bound one, so the renderer must forget it and not keep a dangling
    // pointer.
    EXPECT_EQ(r->currentBoneBuffer, nullptr);

    EXPECT_GT(r->getMaxSamples(), 0);
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Draws a triangle with the 2D program and checks the frame; the frame goes to the named file.
void RendererOnMesa::drawTriangle(const char* frameFile)
{
    CEGL20Renderer* r = start(emptyFolder.path());
    ASSERT_NE(r->getSurface(), nullptr) << log;
    r->setViewport(0, 0, 320, 180);
    r->setClearColor(0.0f, 0.0f, 0.2f, 1.0f);
    r->clearScreen();

    // A white texel leaves the draw colour as it is when the two are multiplied, so the pixels can
    // be compared with setColor's values.
    std::string white = encodePlainPng(1, 1, 255, 255, 255, 255);
    CTexture* texture = CTexture::createFromMemory(white.data(), static_cast<int>(white.size()));
    ASSERT_TRUE(texture->loaded);
    // A triangle over the lower left half of clip space, positions then texture coordinates.
    static const float triangle[15] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 0, 0, 1, 0, 0, 1};
    // Positions and texture coordinates lie in separate blocks: three vertices of three floats
    // take 36 bytes, which is where the coordinates start. The tag and value pairs end with
    // vertexTagEnd.
    CVertexBuffer* buffer =
        r->createVertexBuffer(sizeof triangle, triangle, vertexTagPositionComponents, 3, vertexTagTexCoord0Components,
                              2, vertexTagTexCoord0Offset, 36, vertexTagEnd);
    r->useProgram(program2D);
    Matrix4 identity;
    activity.projectionMatrix.setIdentity();
    // With both matrices and the activity's projection at identity, the positions are clip
    // coordinates as they stand.
    r->uploadMatrices(identity, identity);
    r->setColor(1.0f, 0.5f, 0.0f, 1.0f);
    r->bindTexture(texture);
    r->bindVertexBuffer(buffer);
    r->setDepthTest(true);
    r->setDepthMask(true);
    // Comes after setDepthMask(true), because GL leaves the depth buffer alone in a clear while
    // depth writes are off.
    r->clearDepthBuffer();
    r->drawTriangles(0, 3);
    // The depth is read back in canvas rows (y down): z = 0 lies halfway into the depth range.
    EXPECT_NEAR(r->readDepth(20, 160), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(r->readDepth(300, 10), 1.0f);  // the cleared depth
    r->setDepthTest(false);

    std::vector<uint8_t> pixels(320 * 180 * 4);
    ASSERT_TRUE(r->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())));
    // Pixel (20, 20) starts at byte (20 * 320 + 20) * 4 = 25680.
    auto pixel = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * 320 + x) * 4]; };  // y up
    // Inside means x/320 + y/180 below 1: about 0.17 here and 1.88 for the point (300, 170).
    EXPECT_EQ(pixel(20, 20)[0], 255);  // inside: the draw colour
    EXPECT_NEAR(pixel(20, 20)[1], 128, 1);
    EXPECT_EQ(pixel(20, 20)[2], 0);
    EXPECT_EQ(pixel(300, 170)[0], 0);  // outside: the clear colour
    EXPECT_NEAR(pixel(300, 170)[2], 51, 1);
    // Rows come bottom first from GL: turned over, the file shows the frame as seen.
    std::vector<uint8_t> picture(pixels.size());
    // Row 0 of the picture takes row 179 of the frame, row 179 takes row 0.
    for (int y = 0; y < 180; ++y)
        std::copy(pixel(0, 179 - y), pixel(0, 179 - y) + 320 * 4, picture.begin() + static_cast<size_t>(y) * 320 * 4);
    writePngFile(std::string(QV_BIN_DIR) + "/../" + frameFile, 320, 180, picture.data());
    EXPECT_EQ(GLFunctionTable::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    r->deleteVertexBuffer(buffer);
    CTexture::destroy(texture);
}

TEST_F(RendererOnMesa, ATriangleDrawnWithThe2DProgramHasTheDrawColour)
{
    drawTriangle("test-triangle-frame.png");
}

TEST_F(RendererOnMesa, TheOpenGLESBranchDrawsTheSameTriangle)
{
    // Copied before the start, because the OpenGL ES branch replaces these locations with those of
    // the program it binds.
    const std::vector<int> fixed(std::begin(vertexAttribLocations), std::end(vertexAttribLocations));
    skipMesaFlag = 1;
    drawTriangle("test-triangle-frame-ogles.png");
    EXPECT_NE(log.find("OGLES 2 Renderer"), std::string::npos);
    EXPECT_EQ(vertexAttribLocations[attributeNormal], program2D->loc.vaNormale);  // the bound program's own
    ::renderer = nullptr;
    made.reset();
    // A renderer on Mesa after it finds the shaders' fixed locations again.
    EXPECT_EQ(std::vector<int>(std::begin(vertexAttribLocations), std::end(vertexAttribLocations)), fixed);
    // Set back for the tests that follow. A failed ASSERT in drawTriangle leaves only that
    // function, so it does not skip this line.
    skipMesaFlag = 0;
}
