// The pictures of textures: where they are read from, how they are sized for the renderer.
#include "CAssetArchive.h"
#include "CTexture.h"
#include "PackerRun.h"
#include "PictureData.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "TestPictures.h"
#include "TexturePictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Both edges are rounded in place and independently. The height of 5 becomes 4 in every row, even
// where the width is left alone.
TEST(TexturePictures, RoundsToTheNearerPowerOfTwo)
{
    struct Case
    {
        // 100 is 28 away from 128 but 36 from 64, so it goes up; 90 is 26 from 64 and 38 from 128,
        // so it goes down. A tie goes up: 96 gives 128 and 3 gives 4. Zero, negative values and
        // 65536 and above come back unchanged.
        int in, out;
    } cases[] = {{100, 128}, {90, 64}, {96, 128}, {1, 1},         {2, 2},
                 {3, 4},     {0, 0},   {-5, -5},  {65536, 65536}, {70000, 70000}};
    for (const Case& c : cases) {
        int w = c.in, h = 5;
        roundToPowerOfTwo(w, h);
        EXPECT_EQ(w, c.out) << c.in;
        EXPECT_EQ(h, 4);
    }
}

TEST(TexturePictures, PicturesComeFromTheDiskElseTheArchive)
{
    TempFolder folder;
    StartedActivity s;
    // The widths 8 and 2 tell which of the two pictures a load has read.
    const std::vector<uint8_t> wide = makeTestPng(8, 4), tall = makeTestPng(2, 6);
    writeFileBytes(folder / "content/pics/p.png", std::string(wide.begin(), wide.end()));
    writeFileBytes(folder / "content/pics/both.png", std::string(wide.begin(), wide.end()));
    // Packed before the loose "both.png" is written, so the archive holds the wide version and the
    // disk the tall one. Names in the archive are relative to the packed folder, which makes
    // "pics/p.png" match.
    ASSERT_TRUE(packFolder(folder / "content", folder / "data.bin"));
    writeFileBytes(folder / "pics/both.png", std::string(tall.begin(), tall.end()));
    CurrentDirectory inFolder(folder.path());
    // Opened by a relative name, so the current directory has to be changed first.
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    setCurrentArchive(archive);

    CTexture texture;
    // No loose file has this name under the current directory, so the picture comes from the
    // archive.
    EXPECT_TRUE(loadTexturePicture(&texture, "pics/p.png"));
    EXPECT_EQ(texture.sourceWidth, 8);
    EXPECT_TRUE(loadTexturePicture(&texture, "pics/both.png"));  // the loose file first
    EXPECT_EQ(texture.sourceWidth, 2);
    releaseTexturePicture(&texture);
    EXPECT_FALSE(loadTexturePicture(&texture, "pics/q.png"));
    EXPECT_EQ(texture.picture, nullptr);
    // Detached before it is closed, so that later loads don't look into a closed archive.
    setCurrentArchive(nullptr);
    CAssetArchive::close(archive);
}

TEST(TexturePictures, DecodesPicturesToTheSizeTheRendererTakes)
{
    // With powers of two, 300 goes to 256 and 200 also to 256, being 56 away from it and 72 from
    // 128. With a largest edge of 128 both edges end at 128, although odd sizes are allowed.
    struct Case
    {
        int filterKind;
        bool npot;
        int maxEdge;
        int width, height;
    } cases[] = {
        {3, true, 2048, 256, 256},   // mipmapped: powers of two
        {1, true, 2048, 300, 200},   // kept as it is
        {1, false, 2048, 256, 256},  // no odd sizes
        {1, true, 128, 128, 128},    // clamped to the largest edge
    };
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    for (const Case& c : cases) {
        // A new activity for each row, so the limits set on its recorder don't reach the next row.
        StartedActivity s;
        s.recorder->npot = c.npot;
        s.recorder->maxTextureSize = c.maxEdge;
        CTexture texture;
        texture.filterKind = c.filterKind;
        ASSERT_TRUE(decodeTexturePicture(&texture, png.data(), png.size()));
        ASSERT_NE(texture.picture, nullptr);
        EXPECT_EQ(texture.picture->width, c.width);
        EXPECT_EQ(texture.picture->height, c.height);
        // Only the pixels are resized. The texture keeps the picture's own size, and its centre is
        // half of that: 150 and 100.
        EXPECT_EQ(texture.width, 300);
        EXPECT_EQ(texture.height, 200);
        EXPECT_EQ(texture.sourceWidth, 300);
        EXPECT_EQ(texture.centre.x, 150.0f);
        EXPECT_EQ(texture.centre.y, 100.0f);
        releaseTexturePicture(&texture);
        EXPECT_EQ(texture.picture, nullptr);
    }
}

TEST(TexturePictures, CorruptPicturesAreRefused)
{
    StartedActivity s;
    CTexture texture;
    std::vector<uint8_t> png = makeTestPng(16, 16);
    // The start of the file stays intact, so the failure has to be noticed while decoding and not
    // from the first bytes.
    png.resize(png.size() / 2);
    EXPECT_FALSE(decodeTexturePicture(&texture, png.data(), png.size()));
    EXPECT_EQ(texture.picture, nullptr);
    EXPECT_FALSE(decodeTexturePicture(&texture, nullptr, 0));
}

TEST(TexturePictures, WithoutARendererNoEdgeExceeds256)
{
    StartedActivity s;
    // The renderer is a global, so it is remembered here and put back at the end.
    CStateRenderer* kept = renderer;
    renderer = nullptr;
    CTexture texture;
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    ASSERT_TRUE(decodeTexturePicture(&texture, png.data(), png.size()));
    // 300 is brought down to 256, and 200 is raised to it.
    EXPECT_EQ(texture.picture->width, 256);
    EXPECT_EQ(texture.picture->height, 256);
    releaseTexturePicture(&texture);
    renderer = kept;
}

TEST(TexturePictures, APreparedPictureGivesWhatADirectLoadGives)
{
    TempFolder folder;
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    std::vector<uint8_t> cut = png;
    cut.resize(cut.size() / 2);
    writeFileBytes(folder / "textures/wide.png", std::string(png.begin(), png.end()));
    writeFileBytes(folder / "gfx/wide.png", std::string(png.begin(), png.end()));
    writeFileBytes(folder / "gfx/cut.png", std::string(cut.begin(), cut.end()));
    CurrentDirectory inFolder(folder.path());
    // The worker scales for the limit noted before it starts, the loader for the limit in force
    // when it takes the picture. The second row makes the two differ, so the worker's result can't
    // be used as it is.
    struct Case
    {
        const char* path;
        int filterKind;
        float squareMode;
        bool npot;
        int maxEdge;
        int takenMaxEdge;  // the renderer's largest edge when the loader takes it
        bool loads;
    } cases[] = {
        {"textures/wide.png", 3, 1.0f, true, 2048, 2048, true},  // scaled to a square by the worker
        {"textures/wide.png", 3, 1.0f, true, 2048, 128, true},   // scaled for another size: again by the loader
        {"gfx/wide.png", 1, 0.0f, true, 2048, 2048, true},       // kept as it is
        {"gfx/wide.png", 1, 0.0f, false, 2048, 2048, true},      // no odd sizes
        {"gfx/cut.png", 1, 0.0f, true, 2048, 2048, false},       // does not decode
        {"gfx/none.png", 1, 0.0f, true, 2048, 2048, false},      // not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxEdge) + "/" + std::to_string(c.takenMaxEdge));
        StartedActivity s;
        s.recorder->npot = c.npot;
        s.recorder->maxTextureSize = c.takenMaxEdge;
        // The reference result, loaded before anything is listed and under the limit the loader
        // will see later.
        const std::string direct = loadedPictureText(c.path, c.filterKind, c.squareMode);
        // A search from the end limited to position 0 finds the word only at the very start of the
        // text.
        EXPECT_EQ(direct.rfind(c.loads ? "loaded" : "failed", 0), 0u);

        s.recorder->maxTextureSize = c.maxEdge;
        // Comes after the worker's limit is set and before the thread starts, because the worker
        // scales by the limits noted here.
        notePreparedPictureLimits();
        listPreparedPicture(c.path);
        bool prepared = false;
        std::thread worker([&] { prepared = preparePicture(c.path); });
        // The join also makes it valid to read the flag that the worker wrote.
        worker.join();
        // True even for the cut and the absent file: the result says that the worker took the
        // listed picture, not that it decoded.
        EXPECT_TRUE(prepared);
        EXPECT_FALSE(preparePicture(c.path));  // once
        s.recorder->maxTextureSize = c.takenMaxEdge;
        EXPECT_EQ(loadedPictureText(c.path, c.filterKind, c.squareMode), direct);
        EXPECT_EQ(loadedPictureText(c.path, c.filterKind, c.squareMode), direct);  // the second load reads it again
        // Rows reuse the same paths, so nothing prepared may be left for the next one.
        dropPreparedPictures();
    }
}

TEST(TexturePictures, MipmapLevelsHalveEachLevelToTheRoundedMeanDownToOneTexel)
{
    // Two texels of two channels: the 1 x 1 level takes the edge twice (its 2 x 2 block is
    // clamped into the picture), so it is the rounded mean of the two.
    const uint8_t pixels[] = {0, 255, 3, 250};
    // The first channel gives (0 + 3) / 2 = 1.5, rounded to 2; the second (255 + 250) / 2 = 252.5,
    // rounded to 253.
    EXPECT_EQ(makeMipmapLevels(pixels, 2, 1, 2), (std::vector<uint8_t>{2, 253}));
    // 8 x 2 of one channel: 4 x 1, 2 x 1, 1 x 1 one after another.
    std::vector<uint8_t> wide(16);
    // The upper row is 0, 4, ... 28 and the lower 2, 6, ... 30. The first block is 0, 4, 2, 6 with
    // a mean of 3, and its neighbours give 11, 19 and 27. The next level is made from these: 7 and
    // 23, then 15.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint8_t(i < 8 ? 4 * i : 4 * (i - 8) + 2);
    EXPECT_EQ(makeMipmapLevels(wide.data(), 8, 2, 1), (std::vector<uint8_t>{3, 11, 19, 27, 7, 23, 15}));
    // The full-size picture is not counted, just the levels below it: 4 + 2 + 1.
    EXPECT_EQ(mipmapLevelsBytes(8, 2, 1), 7u);
    // The levels from 512 x 512 down to 1 x 1 have 349525 texels of four bytes.
    EXPECT_EQ(mipmapLevelsBytes(1024, 1024, 4), 1398100u);
    EXPECT_EQ(mipmapLevelsBytes(1, 1, 4), 0u);
}

TEST(TexturePictures, APreparedMipmappedPictureBringsTheLevelsOfWhatTheTextureTakes)
{
    TempFolder folder;
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    writeFileBytes(folder / "textures/wide.png", std::string(png.begin(), png.end()));
    writeFileBytes(folder / "gfx/wide.png", std::string(png.begin(), png.end()));
    CurrentDirectory inFolder(folder.path());
    struct Case
    {
        const char* path;
        int filterKind;
        int takenMaxEdge;  // the renderer's largest edge when the loader takes it (the worker's: 2048)
        // Whether the picture must arrive with levels already made. They are useful only if the
        // worker's size is the one the texture takes: 256 x 256 under a limit of 128 is not.
        bool levels;
    } cases[] = {
        {"textures/wide.png", 3, 2048, true},  // the worker's square of 256 x 256 is what the texture takes
        {"textures/wide.png", 3, 128, false},  // the loader scales it again: the renderer makes the levels
        {"gfx/wide.png", 1, 2048, false},      // not mipmapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.takenMaxEdge));
        StartedActivity s;
        s.recorder->maxTextureSize = 2048;
        notePreparedPictureLimits();
        listPreparedPicture(c.path);
        std::thread worker([&] { preparePicture(c.path); });
        worker.join();
        s.recorder->maxTextureSize = c.takenMaxEdge;
        CTexture texture;
        texture.filterKind = c.filterKind;
        // Matches the kinds a texture under "textures/" gets by its name, since this one is set up
        // by hand and not created by name.
        texture.squareMode = c.filterKind == 3 ? 1.0f : 0.0f;
        ASSERT_TRUE(loadTexturePicture(&texture, c.path));
        const PictureData& picture = *texture.picture;
        EXPECT_EQ(!picture.levels.empty(), c.levels);
        if (c.levels) {
            // The levels must belong to the pixels delivered with them, so they are computed again
            // from those pixels with four channels.
            EXPECT_EQ(picture.levels, makeMipmapLevels(picture.pixels, picture.width, picture.height, 4));
        }
        releaseTexturePicture(&texture);
        dropPreparedPictures();
    }
}

TEST(TexturePictures, AListedPictureThatNoWorkerReachedLoadsAsUnlisted)
{
    TempFolder folder;
    const std::vector<uint8_t> png = makeTestPng(8, 4);
    writeFileBytes(folder / "gfx/p.png", std::string(png.begin(), png.end()));
    CurrentDirectory inFolder(folder.path());
    StartedActivity s;
    // Loaded before the listing, as the result to compare with.
    const std::string direct = loadedPictureText("gfx/p.png", 1, 0.0f);
    listPreparedPicture("gfx/p.png");
    // The load must neither wait for a worker nor fail because the picture is listed but not
    // prepared.
    EXPECT_EQ(loadedPictureText("gfx/p.png", 1, 0.0f), direct);
    EXPECT_FALSE(preparePicture("gfx/p.png"));  // the loader did it: no worker does it again
    EXPECT_FALSE(preparePicture("gfx/q.png"));  // never listed
    dropPreparedPictures();
}

}  // namespace
