/*
 * Sets up the loading screen at 1920 by 1080 and passes update and show to the base class.
 */
#include "CLoadingScreen.h"

#include "MainActivity.h"

CLoadingScreen::CLoadingScreen(MainActivity* a) : CGameScreen(a, "loading", nullptr, 1, 1920, 1080), activity(a) {}
void CLoadingScreen::update(float dt) { CGameScreen::update(dt); }
void CLoadingScreen::show() { CGameScreen::show(); }
