// The activity's platform services: sizes, language, file lists and picture decoding.
#include "CAssetArchive.h"
#include "CTexture.h"
#include "PackerRun.h"
#include "PictureData.h"
#include "StderrCapture.h"
#include "TestActivity.h"
#include "TempFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlatformServices, RoundsToTheNearerPowerOfTwo)
{
    struct Case
    {
        int in, out;
    } cases[] = {{100, 128}, {90, 64}, {96, 128}, {1, 1},         {2, 2},
                 {3, 4},     {0, 0},   {-5, -5},  {65536, 65536}, {70000, 70000}};
    for (const Case& c : cases) {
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
        const char* locale;
        const char* language;
    } cases[] = {{"de_DE.UTF-8", "de"}, {"ru_RU", "ru"}, {"bel", "ru"}, {"da_DK", "en"},
                 {"DE_de", "en"},       {"", "en"},      {"C", "en"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameActivity::languageOf(c.locale), c.language) << c.locale;

    StartedActivity s;
    EXPECT_EQ(s.activity->language, "en");
    s.system.language = "de_AT";
    s.activity->platformInit();
    EXPECT_EQ(s.activity->language, "de");
    EXPECT_EQ(s.activity->clockFrequency, 1000000000ull);
}

TEST(PlatformServices, FileListsFromTheDiskAndTheArchive)
{
    TempFolder folder;
    StartedActivity s;
    const char* texts[] = {"one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo"};
    {
        CurrentDirectory inFolder(folder.path());
        for (const char* text : texts) {
            writeFileBytes(folder / "list/files.txt", text);
            EXPECT_EQ(s.activity->listFiles("list"), (std::vector<std::string>{"one", "two"})) << text;
        }
        EXPECT_TRUE(s.activity->listFiles("none").empty());
    }

    // In the archive: names relative to the program's folder.
    writeFileBytes(folder / "content/crlf/files.txt", "one\r\ntwo\r\n");
    writeFileBytes(folder / "content/lf/files.txt", "one\ntwo\n");
    const std::vector<uint8_t> png = makeTestPng(8, 4);
    writeFileBytes(folder / "content/pics/p.png", std::string(png.begin(), png.end()));
    ASSERT_TRUE(packFolder(folder / "content", folder / "data.bin"));
    CurrentDirectory inFolder(folder.path());
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    s.activity->setArchive(archive);
    EXPECT_EQ(s.activity->listFiles("crlf"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(s.activity->listFiles("lf"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(s.activity->fileExists("pics/p.png"));
    EXPECT_FALSE(s.activity->fileExists("pics/q.png"));
    CTexture texture(s.activity);
    EXPECT_TRUE(s.activity->loadTextureFile(&texture, "pics/p.png"));
    EXPECT_EQ(texture.sourceWidth, 8);
    s.activity->releaseImageData(&texture);
    EXPECT_FALSE(s.activity->loadTextureFile(&texture, "pics/q.png"));
    s.activity->setArchive(nullptr);
    CAssetArchive::close(archive);
}

TEST(PlatformServices, FileListsOutsideTheProgramFolderAreNotRead)
{
    TempFolder outside;
    writeFileBytes(outside / "files.txt", "secret");
    writeFileBytes(outside / "program/list/files.txt", "one");
    CurrentDirectory inProgram(outside / "program");
    StartedActivity s;
    EXPECT_EQ(s.activity->listFiles("list"), std::vector<std::string>{"one"});
    StderrCapture log;
    for (const std::string& folder : {std::string(".."), std::string("list/../.."), outside.path()})
        EXPECT_TRUE(s.activity->listFiles(folder).empty()) << folder;
    EXPECT_NE(log.text().find("refused to open ../files.txt"), std::string::npos) << log.text();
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
        s.recorder->npot = c.npot;
        s.recorder->maxTextureSize = c.maxEdge;
        CTexture texture(s.activity);
        texture.filterKind = c.filterKind;
        ASSERT_TRUE(s.activity->decodeImage(&texture, png.data(), png.size()));
        ASSERT_NE(texture.picture, nullptr);
        EXPECT_EQ(texture.picture->width, c.width);
        EXPECT_EQ(texture.picture->height, c.height);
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
    png.resize(png.size() / 2);
    EXPECT_FALSE(s.activity->decodeImage(&texture, png.data(), png.size()));
    EXPECT_EQ(texture.picture, nullptr);
    EXPECT_FALSE(s.activity->decodeImage(&texture, nullptr, 0));
}

TEST(PlatformServices, WithoutARendererNoEdgeExceeds256)
{
    StartedActivity s;
    CStateRenderer* kept = renderer;
    renderer = nullptr;
    CTexture texture(s.activity);
    const std::vector<uint8_t> png = makeTestPng(300, 200);
    ASSERT_TRUE(s.activity->decodeImage(&texture, png.data(), png.size()));
    EXPECT_EQ(texture.picture->width, 256);
    EXPECT_EQ(texture.picture->height, 256);
    s.activity->releaseImageData(&texture);
    renderer = kept;
}

}  // namespace
