/*
 * Sets up the gameover.xml screen at 1920 by 1080 and leaves updating to the base class.
 */
#include "CGameOver.h"

#include "MainActivity.h"

CGameOver::CGameOver(MainActivity* a) : CGameScreen(a, "gameover.xml", nullptr, 0, 1920, 1080), activity(a) {}
void CGameOver::update(float dt) { CGameScreen::update(dt); }
void CGameOver::draw3D() {}
