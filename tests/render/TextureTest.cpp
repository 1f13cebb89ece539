#include <gtest/gtest.h>

#include <vector>

#include "CTexture.h"
#include "DrawingSpyRenderer.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "StderrCapture.h"
#include "TempFolder.h"

namespace {

TEST(Texture, MipLevels)
{
    struct Case
    {
        int width, height, levels;
    } cases[] = {
        {1024, 512, 11}, {100, 60, 7}, {60, 100, 7}, {1, 1, 1}, {0, 0, 1}, {2, 1, 2}, {1023, 1, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTexture::mipLevelsFor(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

TEST(Texture, KindsByName)
{
    struct Case
    {
        const char* name;
        int filter, wrap;
        float square;
    } cases[] = {
        {"textures/starfield", 3, 0, 1.0f},
        {"level/textures/stone.png", 3, 0, 1.0f},
        {"gfx/buttonNormal", 1, 1, 0.0f},
        {"Textures/stone", 1, 1, 0.0f},  // case-sensitive
    };
    for (const Case& c : cases) {
        int filter = -1, wrap = -1;
        float square = 0.0f;
        CTexture::kindsForName(c.name, filter, wrap, square);
        EXPECT_EQ(filter, c.filter) << c.name;
        EXPECT_EQ(wrap, c.wrap) << c.name;
        EXPECT_EQ(square, c.square) << c.name;
    }
}

// Pictures of different sizes in a program folder tell which file a name loaded.
class TextureFiles : public ::testing::Test
{
protected:
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    DrawingTestActivity activity;

    void png(const std::string& name, int size)
    {
        writeFileBytes(folder / name, encodePlainPng(size, size, 10, 20, 30, 255));
    }
    void jpg(const std::string& name, int size)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 200);
        writeFileBytes(folder / name, encodeJpg(size, size, pixels.data()));
    }
};

TEST_F(TextureFiles, LookupOrder)
{
    png("gfx/black.png", 2);
    jpg("gfx/black.jpg", 4);
    jpg("gfx/onlyJpg.jpg", 3);
    jpg("gfx/pic.jpg", 5);
    png("gfx/pic.jpg.png", 6);
    png("gfx/v1.2.png", 7);
    png("textures/stone.png", 8);

    struct Case
    {
        const char* name;
        int width;
    } cases[] = {
        {"gfx/black", 2},    // ".png" before ".jpg"
        {"gfx/onlyJpg", 3},  // then ".jpg"
        {"gfx/pic.jpg", 5},  // a name with a "." is tried unchanged first
        {"gfx/v1.2", 7},     // and when that fails, with the extensions
        {"textures/stone", 8},
    };
    for (const Case& c : cases) {
        CTexture* texture = CTexture::create(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->width, c.width) << c.name;
        EXPECT_EQ(texture->name, c.name);
        EXPECT_TRUE(texture->loaded);
        // One that waits has the same name and kinds, and its first load reads the same file.
        CTexture* waiting = CTexture::createWaiting(c.name);
        ASSERT_NE(waiting, nullptr) << c.name;
        EXPECT_FALSE(waiting->loaded);
        EXPECT_EQ(waiting->width, 0);
        EXPECT_EQ(waiting->name, c.name);
        EXPECT_EQ(waiting->filterKind, texture->filterKind) << c.name;
        EXPECT_EQ(waiting->wrapKind, texture->wrapKind) << c.name;
        EXPECT_TRUE(waiting->ensureLoaded());
        EXPECT_EQ(waiting->width, c.width) << c.name;
        EXPECT_EQ(waiting->squareMode, texture->squareMode) << c.name;  // as the renderer allows
        EXPECT_EQ(waiting->mipLevels, texture->mipLevels) << c.name;
        CTexture::destroy(waiting);
        CTexture::destroy(texture);
    }
}

// A missing picture gives null and the name in the log, whether the texture would load at once
// or wait for its picture.
TEST_F(TextureFiles, MissingPictureLogsTheNameAndGivesNull)
{
    for (CTexture* (*make)(const std::string&) : {&CTexture::create, &CTexture::createWaiting}) {
        StderrCapture capture;
        EXPECT_EQ(make("gfx/none"), nullptr);
        const std::string log = capture.text();
        EXPECT_NE(log.find("gfx/none\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("gfx/none.png"), std::string::npos) << "logged without an added extension";
    }
}

// A picture that is there but does not decode is found out at the first load of a texture that
// waits for it: logged then, and no GL name.
TEST_F(TextureFiles, AWaitingPictureThatDoesNotDecodeFailsAtItsLoad)
{
    writeFileBytes(folder / "gfx/broken.png", "not a picture");
    StderrCapture capture;
    CTexture* texture = CTexture::createWaiting("gfx/broken");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(capture.text().find("gfx/broken"), std::string::npos) << "nothing read yet";
    EXPECT_FALSE(texture->ensureLoaded());
    EXPECT_NE(capture.text().find("gfx/broken\n"), std::string::npos) << capture.text();
    EXPECT_TRUE(texture->loadFailed);
    EXPECT_FALSE(texture->loaded);
    EXPECT_EQ(texture->glId, CTexture::noGlTexture);
    CTexture::destroy(texture);
}

TEST_F(TextureFiles, UnloadForgetsTheGlNameAndLoadsAgainByName)
{
    DrawingSpyRenderer spy(&activity);
    png("gfx/button.png", 4);
    CTexture* texture = CTexture::create("gfx/button");
    ASSERT_NE(texture, nullptr);
    const int firstName = texture->glId;
    EXPECT_NE(firstName, CTexture::noGlTexture);
    ASSERT_NE(texture->quadBuffer, nullptr);

    texture->unload();
    EXPECT_FALSE(texture->loaded);
    // GL may hand the deleted name to another texture: it must not be deleted again later.
    EXPECT_EQ(texture->glId, CTexture::noGlTexture);
    EXPECT_EQ(texture->quadBuffer, nullptr);
    EXPECT_EQ(texture->name, "gfx/button");

    EXPECT_TRUE(texture->ensureLoaded());
    EXPECT_TRUE(texture->loaded);
    EXPECT_EQ(texture->width, 4);
    EXPECT_NE(texture->glId, firstName);
    EXPECT_NE(texture->quadBuffer, nullptr);
    CTexture::destroy(texture);
    EXPECT_TRUE(spy.vertexBuffers.empty());
}

TEST_F(TextureFiles, FromMemoryHasNoNameToReloadBy)
{
    const std::string bytes = encodePlainPng(3, 2, 1, 2, 3, 255);
    CTexture* texture = CTexture::createFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->loaded);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->mipLevels, 1);
    EXPECT_TRUE(texture->name.empty());
    EXPECT_FALSE(texture->canReload());

    texture->unload();
    StderrCapture capture;
    EXPECT_FALSE(texture->ensureLoaded());
    EXPECT_NE(capture.text().find("TalvenordixGameEngine\t\n"), std::string::npos) << capture.text();  // an empty name
    CTexture::destroy(texture);

    const char garbage[] = "not a picture";
    CTexture* broken = CTexture::createFromMemory(garbage, sizeof(garbage));
    EXPECT_FALSE(broken->loaded);
    CTexture::destroy(broken);
}

}  // namespace
