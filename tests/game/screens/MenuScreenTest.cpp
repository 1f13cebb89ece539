// The main menu: difficulty mode, score lines, pointer and quit inputs, show and close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CLayoutObj.h"
#include "CMenuScreen.h"
#include "CResourceManager.h"
#include "CScreenButton.h"
#include "CSettingsScreen.h"
#include "InputCodes.h"
#include "ScreenTestGame.h"

namespace {

// Checks the main menu by feeding it input frame by frame and reading its mode, focus, quit flag
// and fade state. SetUp registers the pictures and a small layout first, because the menu takes
// its nodes from them when make() constructs it. The input tests set the present and previous
// state through the test game and then call update, since clicks, confirms and quitting come from
// the change between the two. The last test has no layout at all and expects the mode and quitting
// to work without buttons.
class MenuScreenTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    MainActivity* game = data.game;
    std::unique_ptr<CMenuScreen> menu;

    void SetUp() override
    {
        for (const char* name :
             {"gfx/button", "gfx/buttonHover", "gfx/buttonKids", "gfx/buttonNormal", "gfx/buttonHard"})
            data.picture(name, 200, 50);
        data.layout("menuscreen.xml",
                    "<box name=\"stars\"/>"
                    "<image name=\"buttonPlay\" source=\"gfx/button\" left=\"100\" top=\"100\"/>"
                    "<image name=\"buttonSettings\" source=\"gfx/button\" left=\"100\" top=\"200\"/>"
                    "<image name=\"buttonMode\" source=\"gfx/button\" left=\"100\" top=\"300\"/>"
                    "<box name=\"lastScore\" left=\"500\" top=\"100\"/>"
                    "<box name=\"highScore\" left=\"500\" top=\"200\"/>"
                    "<box name=\"bottom\" left=\"0\" top=\"1000\"/>");
    }
    void make() { menu = std::make_unique<CMenuScreen>(game); }
    // A mode change swaps the image of the button's layout node, so that is where the tests look
    // for it.
    CTexture* modeImage() const { return menu->buttonMode->layoutNode->image; }
};

TEST_F(MenuScreenTest, ModeStaysWithinKidsNormalHard)
{
    make();
    EXPECT_EQ(menu->mode, 1);
    // These are the nearest values outside 0 to 2; they must be ignored, not clamped, so both the
    // mode and its image stay as they were.
    const int32_t refused[] = {3, -1};
    for (int32_t m : refused) {
        CTexture* before = modeImage();
        menu->setMode(m);
        EXPECT_EQ(menu->mode, 1) << m;
        EXPECT_EQ(modeImage(), before) << m;
    }
    // Starting from 1, the cycle goes to 2, wraps to 0 and then climbs again.
    const int32_t cycle[] = {2, 0, 1, 2};
    for (int32_t expected : cycle) {
        menu->cycleMode();
        EXPECT_EQ(menu->mode, expected);
        EXPECT_EQ(modeImage(), menu->modeImages[expected]);
    }
}

TEST_F(MenuScreenTest, ScoreLinesNameTheStageOnlyWhenOneWasReached)
{
    struct Case
    {
        int32_t lastScore, lastLevel, highScore, highLevel;
        const char* last;
        const char* high;
    };
    // The two lines are judged apart: in the last case level 0 leaves the stage off the last score
    // while level 1 puts it on the high score.
    const Case cases[] = {
        {0, 0, 0, 0, "LAST: 0", "HIGH: 0"},
        {12500, 3, 40000, 7, "LAST: 12500 (Stage 3)", "HIGH: 40000 (Stage 7)"},
        {800, 0, 900, 1, "LAST: 800", "HIGH: 900 (Stage 1)"},
    };
    make();
    for (const Case& c : cases) {
        game->lastScore = c.lastScore;
        game->lastLevel = c.lastLevel;
        game->highScore = c.highScore;
        game->highLevel = c.highLevel;
        menu->updateScoreText();
        EXPECT_EQ(menu->lastScoreLabel->text, c.last);
        EXPECT_EQ(menu->highScoreLabel->text, c.high);
    }
}

TEST_F(MenuScreenTest, ButtonsFormOneColumnWithPlayFocusedFirst)
{
    make();
    ASSERT_NE(menu->buttonPlay->layoutNode, nullptr);
    EXPECT_EQ(menu->gui.focused, menu->buttonPlay);
    EXPECT_EQ(menu->buttonPlay->down, menu->buttonSettings);
    EXPECT_EQ(menu->buttonSettings->down, menu->buttonMode);
    EXPECT_EQ(menu->buttonMode->up, menu->buttonSettings);
    EXPECT_EQ(menu->hoverTexture, menu->buttonPlay->highlight);
}

TEST_F(MenuScreenTest, APointerClickIsARelease)
{
    make();
    menu->show();
    // This point lies on buttonMode, whose 200 by 50 picture starts at 100, 300.
    const float modeX = 150, modeY = 320;
    // The third argument is the button in this frame and the fourth in the frame before, so true,
    // false is a press and false, true a release.
    data.pointer(modeX, modeY, true, false);  // pressed
    menu->update(0.01f);
    EXPECT_EQ(menu->mode, 1);
    EXPECT_EQ(menu->gui.focused, menu->buttonMode);  // hovering focuses
    data.pointer(modeX, modeY, true, true);          // held
    menu->update(0.01f);
    EXPECT_EQ(menu->mode, 1);
    data.pointer(modeX, modeY, false, true);  // released
    menu->update(0.01f);
    EXPECT_EQ(menu->mode, 2);
    EXPECT_FALSE(menu->gui.highlightOff);

    data.pointer(1500, 900, false, true);  // a release over nothing
    menu->update(0.01f);
    EXPECT_EQ(menu->mode, 2);
    EXPECT_TRUE(menu->gui.highlightOff);
}

TEST_F(MenuScreenTest, EscapeOrGamepadButtonEightQuits)
{
    const int codes[] = {keyEscape, padButton8};
    for (int code : codes) {
        // Each code gets a new menu, a cleared quit flag and cleared input, so the second code
        // cannot pass on what the first one left behind.
        make();
        game->quit = 0;
        data.clearInput();
        data.key(code, true, false);
        menu->update(0.01f);
        EXPECT_EQ(game->quit, 0) << code;  // pressing is not enough
        data.releaseKey(code);
        menu->update(0.01f);
        EXPECT_EQ(game->quit, 1) << code;
        // The old menu is destroyed here because make() would otherwise construct the next one
        // while the old one still exists.
        menu.reset();
    }
}

TEST_F(MenuScreenTest, ShowFadesInAndCloseFadesOutOfTheLayers)
{
    make();
    // Constructing the menu already adds it at the back of the layers, but it stays inactive until
    // show().
    EXPECT_EQ(game->layers.back(), menu.get());
    EXPECT_FALSE(menu->active);
    menu->show();
    EXPECT_TRUE(menu->active);
    // Thirty frames of 0.01 s make 0.3 s, which has to be enough for the fade in here and for the
    // fade out below.
    for (int i = 0; i < 30; ++i)
        menu->update(0.01f);
    EXPECT_TRUE(menu->shown);
    menu->close();
    for (int i = 0; i < 30; ++i)
        menu->update(0.01f);
    EXPECT_FALSE(menu->active);
}

TEST_F(MenuScreenTest, GamepadDirectionsMoveTheFocusAndConfirmActs)
{
    make();
    CSettingsScreen settings(game);
    game->settingsScreen = &settings;
    menu->show();
    // The member pointers let the table name the menu's buttons, and the loop applies them to the
    // current menu. The third step presses down on the last button and expects the focus to stay
    // there, so the column does not wrap.
    const struct
    {
        int code;
        CScreenButton* CMenuScreen::*focus;
    } steps[] = {
        {keyDown, &CMenuScreen::buttonSettings}, {keyDown, &CMenuScreen::buttonMode},
        {keyDown, &CMenuScreen::buttonMode},     {keyUp, &CMenuScreen::buttonSettings},
        {keyDown, &CMenuScreen::buttonMode},
    };
    for (const auto& step : steps) {
        data.tap(step.code);
        menu->update(0.01f);
        // The key is let go for one frame so that the next tap of the same key counts as a new
        // press.
        data.letGo(step.code);
        menu->update(0.01f);
        EXPECT_EQ(menu->gui.focused, (*menu).*step.focus);
    }
    // The walk ended on the mode button, so the confirm cycles the mode from 1 to 2.
    data.letGo(keySpace);  // a release confirms
    menu->update(0.01f);
    EXPECT_EQ(menu->mode, 2);

    data.clearInput();
    // One step up from the mode button puts the focus on settings, which the release of return
    // then opens.
    data.tap(keyUp);
    menu->update(0.01f);
    data.letGo(keyUp);
    menu->update(0.01f);
    data.letGo(keyReturn);
    menu->update(0.01f);
    EXPECT_FALSE(menu->fadingIn);  // the settings open instead of the menu
    EXPECT_TRUE(settings.fadingIn);
    ASSERT_FALSE(game->pendingBringToFront.empty());
    EXPECT_EQ(game->pendingBringToFront.back(), &settings);

    data.clearInput();
    data.releaseKey(keyEscape);  // the settings screen is up: the menu does not quit
    // Set by hand so that the check does not depend on how far the settings screen has faded in.
    settings.active = 1;
    menu->update(0.01f);
    EXPECT_EQ(game->quit, 0);
    // The settings screen is a local object, so the game's pointer to it is cleared before it goes
    // out of scope.
    game->settingsScreen = nullptr;
}

TEST_F(MenuScreenTest, StarLayersAreDrawnAdditiveAndScissoredAfterTheFirstNode)
{
    data.picture("textures/stars01", 8, 8);
    data.picture("textures/stars02", 8, 8);
    game->starLayerTextures[0] = game->resourceManager->acquireTexture("textures/stars01");
    game->starLayerTextures[1] = game->resourceManager->acquireTexture("textures/stars02");
    make();
    menu->show();
    // A single long step finishes the fade, which takes no more than 0.3 s.
    menu->update(1.0f);
    // The spy keeps call texts and events separately; both are emptied so that what remains comes
    // from draw() alone.
    data.spy->take();
    data.spy->clear();
    menu->draw();
    const std::vector<std::string> calls = data.spy->take();
    const std::vector<std::string> scissor = {"setScissorTest 1", "setScissorTest 0"};
    std::vector<std::string> seen;
    for (const std::string& c : calls)
        if (c.rfind("setScissorTest", 0) == 0)
            seen.push_back(c);
    // Comparing the whole list demands exactly one switch on followed by one switch off, so a
    // scissor test left on would fail.
    EXPECT_EQ(seen, scissor);
    bool additive = false;
    int starDraws[2] = {0, 0};
    // The events are replayed in order with the blend mode remembered, so a star texture counts
    // only when the latest blend mode before its draw was 1.
    for (const DrawingSpyRenderer::Call& c : data.spy->events) {
        if (c.kind == DrawingSpyRenderer::Call::blendMode)
            additive = c.a == 1;
        if (c.kind == DrawingSpyRenderer::Call::elements || c.kind == DrawingSpyRenderer::Call::triangles)
            for (int layer = 0; layer < 2; ++layer)
                if (c.texture == game->starLayerTextures[layer] && additive)
                    ++starDraws[layer];
    }
    // A layer may take several draw calls, so only a lower bound is checked.
    EXPECT_GE(starDraws[0], 1);
    EXPECT_GE(starDraws[1], 1);
}

TEST(MenuScreenWithoutLayout, StillStoresTheModeAndQuits)
{
    ScreenTestGame data;
    CMenuScreen menu(data.game);
    // Without a layout there is no play button and no hover texture, and the mode calls and the
    // update below have to cope with that.
    EXPECT_EQ(menu.buttonPlay, nullptr);
    EXPECT_EQ(menu.hoverTexture, nullptr);
    menu.setMode(0);
    EXPECT_EQ(menu.mode, 0);
    menu.cycleMode();
    EXPECT_EQ(menu.mode, 1);
    data.releaseKey(keyEscape);
    menu.update(0.01f);
    EXPECT_EQ(data.game->quit, 1);
}

}  // namespace
