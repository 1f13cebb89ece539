#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "CFont.h"
#include "CResourceManager.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "DrawingSpyRenderer.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "Vector2D.h"

namespace {

std::string fixtureText(const std::string& name)
{
    std::ifstream in(std::string(QV_TEST_FIXTURE_DIR) + "/fonts/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program folder holding the fixture descriptions and a 100 x 50 glyph picture.
class FontTest : public ::testing::Test
{
protected:
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    DrawingTestActivity activity;

    void SetUp() override
    {
        writeFileBytes(folder / "fonts/small.png", encodePlainPng(100, 50, 255, 255, 255, 255));
        for (const char* name : {"small.xml", "tiny.xml", "empty.xml", "negative.xml"})
            writeFileBytes(folder / (std::string("fonts/") + name), fixtureText(name));
    }
};

TEST_F(FontTest, GlyphTablesFollowTheDescription)
{
    DrawingSpyRenderer spy(&activity);
    CFont* font = CFont::create(activity.resourceManager, "fonts/small");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->highestCode, 255);  // 256 codes: 1536 vertices
    ASSERT_NE(font->glyphBuffer, nullptr);
    EXPECT_EQ(font->glyphBuffer->size, 30720);
    EXPECT_EQ(font->glyphBuffer->data, font->glyphData);
    EXPECT_EQ(font->baseline, 3);
    EXPECT_EQ(font->lineHeight, 14);
    ASSERT_NE(font->texture, nullptr);
    EXPECT_EQ(font->texture->width, 100);

    // Positions first (18 floats per code), then texture coordinates from float 4608 (byte 18432).
    const float* positions = font->glyphData;
    const float* texCoords = font->glyphData + 256 * 18;
    ASSERT_EQ(static_cast<const void*>(texCoords),
              static_cast<const void*>(reinterpret_cast<const char*>(font->glyphData) + 18432));

    // B gives no width: it takes A's 10.
    EXPECT_EQ(font->advance('B'), 10);
    const float bPositions[18] = {0, 0, 0, 10, 0, 0, 0, 14, 0, 10, 0, 0, 10, 14, 0, 0, 14, 0};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(positions['B' * 18 + i], bPositions[i]) << i;
    const float bTex[12] = {0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.38f, 0.2f, 0.1f, 0.2f, 0.38f, 0.1f, 0.38f};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(texCoords['B' * 12 + i], bTex[i]) << i;

    // C's x comes from a child whose name only begins with "x"; other children are ignored.
    EXPECT_FLOAT_EQ(texCoords['C' * 12], 0.4f);
    EXPECT_EQ(font->advance('C'), 6);
    EXPECT_EQ(font->advance(255), 8);
    // Codes the file does not describe have no advance and zeroed vertices.
    EXPECT_EQ(font->advance('D'), 0);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(positions['D' * 18 + i], 0.0f);
    EXPECT_EQ(font->advance(256), 0);
    delete font;
    EXPECT_TRUE(spy.vertexBuffers.size() == 0u) << "the glyph and quad buffers are released";
}

TEST_F(FontTest, MeasureText)
{
    CFont* font = CFont::create(activity.resourceManager, "fonts/small");
    ASSERT_NE(font, nullptr);
    struct Case
    {
        std::string text;
        float width, height;
    } cases[] = {
        {"AC", 16.0f, 14.0f},                              // the sum of the advances, one line
        {"AB\nC", 20.0f, 28.0f},                           // the wider line, two lines
        {"C\nAB", 20.0f, 28.0f}, {"AB\n", 20.0f, 14.0f},   // a newline at the end starts no line
        {"", 0.0f, 0.0f},        {"A\xff", 18.0f, 14.0f},  // a byte above 127 is an unsigned code, not a negative one
    };
    for (const Case& c : cases) {
        const Vector2D* size = font->measureText(c.text);
        EXPECT_EQ(size->x, c.width) << c.text;
        EXPECT_EQ(size->y, c.height) << c.text;
    }
    delete font;

    // Above the highest code the 8-bit form stops; the UTF-32 form skips and measures the rest.
    CFont* tiny = CFont::create(activity.resourceManager, "fonts/tiny");
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->measureText(std::string("ABCA"))->x, 22.0f);
    EXPECT_EQ(tiny->measureText(std::u32string(U"ABCA"))->x, 32.0f);
    EXPECT_EQ(tiny->measureText(std::u32string(U"ABCA"))->y, 12.0f);
    delete tiny;
}

TEST_F(FontTest, SharedThroughTheResourceManager)
{
    CResourceManager& manager = *activity.resourceManager;
    CFont* font = manager.acquireFont("fonts/small");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(manager.acquireFont("fonts/small"), font);
    const int slot = font->texture->slot;
    EXPECT_EQ(manager.slot(slot).texture, font->texture);
    EXPECT_EQ(font->texture->manager, &manager);

    manager.releaseFont(font);
    EXPECT_EQ(manager.fontEntries().size(), 1u);
    manager.releaseFont(font);  // the last user: the font and its glyph texture go
    EXPECT_TRUE(manager.fontEntries().empty());
    EXPECT_EQ(manager.slot(slot).texture, nullptr);
}

int texturesHeld(const CResourceManager& manager)
{
    int held = 0;
    for (int i = 0; i < CResourceManager::capacity; ++i)
        held += manager.slot(i).texture != nullptr;
    return held;
}

// Whatever happens to a font's glyph picture, no slot of the manager points at it once it is gone.
TEST_F(FontTest, UnusableDescriptionsGiveNoFontAndLeaveNoSlotTaken)
{
    const CResourceManager& manager = *activity.resourceManager;
    StderrCapture capture;
    for (const char* name : {"fonts/missing", "fonts/empty", "fonts/negative"}) {
        EXPECT_EQ(CFont::create(activity.resourceManager, name), nullptr) << name;
        EXPECT_EQ(texturesHeld(manager), 0) << name;
    }

    CFont* font = new CFont();
    ASSERT_TRUE(font->load(activity.resourceManager, "fonts/small"));
    ASSERT_TRUE(font->load(activity.resourceManager, "fonts/tiny"));  // the first picture goes
    EXPECT_EQ(texturesHeld(manager), 1);
    EXPECT_EQ(manager.slot(font->texture->slot).texture, font->texture);
    EXPECT_FALSE(font->load(activity.resourceManager, "fonts/empty"));
    EXPECT_EQ(texturesHeld(manager), font->texture ? 1 : 0);
    delete font;
    EXPECT_EQ(texturesHeld(manager), 0);
}

}  // namespace
