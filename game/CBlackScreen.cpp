/*
 * Sets up a 1920 by 1080 game screen whose draw issues no drawing.
 */
#include "CBlackScreen.h"

#include "MainActivity.h"

CBlackScreen::CBlackScreen(MainActivity* a) : CGameScreen(a, "nix", nullptr, 1, 1920, 1080) {}
void CBlackScreen::draw() {}
