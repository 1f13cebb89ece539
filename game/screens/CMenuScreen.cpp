/*
 * Runs the main menu on top of the layout in menuscreen.xml. The constructor looks up the nodes
 * and wraps three of them as buttons; update then turns pad or pointer input into a focused button
 * and passes it to act, which starts a game, opens the settings or steps the difficulty. The star
 * background is drawn through a listener hung on a layout node, from textures the activity holds
 * and the settings screen also draws. onClosed unloads those textures when the stage behind the
 * menu does not need them.
 */
#include "CMenuScreen.h"

#include "CHud.h"
#include "CLayoutObj.h"
#include "CLevel.h"
#include "CResourceManager.h"
#include "CScreenButton.h"
#include "CSpriteBatch.h"
#include "CSettingsScreen.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "Log.h"
#include "MainActivity.h"
#include "SoundBank.h"
#include "TouchCollection.h"

void CMenuScreen::DrawListener::onObjectDestroyed(CLayoutObj*)
{
    delete this;  // the listener dies with the node it is attached to
}

void CMenuScreen::DrawListener::onAfterDraw(CLayoutObj*, const Color& colour)
{
    drawStars(activity, colour);
}

void CMenuScreen::DrawListener::drawStars(MainActivity* activity, const Color& colour)
{
    if (!spriteBatch || !activity)
        return;
    // Whatever is already batched goes out before the scissor test starts, or it would be clipped
    // too; the second flush draws the stars while the test is still on.
    spriteBatch->flush();
    if (renderer)
        renderer->setScissorTest(true);
    spriteBatch->addBlendMode(1);
    for (int layer = 0; layer < 2; ++layer)
        for (int tile = 0; tile < 3; ++tile)
            if (activity->starLayerTextures[layer])
                spriteBatch->addImage(activity->starLayerTextures[layer], activity->starTiles[layer][tile], colour);
    spriteBatch->flush();
    if (renderer)
        renderer->setScissorTest(false);
    spriteBatch->addStateReset();
}

CMenuScreen::CMenuScreen(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "menuscreen.xml", nullptr, 1, 1920, 1080), activity(activity)
{
    // Without a layout the buttons and labels stay null, which is why the other methods test them.
    if (!root)
        return;
    if (root->firstChild)
        root->firstChild->setListener(new DrawListener(activity));
    bottomNode = root->findChild("bottom");
    hints.find(root);
    lastScoreLabel = root->findChild("lastScore");
    highScoreLabel = root->findChild("highScore");
    CResourceManager* resources = activity ? activity->resourceManager : nullptr;
    if (resources) {
        hoverTexture = resources->acquireTexture("gfx/buttonHover");
        modeImages[0] = resources->acquireTexture("gfx/buttonKids");
        modeImages[1] = resources->acquireTexture("gfx/buttonNormal");
        modeImages[2] = resources->acquireTexture("gfx/buttonHard");
    }
    buttonPlay = new CScreenButton(root->findChild("buttonPlay"), hoverTexture, nullptr, 0);
    buttonSettings = new CScreenButton(root->findChild("buttonSettings"), hoverTexture, nullptr, 0);
    buttonMode = new CScreenButton(root->findChild("buttonMode"), hoverTexture, nullptr, 0);
    CScreenButton* previous = nullptr;
    addGuiObjectBelow(buttonPlay, previous, nullptr);
    addGuiObjectBelow(buttonSettings, previous, nullptr);
    addGuiObjectBelow(buttonMode, previous, nullptr);
    updateScoreText();
}

CMenuScreen::~CMenuScreen()
{
    delete buttonPlay;
    delete buttonSettings;
    delete buttonMode;
}

void CMenuScreen::setMode(int32_t m)
{
    // The check also keeps modeImages[m] in bounds.
    if (m < 0 || m > 2)
        return;
    mode = m;
    if (buttonMode && buttonMode->layoutNode)
        buttonMode->layoutNode->setImage(modeImages[m]);
}

void CMenuScreen::cycleMode()
{
    setMode(mode == 2 ? 0 : mode + 1);
}

void CMenuScreen::openSettings()
{
    close();
    if (activity->settingsScreen) {
        activity->settingsScreen->bringToFront();
        activity->settingsScreen->show();
    }
}

void CMenuScreen::updateScoreText()
{
    if (!activity)
        return;
    struct Line
    {
        CLayoutObj* label;
        const char* prefix;
        int32_t score, stage;
    };
    // A score of 1200 reached on stage 3 reads "HIGH: 1200 (Stage 3)"; a stage below 1 leaves the
    // bracket out.
    const Line lines[] = {{lastScoreLabel, "LAST: ", activity->lastScore, activity->lastLevel},
                          {highScoreLabel, "HIGH: ", activity->highScore, activity->highLevel}};
    for (const Line& line : lines) {
        if (!line.label)
            continue;
        std::string text = line.prefix + std::to_string(line.score);
        if (line.stage >= 1)
            text += " (Stage " + std::to_string(line.stage) + ")";
        line.label->setText(text, 1.0f);
    }
}

void CMenuScreen::layout()
{
    CGameScreen::layout();
    if (bottomNode)
        bottomNode->setScroll(visibleDesignRegion.x, -visibleDesignRegion.y);
}

void CMenuScreen::draw()
{
    CGameScreen::draw();
    // The log tells when the start-up has reached the menu, for whoever watches the program start.
    if (!drawnOnce) {
        drawnOnce = true;
        log("Game", "the menu is up");
    }
}

void CMenuScreen::show()
{
    CGameScreen::show();
    // The music is left running when it already plays, so coming back from the settings does not
    // restart it.
    if (!isSoundPlaying(1))
        playSound(1);
    if (activity)
        activity->showMousePointer(true);
}

void CMenuScreen::close()
{
    CGameScreen::close();
    if (activity)
        activity->showMousePointer(false);
}

void CMenuScreen::onClosed()
{
    // The star layers show behind the menu and behind a stage without a world set: once the menu
    // has faded out over a stage with one, they go. The sprite batch loads them again by name
    // when the menu or such a stage draws them.
    const CLevel* stage = activity ? activity->currentLevel : nullptr;
    // Any condition that fails keeps the stars loaded: no stage, a stage without a world set, or
    // no active HUD.
    if (!stage || !stage->hasWorldSet() || !activity->hud || !activity->hud->active)
        return;
    // A texture that cannot be loaded again is kept, since unloading it would lose the stars for
    // good.
    for (CTexture* stars : activity->starLayerTextures)
        if (stars && stars->canReload())
            stars->unload();
}

// Uses activity without a test, as update, its caller, returns early when there is none.
void CMenuScreen::act(CScreenButton* button)
{
    if (!button)
        return;
    if (button == buttonPlay) {
        activity->startNewGame();
        close();
    } else if (button == buttonSettings) {
        openSettings();
    } else if (button == buttonMode) {
        cycleMode();
    }
}

void CMenuScreen::update(float dt)
{
    CGameScreen::update(dt);
    if (!activity)
        return;
    hints.update(activity);
    // While the settings are open the menu takes no input: without this, a click or Escape there
    // would also act on the menu behind.
    if (activity->settingsScreen && activity->settingsScreen->active)
        return;
    gui.highlightOff = false;
    if (gamepadInUse) {
        if (gui.followMenuInput(activity->readMenuInput(activity->combinedInput, navigation, dt)))
            act(gui.focused);
    } else if (activity->pointerState) {
        const Vector2D* p = activity->pointerState->getPosition(0);
        const bool click = activity->pointerReleased();
        CScreenButton* hit = nullptr;
        // The first button under the pointer wins, so one click triggers at most one action.
        for (CScreenButton* button : {buttonPlay, buttonSettings, buttonMode})
            if (p && button && button->layoutNode && button->layoutNode->contains(*p)) {
                hit = button;
                break;
            }
        if (hit) {
            gui.setFocus(hit);
            if (click)
                act(hit);
        } else {
            // Just the highlight goes; the focus stays on the last button, so a pad continues from
            // there.
            gui.highlightOff = true;
        }
    }
    GamePadState* input = activity->combinedInput;
    // Back reacts to the release of the key, so holding it down does not trigger it.
    const bool back = input && (input->wasReleased(keyEscape) || input->wasReleased(padButton8));
    if (activity->isPaused() || back) {
        activity->saveHighscores();
        activity->requestQuit();
    }
}
