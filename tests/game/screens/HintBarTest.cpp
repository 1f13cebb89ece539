// The key hints at the foot of the menu and the settings screen.
#include <gtest/gtest.h>

#include <string>

#include "CHintBar.h"
#include "CLayoutObj.h"
#include "CMenuScreen.h"
#include "CSettingsScreen.h"
#include "GamePadState.h"
#include "ScreenTestGame.h"

namespace {

// Each bar names the keyboard's keys, and the gamepad's buttons once the gamepad gave the last
// input; a key or the pointer brings the keys back. The screens may change in between.
TEST(HintBars, NameTheKeysOrThePadsButtonsAfterTheLastInput)
{
    ScreenTestGame data;
    MainActivity* game = data.game;
    const bool padBefore = CHintBar::padLast;
    const std::string bar =
        "<box name=\"stars\"/><box name=\"bottom\"><box name=\"hint\"/><box name=\"padHint\"/></box>";
    data.layout("menuscreen.xml", bar);
    data.layout("settings", bar);
    CMenuScreen menu(game);
    game->menuScreen = &menu;
    game->settingsScreen = nullptr;
    CSettingsScreen settings(game);

    enum Input
    {
        none,
        key,
        padButton,
        pointerMoved
    };
    const struct
    {
        const char* what;
        Input input;
        CGameScreen* screen;
        CHintBar& bar;
        bool padShown;
    } steps[] = {
        {"the menu at first", none, &menu, menu.hints, false},
        {"a key", key, &menu, menu.hints, false},
        {"a gamepad button", padButton, &menu, menu.hints, true},
        {"the settings opened by it", none, &settings, settings.hints, true},
        {"a key in the settings", key, &settings, settings.hints, false},
        {"the gamepad again", padButton, &settings, settings.hints, true},
        {"the pointer moved", pointerMoved, &settings, settings.hints, false},
        {"back in the menu", none, &menu, menu.hints, false},
    };
    for (const auto& step : steps) {
        // As the activity's step sees the input: a key or the gamepad puts the menus on the
        // keys and buttons, the pointer puts them back on the pointer.
        game->combinedInput->keyboardInput = step.input == key;
        game->controllerActivity = step.input == padButton;
        if (step.input == key || step.input == padButton)
            gamepadInUse = true;
        if (step.input == pointerMoved)
            gamepadInUse = false;
        step.screen->update(0.01f);
        ASSERT_TRUE(step.bar.keys && step.bar.pad);
        EXPECT_EQ(step.bar.pad->visible, step.padShown) << step.what;
        EXPECT_EQ(step.bar.keys->visible, !step.padShown) << step.what;
    }
    game->controllerActivity = 0;
    game->combinedInput->keyboardInput = 0;
    game->menuScreen = nullptr;
    CHintBar::padLast = padBefore;
}

// A layout with the keyboard's hints alone always shows them.
TEST(HintBars, WithoutAGamepadTextTheKeysStay)
{
    ScreenTestGame data;
    const bool padBefore = CHintBar::padLast;
    data.layout("bar", "<box name=\"hint\"/>");
    CLayoutObj* root = CLayoutObj::load("bar", 0, 0, true, 1.0f, 1.0f);
    ASSERT_NE(root, nullptr);
    CHintBar hints;
    hints.find(root);
    gamepadInUse = true;
    data.game->controllerActivity = 1;
    hints.update(data.game);
    EXPECT_TRUE(hints.keys->visible);
    EXPECT_FALSE(hints.showsPad());
    data.game->controllerActivity = 0;
    CLayoutObj::destroyTree(root);
    CHintBar::padLast = padBefore;
}

}  // namespace
