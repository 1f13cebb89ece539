/*
 * Holds the level number, score and ball count on top of a game screen. Drawing, updating, showing
 * and closing are handed to the base class.
 */
#include "CHud.h"

#include "MainActivity.h"

CHud::CHud(MainActivity* a) : CGameScreen(a, "hud.xml", nullptr, 0, 1920, 1080), activity(a) {}
void CHud::setLevel(int32_t n) { level = n; }
// Adds to the running score, where setLevel and setBalls replace their values: 100 followed by 50
// gives 150. A negative amount lowers the score, with no floor at zero.
void CHud::addScore(int32_t points) { score += points; }
void CHud::setBalls(int32_t n) { balls = n; }
void CHud::addBall() {}
void CHud::showNextStage() {}
void CHud::show10k() {}
void CHud::show25k() {}
void CHud::showBonusTime() {}
void CHud::showSpeedUp() {}
void CHud::showSpeedDown() {}
void CHud::showWelcome() {}
void CHud::showTitle() {}
void CHud::clearMessages() {}
void CHud::fadeOutMessages() {}
void CHud::draw() { CGameScreen::draw(); }
void CHud::update(float dt) { CGameScreen::update(dt); }
void CHud::draw3D() {}
void CHud::show() { CGameScreen::show(); }
void CHud::close() { CGameScreen::close(); }
bool CHud::messagesBlocked() const { return false; }
void CHud::startMessage(Message, MessageTimer, float) {}
void CHud::animateMessage(float&, CObject*, float, float) {}
void CHud::updateLabel(CLayoutObj*, int32_t, Vector3D&) {}
