// 2D drawing on the real GL renderer (Mesa's llvmpipe, no display needed). Each test writes the
// frame it checked as a PNG into the build folder, so that a person can look at it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CEGL20Renderer.h"
#include "CFont.h"
#include "CQuadRect.h"
#include "CRenderTarget.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Color.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "TempFolder.h"
#include "Vector2D.h"

namespace {

constexpr int frameWidth = 960, frameHeight = 540;

struct Rgba
{
    int r, g, b, a;
};

struct DestroyTexture
{
    void operator()(CTexture* texture) const { CTexture::destroy(texture); }
};
using TexturePtr = std::unique_ptr<CTexture, DestroyTexture>;

// A window of the canvas's size (one canvas unit per pixel) with the GL renderer started on it.
class DrawingGL : public ::testing::Test
{
protected:
    DrawingTestActivity activity;
    CEGL20Renderer* gl = nullptr;
    std::vector<uint8_t> pixels;  // the last frame read, top row first
    std::string buildFolder;

    void SetUp() override
    {
        buildFolder = std::filesystem::current_path().string();  // tests run in the build folder
        activity.useWindow(frameWidth, frameHeight);
        gl = new CEGL20Renderer(&activity);
        renderer = gl;
        ASSERT_NE(gl->getSurface(), nullptr) << "no GL surface";
        gl->init();  // the sprite batch and the canvas projection
        ASSERT_NE(spriteBatch, nullptr);
    }

    // The activity deletes the sprite batch and the renderer.
    void TearDown() override {}

    void clear(float r, float g, float b)
    {
        gl->setClearColor(r, g, b, 1.0f);
        gl->clearScreen();
    }

    // Reads the bound framebuffer and writes it to <name>.png in the build folder.
    void readFrame(const std::string& name)
    {
        std::vector<uint8_t> bottomUp(size_t(frameWidth) * frameHeight * 4);
        ASSERT_TRUE(gl->readScreenPixels(bottomUp.data(), int(bottomUp.size())));
        pixels.resize(bottomUp.size());
        const size_t row = size_t(frameWidth) * 4;
        for (int y = 0; y < frameHeight; ++y)
            std::copy(bottomUp.begin() + long((frameHeight - 1 - y) * row),
                      bottomUp.begin() + long((frameHeight - y) * row), pixels.begin() + long(y * row));
        writePngFile(buildFolder + "/" + name + ".png", frameWidth, frameHeight, pixels.data());
    }

    Rgba at(int x, int y) const
    {
        const uint8_t* p = &pixels[(size_t(y) * frameWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

void expectColour(const Rgba& got, int r, int g, int b, const std::string& where)
{
    EXPECT_NEAR(got.r, r, 3) << where;
    EXPECT_NEAR(got.g, g, 3) << where;
    EXPECT_NEAR(got.b, b, 3) << where;
}

// Drawn into a render target when the renderer makes one, else into the window's framebuffer
// (off-screen as well with SDL's offscreen video driver).
TEST_F(DrawingGL, TextureCornersLandAtTheirCornersOffscreen)
{
    // Top row red, green; bottom row blue, white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string png = encodePng(2, 2, texels);
    TexturePtr texture(CTexture::createFromMemory(png.data(), int(png.size())));
    ASSERT_TRUE(texture->loaded);

    CRenderTarget* target = gl->createRenderTarget(frameWidth, frameHeight, 1, false, 0, true);
    if (target)
        gl->bindRenderTarget(target);
    clear(0.0f, 0.0f, 0.0f);
    const CQuadRect area(100.0f, 50.0f, 400.0f, 200.0f);
    spriteBatch->addStateReset();
    spriteBatch->addImageRect(texture.get(), area, Color(1.0f, 1.0f, 1.0f, 1.0f));
    spriteBatch->flush();
    readFrame("draw2d-texture-corners");
    if (target) {
        gl->bindRenderTarget(nullptr);
        gl->deleteRenderTarget(target);
    }

    // Sampled well inside each quarter; y grows downwards on the canvas.
    expectColour(at(120, 70), 255, 0, 0, "top left");
    expectColour(at(480, 70), 0, 255, 0, "top right");
    expectColour(at(120, 230), 0, 0, 255, "bottom left");
    expectColour(at(480, 230), 255, 255, 255, "bottom right");
    expectColour(at(90, 70), 0, 0, 0, "left of the quad");
    expectColour(at(120, 255), 0, 0, 0, "below the quad");
}

TEST_F(DrawingGL, AWhitePictureKeepsItsAlphaAloneAndDrawsAndReadsAsUploaded)
{
    // White in every pixel, the alpha apart, as the fonts are; the same with one grey pixel.
    const uint8_t alphas[8] = {255, 128, 0, 64, 255, 255, 255, 255};
    std::vector<uint8_t> white(8 * 4, 255);
    for (int i = 0; i < 8; ++i)
        white[size_t(i) * 4 + 3] = alphas[i];
    std::vector<uint8_t> grey = white;
    grey[5 * 4 + 1] = 254;
    const std::string whitePng = encodePng(4, 2, white.data()), greyPng = encodePng(4, 2, grey.data());
    TexturePtr whiteTexture(CTexture::createFromMemory(whitePng.data(), int(whitePng.size())));
    TexturePtr greyTexture(CTexture::createFromMemory(greyPng.data(), int(greyPng.size())));
    ASSERT_TRUE(whiteTexture->loaded);
    ASSERT_TRUE(greyTexture->loaded);
    EXPECT_TRUE(whiteTexture->whiteWithAlpha);
    EXPECT_FALSE(greyTexture->whiteWithAlpha);

    // Read back as uploaded, bottom row first.
    for (CTexture* texture : {whiteTexture.get(), greyTexture.get()}) {
        const std::vector<uint8_t>& uploaded = texture == whiteTexture.get() ? white : grey;
        unsigned char* flipped = nullptr;
        ASSERT_TRUE(texture->readPixelsFlipped(&flipped));
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 4 * 4; ++i)
                EXPECT_EQ(flipped[(1 - y) * 16 + i], uploaded[size_t(y) * 16 + i]) << "row " << y << " byte " << i;
        delete[] flipped;
    }

    // Drawn tinted over a blue ground: each column of the top row blends by its alpha.
    clear(0.0f, 0.0f, 0.5f);
    spriteBatch->addStateReset();
    spriteBatch->addImageRect(whiteTexture.get(), CQuadRect(100.0f, 50.0f, 400.0f, 200.0f),
                              Color(1.0f, 0.5f, 0.25f, 1.0f));
    spriteBatch->flush();
    readFrame("draw2d-white-alpha");
    for (int column = 0; column < 4; ++column) {
        const float a = alphas[column] / 255.0f;
        expectColour(at(150 + column * 100, 75), int(255 * a + 0.5f), int(127.5f * a + 0.5f),
                     int(63.75f * a + 127.5f * (1.0f - a) + 0.5f), "column " + std::to_string(column));
    }
}

TEST_F(DrawingGL, PixelReadsTakeTheUploadedSizeAndComeBackBottomRowFirst)
{
    // A mipmapped texture's picture is scaled to powers of two: 3 x 5 is uploaded as 4 x 4.
    TempFolder folder;
    CurrentDirectory inFolder(folder.path());
    std::vector<uint8_t> picture(3 * 5 * 4, 0);
    for (int x = 0; x < 3; ++x) {
        picture[x * 4] = 255;                // top row red
        picture[(4 * 3 + x) * 4 + 2] = 255;  // bottom row blue
    }
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    writeFileBytes(folder / "textures/odd.png", encodePng(3, 5, picture.data()));
    TexturePtr texture(CTexture::create("textures/odd"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 5);
    ASSERT_EQ(texture->glWidth, 4);
    ASSERT_EQ(texture->glHeight, 4);

    unsigned char* flipped = nullptr;
    ASSERT_TRUE(texture->readPixelsFlipped(&flipped));
    // The last row of the picture comes first.
    EXPECT_GT(flipped[2], 150);  // (scaling blends the rows a little)
    EXPECT_LT(flipped[0], 100);
    EXPECT_GT(flipped[(3 * 4) * 4], 150);  // the first row of the picture comes last
    delete[] flipped;
}

TEST_F(DrawingGL, TextCoversTheColumnsItsMeasureGives)
{
    CurrentDirectory inProgramFolder(QV_BIN_DIR);
    std::unique_ptr<CFont> font(CFont::create(activity.resourceManager, "fonts/stdFont"));
    ASSERT_NE(font, nullptr) << "fonts/stdFont in " << QV_BIN_DIR;
    std::unique_ptr<CFont> settings(CFont::create(activity.resourceManager, "fonts/settings"));
    ASSERT_NE(settings, nullptr);

    const std::string text = "LAST: 012345  HIGH: 678900  FPS: 60";
    const float x0 = 40.0f, y0 = 100.0f;
    const Vector2D size = *font->measureText(text);
    ASSERT_GT(size.x, 0.0f);

    clear(0.0f, 0.0f, 0.0f);
    spriteBatch->addStateReset();
    spriteBatch->addText(font.get(), text, Vector2D(x0, y0), Color(1.0f, 1.0f, 1.0f, 1.0f));
    spriteBatch->addText(settings.get(), std::string("Sound volume  Music  Fullscreen \xc4\xd6\xdc \xe9\xe8"),
                         Vector2D(x0, 300.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    spriteBatch->flush();
    readFrame("draw2d-text");

    int firstLit = frameWidth, lastLit = -1, topLit = frameHeight, bottomLit = -1;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < frameWidth; ++x)
            if (at(x, y).r > 60) {
                firstLit = std::min(firstLit, x);
                lastLit = std::max(lastLit, x);
                topLit = std::min(topLit, y);
                bottomLit = std::max(bottomLit, y);
            }
    ASSERT_GE(lastLit, 0) << "nothing drawn";
    // Every lit column lies within the measured width, and the ink reaches into the first and
    // the last glyph's cell.
    EXPECT_GE(firstLit, int(x0));
    EXPECT_LT(lastLit, int(x0 + size.x));
    EXPECT_LT(firstLit, int(x0) + font->advance('L'));
    EXPECT_GE(lastLit, int(x0 + size.x) - font->advance('0'));
    EXPECT_GE(topLit, int(y0));
    EXPECT_LT(bottomLit, int(y0 + size.y));
}

TEST_F(DrawingGL, HalfTransparentSpriteBlendsWithTheColourBelow)
{
    const std::string png = encodePlainPng(4, 4, 255, 255, 255, 255);
    TexturePtr texture(CTexture::createFromMemory(png.data(), int(png.size())));
    ASSERT_TRUE(texture->loaded);

    clear(0.0f, 0.0f, 1.0f);
    spriteBatch->addStateReset();
    spriteBatch->addImageRect(texture.get(), CQuadRect(200.0f, 100.0f, 300.0f, 200.0f), Color(1.0f, 0.0f, 0.0f, 0.5f));
    spriteBatch->addStateReset();
    // Two quads of one texture and colour in a row: drawn together from one vertex buffer.
    const Color green(0.0f, 1.0f, 0.0f, 0.5f);
    spriteBatch->addImage(texture.get(), Vector2D(600.0f, 100.0f), green);
    spriteBatch->addImageRect(texture.get(), CQuadRect(700.0f, 300.0f, 100.0f, 50.0f), green);
    spriteBatch->flush();
    readFrame("draw2d-blend");

    expectColour(at(350, 200), 128, 0, 127, "half red over blue");
    expectColour(at(100, 200), 0, 0, 255, "beside the sprite");
    expectColour(at(601, 101), 0, 128, 127, "first quad of the run");
    expectColour(at(605, 106), 0, 0, 255, "beside the first quad of the run");
    expectColour(at(790, 340), 0, 128, 127, "second quad of the run");
    expectColour(at(810, 340), 0, 0, 255, "beside the second quad of the run");
}

// A quad rebuilt for a later entry while an earlier entry of the same queue still draws the old one:
// both draw what they were queued with.
TEST_F(DrawingGL, AQuadRebuiltBetweenTwoQueuedEntriesLeavesTheFirstIntact)
{
    // Four red texels, then four green ones.
    std::vector<uint8_t> texels(8 * 4, 0);
    for (int x = 0; x < 8; ++x) {
        texels[size_t(x) * 4 + (x < 4 ? 0 : 1)] = 255;
        texels[size_t(x) * 4 + 3] = 255;
    }
    const std::string png = encodePng(8, 1, texels.data());
    TexturePtr texture(CTexture::createFromMemory(png.data(), int(png.size())));
    ASSERT_TRUE(texture->loaded);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Vector2D corner(0.0f, 0.0f);

    clear(0.0f, 0.0f, 0.0f);
    spriteBatch->addStateReset();
    CQuadRect region(0.0f, 0.0f, 4.0f, 1.0f);
    spriteBatch->addImageRegion(texture.get(), Vector2D(100.0f, 100.0f), &region, white, 0.0f, corner, 25.0f, 100.0f,
                                0);
    region.x = 4.0f;
    spriteBatch->addImageRegion(texture.get(), Vector2D(300.0f, 100.0f), &region, white, 0.0f, corner, 25.0f, 100.0f,
                                0);
    CQuadRect quad(100.0f, 300.0f, 100.0f, 100.0f), part(0.0f, 0.0f, 4.0f, 1.0f);
    spriteBatch->addImageTransformed(texture.get(), &quad, &part, white, 0.0f, corner, 0);
    quad.x = 300.0f;
    part.x = 4.0f;
    spriteBatch->addImageTransformed(texture.get(), &quad, &part, white, 0.0f, corner, 0);
    spriteBatch->flush();
    readFrame("draw2d-rebuilt-quads");

    expectColour(at(150, 150), 255, 0, 0, "region before the rebuild");
    expectColour(at(350, 150), 0, 255, 0, "region after the rebuild");
    expectColour(at(150, 350), 255, 0, 0, "transformed quad before the rebuild");
    expectColour(at(350, 350), 0, 255, 0, "transformed quad after the rebuild");
    expectColour(at(250, 150), 0, 0, 0, "between the quads");
}

}  // namespace
