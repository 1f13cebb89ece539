// The activity's platform services: sizes, language, file lists and picture decoding.
#include "CTexture.h"
#include "PictureData.h"
#include "TestActivity.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

TEST(PlatformServices, RoundsToTheNearerPowerOfTwo)
{
    struct Case
    {
        // The nearer power wins: 90 is 26 above 64 but 38 below 128. A tie such as 96 goes up.
        // Zero, negative values and values from 65536 on come back unchanged.
        int in, out;
    } cases[] = {{100, 128}, {90, 64}, {96, 128}, {1, 1}, {2, 2}, {3, 4}, {0, 0}, {-5, -5}, {65536, 65536}, {70000, 70000}};
    for (const Case& c : cases) {
        // The height goes along as a second value, to show that each edge is rounded by itself: 5
        // becomes 4.
        int w = c.in, h = 5;
        GameActivity::roundToPowerOfTwo(w, h);
        EXPECT_EQ(w, c.out) << c.in;
        EXPECT_EQ(h, 4);
    }
}

TEST(PlatformServices, LanguageFromTheLocale)
{
    struct Case
    {
        // The match is on lower-case letters, so "DE_de" falls back to English, as do an empty
        // locale and unlisted languages. "bel" selects Russian.
        const char* locale;
        const char* language;
    } cases[] = {{"de_DE.UTF-8", "de"}, {"ru_RU", "ru"}, {"bel", "ru"}, {"da_DK", "en"},
                 {"DE_de", "en"}, {"", "en"}, {"C", "en"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameActivity::languageOf(c.locale), c.language) << c.locale;

    StartedActivity s;
    EXPECT_EQ(s.activity->language, "en");
    // A changed system language takes effect when platformInit runs again.
    s.system.language = "de_AT";
    s.activity->platformInit();
    EXPECT_EQ(s.activity->language, "de");
    EXPECT_EQ(s.activity->clockFrequency, 1000000000ull);
}

TEST(PlatformServices, FileListsFromTheDisk)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string dir = std::string(std::getenv("TMPDIR")) + "/list-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    StartedActivity s;
    // Both line endings must give the same names, without a stray carriage return, and a last line
    // without an ending still counts.
    const char* texts[] = {"one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo"};
    for (const char* text : texts) {
        std::FILE* f = std::fopen((dir + "/files.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
        EXPECT_EQ(s.activity->listFiles(dir), (std::vector<std::string>{"one", "two"})) << text;
    }
    std::remove((dir + "/files.txt").c_str());
    // With files.txt gone the list is empty; the folder itself still exists here.
    EXPECT_TRUE(s.activity->listFiles(dir).empty());
    rmdir(dir.c_str());
}

TEST(PlatformServices, DecodesPicturesToTheSizeTheRendererTakes)
{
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
        StartedActivity s;
        // The limits are set on the recorder before decoding, because the decoded size depends on
        // them.
        s.recorder->npot = c.npot;
        s.recorder->maxTextureSize = c.maxEdge;
        CTexture texture(s.activity);
        texture.filterKind = c.filterKind;
        ASSERT_TRUE(s.activity->decodeImage(&texture, png.data(), png.size()));
        ASSERT_NE(texture.picture, nullptr);
        EXPECT_EQ(texture.picture->width, c.width);
        EXPECT_EQ(texture.picture->height, c.height);
        // Only the picture is resampled. The texture keeps the size of the source, and its centre
        // is half of that: 300 / 2 = 150 and 200 / 2 = 100.
        EXPECT_EQ(texture.width, 300);
        EXPECT_EQ(texture.height, 200);
        EXPECT_EQ(texture.sourceWidth, 300);
        EXPECT_EQ(texture.centre.x, 150.0f);
        EXPECT_EQ(texture.centre.y, 100.0f);
        s.activity->releaseImageData(&texture);
        EXPECT_EQ(texture.picture, nullptr);
    }
}

TEST(PlatformServices, CorruptPicturesAreRefused)
{
    StartedActivity s;
    CTexture texture(s.activity);
    std::vector<uint8_t> png = makeTestPng(16, 16);
    // Half the file still starts with a valid PNG signature, so the refusal has to come from the
    // data that ends too early.
    png.resize(png.size() / 2);
    EXPECT_FALSE(s.activity->decodeImage(&texture, png.data(), png.size()));
    EXPECT_EQ(texture.picture, nullptr);
    EXPECT_FALSE(s.activity->decodeImage(&texture, nullptr, 0));
}

TEST(PlatformServices, WithoutARendererNoEdgeExceeds256)
{
    StartedActivity s;
    // The global renderer is taken away only for the decoding and put back before the activity is
    // destroyed.
    CStateRenderer* kept = renderer;
    renderer = nullptr;
    CTexture texture(s.activity);
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    ASSERT_TRUE(s.activity->decodeImage(&texture, png.data(), png.size()));
    // Without a renderer to ask, both edges end at 256 although the filter kind is left at its
    // default.
    EXPECT_EQ(texture.picture->width, 256);
    EXPECT_EQ(texture.picture->height, 256);
    s.activity->releaseImageData(&texture);
    renderer = kept;
}

} // namespace
