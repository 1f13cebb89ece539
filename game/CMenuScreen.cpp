/*
 * Puts a menu with three modes on the base game screen, which does the layout, drawing and
 * updating. A listener runs drawStars after its layout object is drawn.
 */
#include "CMenuScreen.h"

#include "MainActivity.h"

// The listener frees itself along with its layout object, so it must come from new and must not be
// used afterwards.
void CMenuScreen::DrawListener::onObjectDestroyed(CLayoutObj*) { delete this; }
void CMenuScreen::DrawListener::onAfterDraw(CLayoutObj*, const Color& colour) { drawStars(activity, colour); }
void CMenuScreen::DrawListener::drawStars(MainActivity*, const Color&) {}

CMenuScreen::CMenuScreen(MainActivity* a) : CGameScreen(a, "menuscreen.xml", nullptr, 1, 1920, 1080), activity(a) {}
CMenuScreen::~CMenuScreen() = default;
// Values outside 0 to 2 are ignored and the old mode stays.
void CMenuScreen::setMode(int32_t m) { if (m >= 0 && m <= 2) mode = m; }
// Wraps around: 0, 1, 2, then 0 again.
void CMenuScreen::cycleMode() { setMode((mode + 1) % 3); }
void CMenuScreen::openSettings() {}
void CMenuScreen::updateScoreText() {}
void CMenuScreen::layout() { CGameScreen::layout(); }
void CMenuScreen::draw() { CGameScreen::draw(); }
void CMenuScreen::update(float dt) { CGameScreen::update(dt); }
void CMenuScreen::show() { CGameScreen::show(); }
void CMenuScreen::close() { CGameScreen::close(); }
void CMenuScreen::act(CScreenButton*) {}
