/*
 * Draws a 3D text over the screen and waits for a released key, button or pointer. It then closes
 * the HUD, which also records the game's end, opens the menu, clears the gameOver flag and closes
 * itself.
 */
#include "CGameOver.h"

#include "CHud.h"
#include "CMenuScreen.h"
#include "CScene.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "TouchCollection.h"

CGameOver::CGameOver(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "gameover.xml", nullptr, 0, 1920, 1080), activity(activity)
{
    gameOverText = CScene::load("objects/textGameOver", false);
    if (gameOverText)
        gameOverText->setPosition(-18.0f, 9.0f, 1.0f);
}

CGameOver::~CGameOver()
{
    if (gameOverText)
        gameOverText->release();
}

void CGameOver::update(float dt)
{
    CGameScreen::update(dt);
    // Input counts only while fadingIn is set, so a release after close has begun cannot run the
    // exit twice, provided close clears that flag.
    if (!activity || !fadingIn)
        return;
    GamePadState* input = activity->combinedInput;
    bool go = activity->isPaused();
    for (int code : {keyEscape, padButton8, padButton0, keySpace, keyReturn})
        go = go || (input && input->wasReleased(code));
    go = go || activity->pointerReleased();
    if (!go)
        return;
    if (activity->hud)
        activity->hud->close();
    if (activity->menuScreen)
        activity->menuScreen->show();
    activity->gameOver = false;
    close();
}

void CGameOver::draw3D()
{
    CGameScreen::draw3D();
    if (gameOverText)
        gameOverText->draw();
}
