// The game's application object: its defaults, its start and its end.
#include "CShaderProgram.h"
#include "Display.h"
#include "HostFakes.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "RecordingRenderer.h"
#include "ShaderPrelude.h"

#include <gtest/gtest.h>

#include "PackerRun.h"
#include "TempFolder.h"

#include <algorithm>

namespace {

// Each test starts the game in an empty program folder of its own, with the platform replaced by
// fakes. Members are built in the order of declaration, so folder must stay above inFolder, which
// takes its path.
class MainActivityStart : public ::testing::Test
{
protected:
    TempFolder folder;   // the program's folder: no data.bin, no config.xml unless written
    TempFolder content;  // what a data.bin is packed from
    CurrentDirectory inFolder{folder.path()};
    HostFakes hosts;
};

TEST_F(MainActivityStart, ConstructionSetsTheGamesDefaults)
{
    // Every value the constructor has to change starts here as its opposite, so the checks below
    // can't pass on what was already there.
    shaderSelectionMask = 0xFFFFFFFFu;
    bumpMappingEnabled = specularTextureEnabled = true;
    controllerInUse = true;
    MainActivity* game = new MainActivity();
    EXPECT_EQ(handler, game);
    EXPECT_EQ(currentActivity, game);
    EXPECT_EQ(windowTitle, "Quorvantix");
    EXPECT_FALSE(windowDepthBuffer);  // the 3D frame has the scene target's
    EXPECT_EQ(game->fixedStep, 0);
    // 0x23 is bits 0, 1 and 5. The first check wants those three cleared, the second wants the
    // other 29 bits left as they were.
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
    // These are globals, so the destructor has to put them back: a later test would otherwise
    // start with a pointer to a deleted game.
    EXPECT_EQ(currentActivity, nullptr);
    EXPECT_TRUE(windowDepthBuffer);
}

TEST_F(MainActivityStart, OnCreateSetsTheCanvasAndReadsTheSettings)
{
    writeFileBytes(folder / "config.xml", "<config shadowQuality=\"2\" bumpMapping=\"true\"/>");
    writeFileBytes(content / "menuscreen.xml", "<menu/>");
    ASSERT_TRUE(packFolder(content.path(), folder / "data.bin"));
    // A save that a kill cut short left its temporary file beside the record.
    ScopedEnv records("XDG_DATA_HOME", folder.path().c_str());
    writeFileBytes(folder / "quorvantix/gamestate.quorvantix-tmp-Ab12Cd", "half a record");

    MainActivity* game = new MainActivity();
    // The recorder has to be in place before onCreate, because the settings read there are passed
    // on to the renderer at once and are looked for in its list of calls.
    RecordingRenderer* recorder = new RecordingRenderer(game, 1280, 720);
    renderer = recorder;
    game->onCreate();
    EXPECT_FALSE(fileExists(folder / "quorvantix/gamestate.quorvantix-tmp-Ab12Cd"));
    EXPECT_EQ(designWidth, 1920.0f);
    EXPECT_EQ(designHeight, 1080.0f);
    EXPECT_EQ(game->fitToWidth, 0);
    // 1920 / 1280 and 1080 / 720 are both 1.5, so at 16:9 the canvas fits either way and
    // fitToWidth stays 0.
    EXPECT_FLOAT_EQ(game->scale, 1.5f);
    ASSERT_NE(game->archive, nullptr);
    EXPECT_EQ(game->quit, 0);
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

TEST_F(MainActivityStart, WithoutItsDataTheGameSaysSoAndEndsWithAnErrorCode)
{
    // The good archive is packed under another name, so the game doesn't find it as data.bin; only
    // its first half is used, for the "cut" case.
    writeFileBytes(content / "menuscreen.xml", "<menu/>");
    ASSERT_TRUE(packFolder(content.path(), folder / "whole.bin"));
    const std::string whole = readFileBytes(folder / "whole.bin");
    // The flag present tells "missing" from "empty", whose bytes are the same. The last case is a
    // bare end-of-archive record, 4 signature bytes and 18 zeros: a valid zip that holds nothing.
    struct Case
    {
        const char* what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"cut", true, whole.substr(0, whole.size() / 2)},
        {"not a zip", true, "just some text"},
        {"a zip without entries", true, std::string("PK\x05\x06", 4) + std::string(18, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case, so none is judged by what the case before it left
        // behind.
        std::remove((folder / "data.bin").c_str());
        std::remove((folder / "data.bin.cnt").c_str());
        if (c.present)
            writeFileBytes(folder / "data.bin", c.bytes);
        hosts.requester.calls.clear();
        MainActivity* game = new MainActivity();
        game->onCreate();
        EXPECT_EQ(game->quit, 1);
        EXPECT_EQ(game->exitCode, 1);
        EXPECT_EQ(renderer, nullptr);  // no window was opened
        ASSERT_EQ(hosts.requester.calls.size(), 1u);
        EXPECT_EQ(hosts.requester.calls[0].title, "TalvenordixGameEngine");
        EXPECT_EQ(hosts.requester.calls[0].text, "data.bin is missing or damaged: rebuild or reinstall the game");
        // The remaining lifecycle calls must also work on a game whose start failed and which has
        // no renderer.
        game->onResume();
        game->onExit();
        delete game;
    }
}

}  // namespace
