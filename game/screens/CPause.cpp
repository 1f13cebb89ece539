/*
 * Interrupts a game with three choices and cleans up when the player leaves it for good. show
 * fills in the mode and time and focuses the continue button; once the screen is fully shown,
 * update maps pad or pointer input to a button and hands it to act. Continuing just closes the
 * screen, while returnToMenu frees objects of the current game held by the player and the level,
 * so that the next game does not start with them.
 */
#include "CPause.h"

#include "CBall.h"
#include "CBullet.h"
#include "CControllerState.h"
#include "CHud.h"
#include "CLayoutObj.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CParticle3D.h"
#include "CPlayer.h"
#include "CScene.h"
#include "CScreenButton.h"
#include "CStuff.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "TouchCollection.h"

#include <algorithm>

CPause::CPause(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "pause", nullptr, 1, 1920, 1080), activity(activity)
{
    if (!root)
        return;
    pauseText = CScene::load("objects/textPause", false);
    if (pauseText)
        pauseText->setPosition(-18.0f, 9.0f, 1.0f);
    titleNode = root->findChild("title");
    gameModeLabel = root->findChild("textGameMode");
    gameTimeLabel = root->findChild("textGameTime");
    hoverNode = root->findChild("buttonHover");
    CTexture* highlight = nullptr;
    // The hover node gives its image to the buttons as their pad highlight, and is itself moved
    // over the button under the mouse.
    if (hoverNode) {
        hoverNode->visible = true;
        highlight = hoverNode->image;
    }
    buttonContinue = new CScreenButton(root->findChild("buttonContinue"), highlight, nullptr, 0);
    buttonMenu = new CScreenButton(root->findChild("buttonMenu"), highlight, nullptr, 0);
    buttonSaveQuit = new CScreenButton(root->findChild("buttonSaveQuit"), highlight, nullptr, 0);
    CScreenButton* previous = nullptr;
    addGuiObjectBelow(buttonContinue, previous, nullptr);
    addGuiObjectBelow(buttonMenu, previous, nullptr);
    addGuiObjectBelow(buttonSaveQuit, previous, nullptr);
}

CPause::~CPause()
{
    delete buttonContinue;
    delete buttonMenu;
    delete buttonSaveQuit;
    if (pauseText)
        pauseText->release();
}

void CPause::layout()
{
    if (titleNode)
        titleNode->setScroll(visibleDesignRegion.x, visibleDesignRegion.y);
}

void CPause::show()
{
    CGameScreen::show();
    if (hoverNode)
        hoverNode->visible = false;
    // A pad uses the highlight drawn by the gui, a mouse the hover node, so at most one of the two
    // shows.
    gui.highlightOff = !gamepadInUse;
    if (activity)
        activity->showMousePointer(true);
    if (buttonContinue)
        gui.setFocus(buttonContinue);
    if (gameModeLabel) {
        static const char* const modeNames[] = {"KIDS", "NORMAL ", "HARD "};
        // Without a menu screen the mode is -1 and the label stays at its bare prefix.
        const int32_t mode = activity && activity->menuScreen ? activity->menuScreen->mode : -1;
        std::string text = "Gamemode: ";
        if (mode >= 0 && mode <= 2)
            text += modeNames[mode];
        gameModeLabel->setText(text, 1.0f);
    }
    if (gameTimeLabel && activity)
        gameTimeLabel->setText("Gametime: " + activity->formatGameTime(), 1.0f);
}

void CPause::close()
{
    CGameScreen::close();
    if (activity)
        activity->showMousePointer(false);
}

void CPause::act(CScreenButton* button)
{
    if (!button || !activity)
        return;
    if (button == buttonContinue)
        close();
    else if (button == buttonMenu)
        returnToMenu();
    else if (button == buttonSaveQuit)
        activity->saveAndQuit();
}

void CPause::update(float dt)
{
    CGameScreen::update(dt);
    // Presses are ignored until the fade-in is complete.
    if (!shown || !activity)
        return;
    if (gamepadInUse) {
        if (hoverNode)
            hoverNode->visible = false;
        gui.highlightOff = false;
        if (gui.followMenuInput(activity->readMenuInput(activity->combinedInput, navigation, dt)))
            act(gui.focused);
    } else {
        gui.highlightOff = true;
        const Vector2D* p = activity->pointerState ? activity->pointerState->getPosition(0) : nullptr;
        const bool click = activity->pointerReleased();
        if (hoverNode)
            hoverNode->visible = false;
        // At most one button reacts: the loop leaves at the first one under the pointer.
        for (CScreenButton* button : {buttonContinue, buttonMenu, buttonSaveQuit}) {
            if (!p || !button || !button->layoutNode || !button->layoutNode->contains(*p))
                continue;
            if (hoverNode) {
                hoverNode->visible = true;
                hoverNode->setPosition(*button->layoutNode->position);
            }
            if (click)
                act(button);
            break;
        }
    }
    GamePadState* input = activity->combinedInput;
    const bool back =
        input && (input->wasReleased(keyEscape) || input->wasReleased(padButton1) || input->wasReleased(padButton8));
    // After a button has closed the screen in this same frame, active or fadingIn is false, so
    // close does not run twice.
    if ((activity->isPaused() || back) && active && fadingIn)
        close();
}

void CPause::draw3D()
{
    CGameScreen::draw3D();
    if (pauseText)
        pauseText->draw();
}

void CPause::returnToMenu()
{
    if (!activity)
        return;
    if (activity->hud)
        activity->hud->close();
    close();
    if (activity->menuScreen)
        activity->menuScreen->show();
    // Each pointer in both lists is deleted, so a ball must be in just one of them; clearing
    // afterwards leaves the player no dangling pointers.
    if (CPlayer* player = activity->player) {
        for (CBall* ball : player->balls)
            delete ball;
        for (CBall* ball : player->lostBalls)
            delete ball;
        player->balls.clear();
        player->lostBalls.clear();
        for (CBullet* bullet : player->bullets) {
            // The particle is not deleted with the bullet, so it is made invisible first, while
            // the bullet still leads to it.
            if (bullet && bullet->particle)
                bullet->particle->color.a = 0.0f;  // its effect retires the particle
            delete bullet;
        }
        player->bullets.clear();
    }
    CLevel* level = activity->currentLevel;
    if (level && !level->blockLists.empty() && level->blockLists[0]) {
        std::vector<CObject*>& blocks = *level->blockLists[0];
        std::vector<CObject*>& deletions = level->pendingDeletions;
        // erase returns the element after the removed one, so the iterator is advanced by hand
        // only when nothing was erased: with A, item, B the erase at the item already points to B.
        for (auto it = blocks.begin(); it != blocks.end();) {
            // A null entry or an object of another type casts to null and stays in the list.
            CStuff* stuff = dynamic_cast<CStuff*>(*it);
            if (stuff && (stuff->objectClass == CStuff::classBonusItem || stuff->objectClass == CStuff::classDebris)) {
                // Out of the level's queue too, which would otherwise compare or delete it later.
                deletions.erase(std::remove(deletions.begin(), deletions.end(), stuff), deletions.end());
                delete stuff;
                it = blocks.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Bonus items and debris released in the last step wait to join the level: they belong to
    // the game left, not to the next one on this level.
    if (level) {
        for (CObject* object : level->pendingAdditions)
            delete object;
        level->pendingAdditions.clear();
    }
    // The saved game goes with the ended one, so it cannot be restored later.
    activity->deleteRecord("gamestate");
}
