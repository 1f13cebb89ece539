/*
 * Runs the base screen's update and show, and sets inputDelay back to 3 on every show.
 */
#include "CFinishScreen.h"

#include "MainActivity.h"

CFinishScreen::CFinishScreen(MainActivity* a) : CGameScreen(a, "finish", nullptr, 1, 1920, 1080), activity(a) {}
void CFinishScreen::update(float dt) { CGameScreen::update(dt); }
void CFinishScreen::show() { CGameScreen::show(); inputDelay = 3.0f; }
