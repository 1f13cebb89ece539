/*
 * Fills the design canvas with one black image tinted by the fade colour; the constructor acquires
 * the texture, and draw takes the screen's batch or else spriteBatch, drawing nothing when both
 * are null.
 */
#include "CBlackScreen.h"

#include "CResourceManager.h"
#include "CSpriteBatch.h"
#include "MainActivity.h"

CBlackScreen::CBlackScreen(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "nix", nullptr, 1, 1920, 1080),
      blackRect(0.0f, 0.0f, designWidth, designHeight)
{
    if (activity && activity->resourceManager)
        blackTexture = activity->resourceManager->acquireTexture("gfx/black");
}

void CBlackScreen::draw()
{
    CSpriteBatch* target = batch ? batch : spriteBatch;
    if (!target)
        return;
    target->addStateReset();
    if (blackTexture)
        target->addImageRect(blackTexture, blackRect, fadeColour);
    target->flush();
}
