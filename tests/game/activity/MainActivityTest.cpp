// The game's application object: its defaults, its start and its end.
#include "CShaderProgram.h"
#include "Display.h"
#include "FakeHosts.h"
#include "FakeRequester.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "RecordingRenderer.h"
#include "ShaderPrelude.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <algorithm>

namespace {

class MainActivityStart : public ::testing::Test
{
protected:
    TempFolder folder;  // the program's folder: no data.bin, no config.xml unless written
    CurrentDirectory inFolder{folder.path()};
    FakeClock clock;
    FakeHostSystem system;
    FakeJoysticks joysticks;
    FakeRequester requester{0};
};

TEST_F(MainActivityStart, ConstructionSetsTheGamesDefaults)
{
    shaderSelectionMask = 0xFFFFFFFFu;
    bumpMappingEnabled = specularTextureEnabled = true;
    controllerInUse = true;
    MainActivity* game = new MainActivity();
    EXPECT_EQ(handler, game);
    EXPECT_EQ(currentActivity, game);
    EXPECT_EQ(windowTitle, "Quorvantix");
    EXPECT_EQ(game->fixedStep, 0);
    EXPECT_EQ(shaderSelectionMask & 0x23u, 0u);
    EXPECT_EQ(shaderSelectionMask | 0x23u, 0xFFFFFFFFu);
    EXPECT_FALSE(bumpMappingEnabled);
    EXPECT_FALSE(specularTextureEnabled);
    EXPECT_FALSE(gamepadInUse);
    EXPECT_EQ(game->achievements[0].name, "1");
    EXPECT_EQ(game->achievements[13].name, "14");
    EXPECT_EQ(game->storedRecords[1].key, "1");
    EXPECT_EQ(game->playerName, "none");
    ASSERT_NE(game->controllerState, nullptr);
    EXPECT_EQ(game->controllerState->index, -1);
    delete game;
    EXPECT_EQ(currentActivity, nullptr);
}

TEST_F(MainActivityStart, OnCreateSetsTheCanvasAndReadsTheSettings)
{
    writeFileBytes(folder / "config.xml", "<config shadowQuality=\"2\" bumpMapping=\"true\"/>");

    MainActivity* game = new MainActivity();
    RecordingRenderer* recorder = new RecordingRenderer(game, 1280, 720);
    renderer = recorder;
    game->onCreate();
    EXPECT_EQ(designWidth, 1920.0f);
    EXPECT_EQ(designHeight, 1080.0f);
    EXPECT_EQ(game->fitToWidth, 0);
    EXPECT_FLOAT_EQ(game->scale, 1.5f);
    EXPECT_EQ(game->archive, nullptr);  // no data.bin beside it
    EXPECT_EQ(game->shadowQuality, 2);
    EXPECT_TRUE(bumpMappingEnabled);
    std::vector<std::string> calls = recorder->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setShadowQuality 2"), calls.end());

    game->onSurfaceChanged(1024, 768);  // narrower than 16:9: fit the width
    EXPECT_EQ(game->fitToWidth, 1);
    game->onExit();
    delete game;
    EXPECT_EQ(renderer, nullptr);
}

}  // namespace
