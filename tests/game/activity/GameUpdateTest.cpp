// The game's per-step update: its timers, its screen gate, the pause request, serving and game
// over, and the menu navigation input.
#include "CFinishScreen.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CPause.h"
#include "CPlayer.h"
#include "GamePadState.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"
#include "TouchCollection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the game's update() with chosen step lengths and checks which timers, screens and flags it
// changed, then does the same for readMenuInput(). The key and pad codes here index the value
// arrays of the combined input: its own values are the present state and those of its twin the
// state one step before, so a release is 0 now and 1 before. GameUpdate owns the screens and lends
// them to the game. MenuInput adds the hold times that readMenuInput() carries from call to call.
constexpr int cursorUp = 203, cursorDown = 204, cursorRight = 205, cursorLeft = 206;
constexpr int spaceKey = 191, returnKey = 195, escapeKey = 196;
constexpr int button0 = 256, button1 = 257, button8 = 264;
constexpr int padLeft = 269, padUp = 271, remoteCentre = 273, stickX = 274, stickY = 275;

class GameUpdate : public ::testing::Test
{
protected:
    GameUpdate()
    {
        // These let update() get as far as play. The flag in the game is not the fixture's member
        // of the same name, which is the game over screen.
        game->contentLoaded = true;
        game->gameOver = false;
    }
    ~GameUpdate() override
    {
        // This body runs before the members are destroyed, so the game holds no pointer to a
        // screen by the time the screens are freed.
        game->hud = nullptr;
        game->pauseScreen = nullptr;
        game->gameOverScreen = nullptr;
        game->finishScreen = nullptr;
        game->menuScreen = nullptr;
        game->player = nullptr;
        game->currentLevel = nullptr;
        game->levelOrder.clear();
    }

    // Makes the screens that the play branch reads; the HUD is shown.
    void makeScreens()
    {
        hud.reset(new CHud(game));
        pause.reset(new CPause(game));
        gameOver.reset(new CGameOver(game));
        finish.reset(new CFinishScreen(game));
        game->hud = hud.get();
        game->pauseScreen = pause.get();
        game->gameOverScreen = gameOver.get();
        game->finishScreen = finish.get();
        hud->show();
    }

    // Declared first and so destroyed last: the objects below were made with the game's pointer
    // and go before it.
    ScreenTestGame fixture;
    MainActivity* game = fixture.game;
    std::unique_ptr<CHud> hud;
    std::unique_ptr<CPause> pause;
    std::unique_ptr<CGameOver> gameOver;
    std::unique_ptr<CFinishScreen> finish;
    std::unique_ptr<CMenuScreen> menu;
    std::unique_ptr<CLevel> level;
    std::unique_ptr<CPlayer> player;
};

TEST_F(GameUpdate, NextStageTimerFiresOnceInTheStepThatCrossesZero)
{
    // An empty play order: the next stage finishes the game, which shows when it ran.
    makeScreens();
    // Three steps of 0.4 leave 0.6, 0.2 and then cross zero, so only the third may start the next
    // stage.
    game->nextLevelTimer = 1.0f;
    game->update(0.4f);
    game->update(0.4f);
    EXPECT_FALSE(game->finished);
    EXPECT_NEAR(game->nextLevelTimer, 0.2f, 1e-5f);
    game->update(0.4f);
    EXPECT_TRUE(game->finished);
    // Still the full two seconds: the step that starts this timer does not run it down.
    EXPECT_FLOAT_EQ(game->finishTimer, 2.0f);
}

TEST_F(GameUpdate, FinishReplacesTheHudTwoSecondsLaterAndStopsPlay)
{
    makeScreens();
    game->finished = true;
    // Steps of 0.5 are exact in binary, so three leave 0.5 and the fourth lands on zero.
    game->finishTimer = 2.0f;
    game->nextLevelTimer = 5.0f;
    // Bait for the play branch: if it ran, this release would open the pause, and the stage timer
    // above would fall below 5.
    fixture.releaseKey(escapeKey);
    for (int i = 0; i < 3; ++i)
        game->update(0.5f);
    EXPECT_TRUE(hud->fadingIn);
    EXPECT_FALSE(finish->active);
    game->update(0.5f);
    EXPECT_FLOAT_EQ(game->finishTimer, 0.0f);
    EXPECT_FALSE(hud->fadingIn);  // closing
    EXPECT_TRUE(finish->active);
    // The play branch never ran: no pause, no stage timer.
    EXPECT_FALSE(pause->active);
    EXPECT_FLOAT_EQ(game->nextLevelTimer, 5.0f);
}

TEST_F(GameUpdate, ScreenGateStopsThePlayBranch)
{
    makeScreens();
    menu.reset(new CMenuScreen(game));
    game->menuScreen = menu.get();
    menu->show();
    game->nextLevelTimer = 1.0f;
    game->update(0.5f);
    EXPECT_FLOAT_EQ(game->nextLevelTimer, 1.0f);
}

TEST_F(GameUpdate, StarBandsBehindPlayScrollAndWrap)
{
    makeScreens();
    game->starBandOriginX = 100.0f;
    // With the origin at 100, one band width of 1024 ends at 1124. Band 0 goes 1120, 1122, 1124
    // and wraps on reaching it; band 2 goes 1120, 1123, 1126. The wrap subtracts two band widths,
    // 2048, which keeps the overshoot and so the spacing to the other band of the layer.
    game->starBands[0].x = 100.0f + 1020.0f;  // layer 0: 100 per second
    game->starBands[2].x = 100.0f + 1020.0f;  // layer 1: 150 per second
    game->starBands[3].x = 0.0f;
    game->update(0.02f);
    EXPECT_NEAR(game->starBands[0].x, 1122.0f, 1e-3f);
    EXPECT_NEAR(game->starBands[2].x, 1123.0f, 1e-3f);
    game->update(0.02f);
    EXPECT_NEAR(game->starBands[0].x, 1124.0f - 2048.0f, 1e-3f);
    EXPECT_NEAR(game->starBands[2].x, 1126.0f - 2048.0f, 1e-3f);
    EXPECT_NEAR(game->starBands[3].x, 6.0f, 1e-3f);
}

TEST_F(GameUpdate, AchievementCheckRunsWhenItsTimerReachesZero)
{
    game->highScore = 300000;
    game->highLevel = 12;
    // No screens are made, so this check has to run without them. The steps leave 0.4, then pass
    // zero, where the timer is held at exactly 0.
    game->achievementCheckTimer = 1.0f;
    game->update(0.6f);
    EXPECT_EQ(game->achievements[0].progress, 0);
    game->update(0.6f);
    EXPECT_FLOAT_EQ(game->achievementCheckTimer, 0.0f);
    EXPECT_EQ(game->achievements[0].progress, 100);  // score above 99999
    EXPECT_EQ(game->achievements[1].progress, 100);  // above 249999
    EXPECT_EQ(game->achievements[2].progress, 0);
    EXPECT_EQ(game->achievements[5].progress, 100);  // stage above 9
}

TEST_F(GameUpdate, EscapeOpensThePauseUnlessTheGameOverScreenIsShown)
{
    makeScreens();
    fixture.releaseKey(escapeKey);
    gameOver->show();
    game->update(0.01f);
    EXPECT_FALSE(pause->active);
    // Set directly, so that no closing fade is waited for. The Escape release from above still
    // counts in this second step.
    gameOver->active = 0;
    game->update(0.01f);
    EXPECT_TRUE(pause->active);
}

TEST_F(GameUpdate, TheLastBallLostEndsTheGameAndStopsTheGameTimer)
{
    makeScreens();
    level.reset(new CLevel(game));
    player.reset(new CPlayer(game));
    game->currentLevel = level.get();
    game->player = player.get();
    hud->balls = 0;
    game->update(0.25f);
    EXPECT_TRUE(game->gameOver);
    EXPECT_TRUE(gameOver->active);
    // The step in which the game ends is still counted; the next one is not.
    EXPECT_FLOAT_EQ(game->gameTimer, 0.25f);
    game->update(0.25f);
    EXPECT_FLOAT_EQ(game->gameTimer, 0.25f);
}

TEST_F(GameUpdate, PointerPlacesThePaddleAlongItsTravelUnlessAGamepadIsInUse)
{
    makeScreens();
    level.reset(new CLevel(game));
    player.reset(new CPlayer(game));
    game->currentLevel = level.get();
    game->player = player.get();
    player->travelRange[0] = 0.0f;
    player->travelRange[1] = 20.0f;
    // The pointer's span is -10 to 1090, 1100 units, mapped onto the travel of 0 to 20. At 535
    // that is 545 / 1100 of the way, about 9.91.
    const struct
    {
        float pointerY;
        bool gamepad;
        float expected;
    } cases[] = {{-10.0f, false, 0.0f},
                 {1090.0f, false, 20.0f},
                 {535.0f, false, 20.0f * 545.0f / 1100.0f},
                 {1090.0f, true, 5.0f}};
    for (const auto& c : cases) {
        // A place that none of the pointer cases gives, so finding 5 again proves that the pointer
        // was ignored.
        player->basePosition.y = 5.0f;
        fixture.pointer(100.0f, c.pointerY, false, false);
        // The pointer must be at rest here, since motion would clear gamepadInUse within the same
        // step and let the pointer place the paddle.
        game->pointerState->motions[0].set(0.0f, 0.0f);
        game->combinedInput->keyboardInput = c.gamepad ? 1 : 0;
        gamepadInUse = c.gamepad;
        game->update(0.01f);
        EXPECT_NEAR(player->basePosition.y, c.expected, 1e-4f) << c.pointerY << " " << c.gamepad;
    }
}

TEST_F(GameUpdate, KeysSetGamepadUseAndPointerMotionClearsIt)
{
    struct Case
    {
        bool keyboardInput;
        float motionX, motionY;
        bool button;
        bool expected;
    };
    // A key marks the gamepad as in use, but a pointer button or enough motion in the same step
    // wins over it. 1.5 on one axis is enough and 1 on both is not, so the axes are not simply
    // added: that sum would equal the 2 that clears the flag in the second case.
    const Case cases[] = {
        {true, 0.0f, 0.0f, false, true},   {true, 2.0f, 0.0f, false, false}, {true, 0.0f, 1.5f, false, false},
        {true, 1.0f, 1.0f, false, true},   {true, -5.0f, 0.0f, false, true}, {true, 0.0f, 0.0f, true, false},
        {false, 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        gamepadInUse = false;
        game->combinedInput->keyboardInput = c.keyboardInput ? 1 : 0;
        game->pointerState->motions[0].set(c.motionX, c.motionY);
        game->pointerState->buttons[0] = c.button ? 1 : 0;
        game->update(0.01f);
        EXPECT_EQ(gamepadInUse, c.expected) << c.motionX << " " << c.motionY << " " << c.button;
    }
}

class MenuInput : public GameUpdate
{
protected:
    MenuInput() { game->combinedInput->active = 1; }

    CControllerState* read(float dt = 0.016f) { return game->readMenuInput(game->combinedInput, repeat, dt); }

    // Has to outlive the single call: readMenuInput() tells a new press from a held direction by
    // the times kept here.
    float repeat[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(MenuInput, DirectionsConfirmAndBack)
{
    struct Case
    {
        const char* what;
        int code;
        float now, before;
        float horizontal, vertical;
        int confirm, back;
        bool none;
    };
    // Up is -1 and down is 1. A stick counts somewhere between 0.7 and 0.85 and then gives a full
    // step. Confirm and back come on release, so a held return key gives nothing; code 261 differs
    // and confirms while down.
    const Case cases[] = {
        {"stick right", stickX, 0.85f, 0.0f, 1, 0, 0, 0, false},
        {"weak stick", stickX, 0.7f, 0.0f, 0, 0, 0, 0, true},
        {"stick up", stickY, -0.9f, 0.0f, 0, -1, 0, 0, false},
        {"d-pad left", padLeft, 1.0f, 0.0f, -1, 0, 0, 0, false},
        {"d-pad up", padUp, 1.0f, 0.0f, 0, -1, 0, 0, false},
        {"cursor right", cursorRight, 1.0f, 0.0f, 1, 0, 0, 0, false},
        {"cursor left", cursorLeft, 1.0f, 0.0f, -1, 0, 0, 0, false},
        {"cursor down", cursorDown, 1.0f, 0.0f, 0, 1, 0, 0, false},
        {"space released", spaceKey, 0.0f, 1.0f, 0, 0, 1, 0, false},
        {"return held", returnKey, 1.0f, 1.0f, 0, 0, 0, 0, true},
        {"button 0 released", button0, 0.0f, 1.0f, 0, 0, 1, 0, false},
        {"button 1 released", button1, 0.0f, 1.0f, 0, 0, 0, 1, false},
        {"shoulder held", 261, 1.0f, 0.0f, 0, 0, 1, 0, false},
        {"remote centre released", remoteCentre, 0.0f, 1.0f, 0, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        fixture.clearInput();
        // A hold time left by the case before could hold back a direction that is expected to act
        // at once.
        for (float& r : repeat)
            r = 0.0f;
        game->combinedInput->values[c.code] = c.now;
        game->combinedInput->twin->values[c.code] = c.before;
        CControllerState* result = read();
        if (c.none) {
            EXPECT_EQ(result, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->stick[0], c.horizontal) << c.what;
        EXPECT_EQ(result->stick[1], c.vertical) << c.what;
        EXPECT_EQ(result->flags[0], c.confirm) << c.what;
        EXPECT_EQ(result->flags[1], c.back) << c.what;
    }
}

TEST_F(MenuInput, RemoteCentreDoesNotConfirmWhileButtonEightWasHeld)
{
    // On its own this release confirms, as in the table above; the earlier value of button 8 alone
    // suppresses it.
    fixture.releaseKey(remoteCentre);
    game->combinedInput->twin->values[button8] = 1.0f;
    EXPECT_EQ(read(), nullptr);
}

TEST_F(MenuInput, WithoutAGamepadOnlyTheKeyboardIsRead)
{
    game->combinedInput->active = 0;  // a keyboard alone never makes the combined state active
    fixture.key(cursorDown, true, false);
    fixture.releaseKey(returnKey);
    CControllerState* result = read();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->stick[1], 1.0f);
    EXPECT_EQ(result->flags[0], 1);

    fixture.clearInput();
    game->combinedInput->active = 0;
    // Each of these three gives a result while the combined state is active, so a null result
    // shows that all of them are skipped.
    game->combinedInput->values[padUp] = 1.0f;
    game->combinedInput->twin->values[button1] = 1.0f;  // released now
    game->combinedInput->values[261] = 1.0f;
    EXPECT_EQ(read(), nullptr);
}

TEST_F(MenuInput, HeldDirectionRepeatsAfterHalfASecondThenEveryTenth)
{
    // Down in both states, and yet it acts at step 0: directions go by the present value and the
    // hold time, not by a change of state.
    fixture.key(cursorUp, true, true);
    std::vector<int> firedAt;
    for (int step = 0; step < 40; ++step) {  // steps of 1/16 s
        // 1/16 is exact in binary, so the hold time is exactly 0.5 at step 8, which does not
        // exceed the limit, and 0.5625 at step 9.
        CControllerState* result = read(0.0625f);
        if (result && result->stick[1] == -1.0f)
            firedAt.push_back(step);
    }
    ASSERT_GE(firedAt.size(), 3u);
    EXPECT_EQ(firedAt[0], 0);
    // The hold time exceeds 0.5 s at step 9; from then every 0.1 s, here every other step.
    EXPECT_EQ(firedAt[1], 9);
    EXPECT_EQ(firedAt[2] - firedAt[1], 2);

    fixture.clearInput();
    EXPECT_EQ(read(0.0625f), nullptr);
    EXPECT_EQ(repeat[2], 0.0f);
    EXPECT_EQ(repeat[3], 0.0f);
    // The hold times were zeroed by the read without a key, so this press acts at once instead of
    // waiting half a second.
    fixture.key(cursorUp, true, false);
    CControllerState* again = read(0.0625f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->stick[1], -1.0f);
}

}  // namespace
