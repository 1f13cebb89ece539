// The content loader on a program folder with nothing but level maps, and the frame drawing's
// gates.
#include "BuiltGame.h"
#include "CBlackScreen.h"
#include "CCamera.h"
#include "CCameraShake.h"
#include "CDigitFont.h"
#include "CFinishScreen.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMenuScreen.h"
#include "CParticle3DSystem.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CSettingsScreen.h"
#include "Display.h"
#include "DrawingSpyRenderer.h"
#include "FakeRequester.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"
#include "SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class GameLoader : public ::testing::Test
{
protected:
    ~GameLoader() override { deleteLoadedContent(game); }

    int clearScreens()
    {
        std::vector<std::string> calls = fixture.spy->take();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "clearScreen"));
    }

    ScreenTestGame fixture;
    MainActivity* game = fixture.game;
};

// Nothing to play and no screens to show it with: the loader says what is missing and ends the
// run with an error code instead of leaving a black window.
TEST_F(GameLoader, WithoutContentTheGameSaysWhatIsMissingAndEnds)
{
    surfaceWidth = 1280;
    surfaceHeight = 720;
    FakeRequester requester;
    game->loadContent();
    EXPECT_FALSE(game->contentLoaded);
    EXPECT_EQ(game->quit, 1);
    EXPECT_EQ(game->exitCode, 1);
    ASSERT_EQ(requester.calls.size(), 1u);
    EXPECT_EQ(requester.calls[0].text,
              "data.bin is damaged (the level maps from level/level1.tmx, the layout menuscreen.xml, the layout "
              "hud.xml, the layout pause.xml, the layout gameover.xml, the layout finish.xml, the layout "
              "settings.xml cannot be read): rebuild or reinstall the game");
    EXPECT_TRUE(game->levels.empty());
    EXPECT_TRUE(game->levelOrder.empty());
    EXPECT_EQ(game->currentLevelIndex, 0);
    ASSERT_NE(game->menuScreen, nullptr);
    ASSERT_NE(game->camera, nullptr);
    ASSERT_NE(game->player, nullptr);
    EXPECT_EQ(game->player->inputState, game->combinedInput);
    EXPECT_FLOAT_EQ(game->blackScreen->fadeSpeed, 2.0f);
    // Drawing order: each screen made goes under those made before it, then (once the frame step
    // ends) the menu goes on top.
    GameActivity::screensOf(game)->applyPendingChanges();
    const std::list<CGameScreen*> drawingOrder = {game->settingsScreen, game->blackScreen,    game->finishScreen,
                                                  game->pauseScreen,    game->gameOverScreen, game->hud,
                                                  game->menuScreen};
    EXPECT_EQ(game->layers, drawingOrder);
    EXPECT_EQ(game->renderTargetWidth, 1280);
    // Missing particle files still give systems; missing bullet and muzzle pictures give none.
    EXPECT_EQ(game->bulletEffect, nullptr);
    EXPECT_EQ(game->muzzleEffect, nullptr);
    const std::vector<CParticle3DSystem*> bursts = {game->explosionBlockEffect, game->blockBurstEffect};
    const std::vector<CParticle3DSystem*> players = {game->itemAnimEffect, game->trailGlowEffect,
                                                     game->paddleTransformEffect};
    EXPECT_EQ(game->burstEffects, bursts);
    EXPECT_EQ(game->playerEffects, players);

    // A frame that still comes before the run ends draws what there is.
    game->update(0.1f);
    game->draw(true);
}

TEST_F(GameLoader, TheLoadingScreenIsOnShowBeforeTheContentIsRead)
{
    fixture.layout("loading", "<box name=\"text\" text=\"LOADING\"/>");
    splashShownFlag = 1;  // the start-up splash: the frame step presents nothing while it is up
    game->onStart(nullptr);
    ASSERT_NE(game->loadingScreen, nullptr);
    EXPECT_EQ(splashShownFlag, 0);
    // Frame steps as the framework runs them: an update, then a draw that is presented.
    int presentedFullyShown = 0;
    // The folder holds no content: the loader ends the run once it has read (and missed) it.
    FakeRequester requester;
    for (int frame = 0; frame < 100 && !game->quit; ++frame) {
        game->update(0.05f);
        if (game->quit)
            break;
        game->draw(true);
        if (splashShownFlag == 0 && game->loadingScreen->fadeColour.a >= 1.0f)
            ++presentedFullyShown;
    }
    EXPECT_EQ(game->quit, 1);  // the loader ran
    EXPECT_EQ(requester.calls.size(), 1u);
    EXPECT_GE(presentedFullyShown, 1);
    EXPECT_FALSE(game->loadingScreen->fadingIn);  // closing after the load
    splashShownFlag = 0;
}

TEST_F(GameLoader, LevelMapsAreLoadedUpToTheFirstMissingNumber)
{
    fixture.file("level/level1.tmx", "<map/>");
    fixture.file("level/level2.tmx", "<map/>");
    fixture.file("level/level3.tmx", "<map/>");
    fixture.file("level/level5.tmx", "<map/>");
    fixture.picture("gfx/bullet", 50, 20);
    game->loadContent();
    EXPECT_TRUE(game->levels.empty());  // the menu needs none: they are built for the first game
    game->loadPlayContent();
    ASSERT_EQ(game->levels.size(), 3u);
    EXPECT_EQ(game->levels[2]->name, "level/level3");
    EXPECT_EQ(game->levels[2]->index, 2);
    EXPECT_EQ(game->levelOrder, game->levels);
    EXPECT_EQ(game->currentLevelIndex, 3);
    ASSERT_NE(game->bulletEffect, nullptr);
    EXPECT_EQ(game->playerEffects[1], game->bulletEffect);
}

TEST_F(GameLoader, TheSceneIsDrawnOnlyInPlayAndOnlyAfterAnUpdate)
{
    game->loadContent();
    game->menuScreen->active = 0;
    fixture.spy->take();

    game->draw(true);  // the HUD is not active: screens only
    EXPECT_EQ(clearScreens(), 0);
    EXPECT_FALSE(game->drawCoversSurface());  // the frame step clears for the screens

    game->hud->show();
    game->draw(true);
    EXPECT_EQ(clearScreens(), 1);
    game->draw(false);
    EXPECT_EQ(clearScreens(), 0);
    // This renderer has no scene target: the scene is drawn on the surface, over the clear.
    ASSERT_EQ(renderer->getPostProcessTarget(), nullptr);
    EXPECT_FALSE(game->drawCoversSurface());

    game->menuScreen->show();
    game->menuScreen->shown = true;  // fully faded in
    game->draw(true);
    EXPECT_EQ(clearScreens(), 0);
    EXPECT_FALSE(game->drawCoversSurface());
}

}  // namespace
