// Pause, game-over, finish and black screens: their inputs, texts, reports and transitions.
#include <gtest/gtest.h>

#include <memory>

#include "CBlackScreen.h"
#include "CFinishScreen.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLayoutObj.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CScreenButton.h"
#include "CSpriteBatch.h"
#include "CStuff.h"
#include "InputCodes.h"
#include "ScreenTestGame.h"
#include "Sprite.h"

namespace {

// Steps the pause, game-over, finish and black screens by hand: a test builds a screen, calls
// show, feeds input through data and calls update, then reads the result. A screen that gives way
// shows it by fadingIn turning false, and the menu that takes over by fadingIn turning true. SetUp
// registers the layouts before it creates the HUD and the menu, which the tests share through the
// game. The game holds plain pointers to them, while the fixture owns both.
class GameFlowScreensTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    MainActivity* game = data.game;
    std::unique_ptr<CHud> hud;
    std::unique_ptr<CMenuScreen> menu;

    void SetUp() override
    {
        // The pointer tests rely on this size: (150, 220) lies 50 right of and 20 below the left
        // and top of buttonMenu, well within 200 by 50.
        data.picture("gfx/button", 200, 50);
        data.layout("pause",
                    "<image name=\"title\" source=\"gfx/button\" left=\"0\" top=\"0\"/>"
                    "<image name=\"buttonHover\" source=\"gfx/button\" left=\"0\" top=\"0\"/>"
                    "<image name=\"buttonContinue\" source=\"gfx/button\" left=\"100\" top=\"100\"/>"
                    "<image name=\"buttonMenu\" source=\"gfx/button\" left=\"100\" top=\"200\"/>"
                    "<image name=\"buttonSaveQuit\" source=\"gfx/button\" left=\"100\" top=\"300\"/>"
                    "<box name=\"textGameMode\" left=\"500\" top=\"100\"/>"
                    "<box name=\"textGameTime\" left=\"500\" top=\"200\"/>");
        data.layout("finish", "<box name=\"time\" text=\"Your time: \" left=\"500\" top=\"500\"/>");
        hud = std::make_unique<CHud>(game);
        menu = std::make_unique<CMenuScreen>(game);
        game->hud = hud.get();
        game->menuScreen = menu.get();
    }
    void TearDown() override
    {
        // The game outlives the HUD, the menu and the pause screen local to a test, so its
        // pointers are cleared before they can dangle.
        game->hud = nullptr;
        game->menuScreen = nullptr;
        game->pauseScreen = nullptr;
    }
    // Takes at most 30 steps of 0.01 s and stops at the first one that leaves the screen shown. It
    // does not clear the input, so whatever a test queued earlier is still there afterwards.
    static void fadeIn(CGameScreen& screen)
    {
        screen.show();
        for (int i = 0; i < 30 && !screen.shown; ++i)
            screen.update(0.01f);
    }
};

TEST_F(GameFlowScreensTest, PauseShowsTheModeAndTheGameTime)
{
    CPause pause(game);
    struct Case
    {
        int32_t mode;
        const char* text;
    };
    const Case cases[] = {{0, "Gamemode: KIDS"}, {1, "Gamemode: NORMAL "}, {2, "Gamemode: HARD "}};
    for (const Case& c : cases) {
        // The mode is set before show, which writes the label. The expected texts for NORMAL and
        // HARD end in a space, the one for KIDS does not.
        menu->mode = c.mode;
        pause.show();
        EXPECT_EQ(pause.gameModeLabel->text, c.text);
    }
    game->gameTimer = 65.0f;
    // A second show without closing first must pick up the new timer value.
    pause.show();
    EXPECT_EQ(pause.gameTimeLabel->text, "Gametime: " + game->formatGameTime());
    EXPECT_EQ(pause.gui.focused, pause.buttonContinue);
    EXPECT_FALSE(pause.hoverNode->visible);
}

TEST_F(GameFlowScreensTest, PauseIgnoresInputUntilFullyFadedInThenBackCloses)
{
    const int backs[] = {keyEscape, padButton1, padButton8};
    for (int code : backs) {
        CPause pause(game);
        pause.show();
        // The input is shared by the passes; without this, the release left from the previous code
        // could close the screen and hide a code that no longer works.
        data.clearInput();
        data.releaseKey(code);
        pause.update(0.1f);  // not yet fully shown
        EXPECT_TRUE(pause.fadingIn) << code;
        fadeIn(pause);
        // A step of zero length handles input without moving the fade. The release queued before
        // fadeIn is still there and now counts.
        pause.update(0.0f);
        EXPECT_FALSE(pause.fadingIn) << code;
    }
}

TEST_F(GameFlowScreensTest, PausePointerHoverAndClicks)
{
    CPause pause(game);
    game->pauseScreen = &pause;
    fadeIn(pause);

    data.pointer(150, 220, false, false);  // over the menu button
    pause.update(0.0f);
    EXPECT_TRUE(pause.hoverNode->visible);
    // One hover image serves all the buttons and moves to the one under the pointer. They share a
    // left edge, so the height tells them apart.
    EXPECT_FLOAT_EQ(pause.hoverNode->position->y, pause.buttonMenu->layoutNode->position->y);
    EXPECT_TRUE(pause.fadingIn);

    data.pointer(1500, 900, false, false);  // over nothing
    pause.update(0.0f);
    EXPECT_FALSE(pause.hoverNode->visible);

    data.pointer(150, 320, false, true);  // a click on save and quit
    pause.update(0.0f);
    EXPECT_EQ(game->quit, 1);

    // Reset so that the click on continue can be seen to close the screen without asking to quit.
    game->quit = 0;
    data.pointer(150, 120, false, true);  // continue
    pause.update(0.0f);
    EXPECT_FALSE(pause.fadingIn);
    EXPECT_EQ(game->quit, 0);
}

TEST_F(GameFlowScreensTest, PauseGamepadNavigationAndConfirm)
{
    CPause pause(game);
    game->pauseScreen = &pause;
    fadeIn(pause);
    data.tap(keyDown);
    pause.update(0.01f);
    // The key is let go, with a step of its own, so that the second tap is a new press. Focus goes
    // from continue to menu to save and quit.
    data.letGo(keyDown);
    pause.update(0.01f);
    data.tap(keyDown);
    pause.update(0.01f);
    EXPECT_EQ(pause.gui.focused, pause.buttonSaveQuit);
    EXPECT_FALSE(pause.hoverNode->visible);
    EXPECT_FALSE(pause.gui.highlightOff);
    data.clearInput();
    // Confirming acts on the release of the button and has the same effect as a click on the
    // focused entry.
    data.letGo(padButton0);
    pause.update(0.01f);
    EXPECT_EQ(game->quit, 1);
}

TEST_F(GameFlowScreensTest, BackToTheMenuEndsTheGame)
{
    CPause pause(game);
    game->pauseScreen = &pause;
    // Shown first, so that the check below proves that leaving the game hides the HUD.
    hud->show();
    fadeIn(pause);
    data.pointer(150, 220, false, true);  // a click on the menu button
    pause.update(0.0f);
    EXPECT_FALSE(hud->fadingIn);
    EXPECT_FALSE(pause.fadingIn);
    EXPECT_TRUE(menu->fadingIn);
}

// A game left for the menu in the middle of play: a fuse burning, a bonus item on its way out
// of the field, another just released. None of it may reach the next game on that level.
TEST_F(GameFlowScreensTest, AGameLeftForTheMenuLeavesNothingBurningOrQueued)
{
    CPause pause(game);
    game->pauseScreen = &pause;
    CPlayer player(game);
    game->player = &player;
    CLevel* level = new CLevel(game);
    level->blockLists.push_back(new std::vector<CObject*>());
    std::vector<CObject*>& blocks = *level->blockLists[0];
    auto* fuse = new CStuff(level, CStuff::kindFuse, Vector2D(0, 0), Vector3D(4, 2, 0), Vector3D(1, 2, 1), Vector3D(),
                            nullptr, "blocks", 0);
    blocks.push_back(fuse);
    game->levels = {level};
    game->startNewGame();
    level->update(0.1f);  // dropped in: play goes on
    ASSERT_TRUE(level->started);

    fuse->hitBlock(false);  // lit
    auto* leaving = new CStuff(level, 0, Vector2D(0, 0), Vector3D(-9, 4, 2.5f), Vector3D(1, 1, 1), Vector3D(), nullptr,
                               "bonusItem", 0);
    blocks.push_back(leaving);
    level->update(0.1f);  // the fuse burns on
    // Queued in the last step of play: they wait for a next step that this game does not have.
    level->addFallingObject(leaving);
    level->addObject(new CStuff(level, 1, Vector2D(0, 0), Vector3D(8, 4, 2.5f), Vector3D(1, 1, 1), Vector3D(), nullptr,
                                "bonusItem", 0));
    // Both queues must be empty right after this call, before a new game starts.
    pause.returnToMenu();
    EXPECT_TRUE(level->pendingDeletions.empty());
    EXPECT_TRUE(level->pendingAdditions.empty());

    game->startNewGame();
    // One second of the new game gives a fuse still alight or a leftover item time to show itself.
    for (int i = 0; i < 10; ++i)
        level->update(0.1f);
    EXPECT_EQ(fuse->health, 1);  // never went off
    EXPECT_EQ(blocks, std::vector<CObject*>{fuse});

    // The player is a local and the level is deleted here, so the game must forget both first.
    game->player = nullptr;
    game->currentLevel = nullptr;
    game->levels.clear();
    game->levelOrder.clear();
    delete level;
}

TEST_F(GameFlowScreensTest, GameOverLeavesAtOnceOnAnyConfirmRelease)
{
    const int codes[] = {keySpace, keyReturn, keyEscape, padButton0, padButton8};
    for (int code : codes) {
        CGameOver over(game);
        // Set again for each code, because leaving the screen clears it.
        game->gameOver = true;
        hud->show();
        over.show();
        data.clearInput();
        data.key(code, true, true);  // held: nothing yet
        over.update(0.0f);
        EXPECT_TRUE(over.fadingIn) << code;
        data.releaseKey(code);  // released in the first step, no fade-in wait
        over.update(0.0f);
        EXPECT_FALSE(over.fadingIn) << code;
        EXPECT_FALSE(game->gameOver) << code;
        EXPECT_FALSE(hud->fadingIn) << code;
        EXPECT_TRUE(menu->fadingIn) << code;
        // Closed so that the next pass sees the menu open because of its own code.
        menu->close();
    }
    CGameOver over(game);
    over.show();
    data.clearInput();
    data.pointer(10, 10, false, true);  // a click
    over.update(0.0f);
    EXPECT_FALSE(over.fadingIn);
}

TEST_F(GameFlowScreensTest, FinishWaitsThreeSecondsThenReturnsToTheMenu)
{
    CPause pause(game);
    game->pauseScreen = &pause;
    CFinishScreen finish(game);
    game->finished = game->gameOver = true;
    game->gameTimer = 12.0f;
    finish.show();
    EXPECT_EQ(finish.timeLabel->text, "Your time: " + game->formatGameTime() + ".");
    data.releaseKey(keyReturn);
    // 29 steps of 0.1 s make 2.9 s, just short of the delay. The release stays queued throughout
    // and must be ignored until then.
    for (int i = 0; i < 29; ++i)
        finish.update(0.1f);
    EXPECT_TRUE(finish.fadingIn);
    finish.update(0.2f);  // the delay is over
    finish.update(0.0f);
    EXPECT_FALSE(finish.fadingIn);
    EXPECT_FALSE(game->finished);
    EXPECT_FALSE(game->gameOver);
    EXPECT_TRUE(menu->fadingIn);
}

TEST_F(GameFlowScreensTest, FinishReportsOnlyBeatenBests)
{
    struct Case
    {
        int32_t score;
        int64_t bestScore;
        float timer;
        int64_t bestTime;
        int64_t newScore, newTime;
    };
    // Record 0 is the score, where higher wins; record 1 is the time in milliseconds, where lower
    // wins. A timer of 10.0 gives 10000, which beats 20000, while 20.0 only equals it.
    const Case cases[] = {
        {5000, 4000, 10.0f, 20000, 5000, 10000},  // both beaten
        {4000, 4000, 20.0f, 20000, 4000, 20000},  // equal: nothing
        {100, 4000, 30.0f, 0, 4000, 30000},       // a stored time of 0 is always beaten
    };
    CFinishScreen finish(game);
    for (const Case& c : cases) {
        hud->score = c.score;
        game->storedRecords[0].bestValue = c.bestScore;
        game->gameTimer = c.timer;
        game->storedRecords[1].bestValue = c.bestTime;
        finish.show();
        EXPECT_EQ(game->storedRecords[0].bestValue, c.newScore);
        EXPECT_EQ(game->storedRecords[1].bestValue, c.newTime);
    }
}

TEST_F(GameFlowScreensTest, BlackScreenDrawsItsPictureWithTheFade)
{
    // Registered before the screen is built, since the texture is checked straight after
    // construction. The rectangle is 1920 by 1080 although the picture is 4 by 4.
    data.picture("gfx/black", 4, 4);
    CBlackScreen black(game);
    ASSERT_NE(black.blackTexture, nullptr);
    EXPECT_EQ(black.blackRect.width, 1920.0f);
    EXPECT_EQ(black.blackRect.height, 1080.0f);
    black.fadeSpeed = 2.0f;
    black.show();
    // A speed of 2 per second over 0.25 s gives an opacity of 0.5, so the drawing below happens in
    // mid-fade.
    black.update(0.25f);
    EXPECT_FLOAT_EQ(black.fadeColour.a, 0.5f);
    // Forgets earlier calls, so that the count covers this draw alone.
    data.spy->clear();
    black.draw();
    EXPECT_EQ(spriteBatch->queuedCount(), 0);  // flushed
    EXPECT_GE(
        data.spy->count(DrawingSpyRenderer::Call::elements) + data.spy->count(DrawingSpyRenderer::Call::triangles), 1);
}

}  // namespace
