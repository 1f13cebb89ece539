/*
 * Sets up the settings screen at 1920 by 1080, with show and update done by the base class. Its
 * option and star listeners are hooks around the drawing of layout objects.
 */
#include "CSettingsScreen.h"

#include "MainActivity.h"

int32_t CSettingsScreen::OptionRow::indexOf(const CLayoutObj*) const { return 0; }
// Gives null for any activity, so the result must be checked before use; the star listener's
// version does the same.
CLayoutObj* CSettingsScreen::OptionListener::createObject(GameActivity*) { return nullptr; }
void CSettingsScreen::OptionListener::onBeforeDraw(CLayoutObj*, const Color&) {}
void CSettingsScreen::OptionListener::onAfterDraw(CLayoutObj*, const Color&) {}
CLayoutObj* CSettingsScreen::StarListener::createObject(GameActivity*) { return nullptr; }
void CSettingsScreen::StarListener::onAfterDraw(CLayoutObj*, const Color&) {}
CSettingsScreen::CSettingsScreen(MainActivity* a) : CGameScreen(a, "settings", nullptr, 1, 1920, 1080), activity(a) {}
// The star listener belongs to this screen; the activity is borrowed and left alone.
CSettingsScreen::~CSettingsScreen() { delete starListener; }
void CSettingsScreen::show() { CGameScreen::show(); }
void CSettingsScreen::update(float dt) { CGameScreen::update(dt); }
void CSettingsScreen::loadValues() {}
void CSettingsScreen::refreshImages() {}
void CSettingsScreen::clearHighlights() {}
void CSettingsScreen::selectSoundSlider() {}
void CSettingsScreen::selectMusicSlider() {}
void CSettingsScreen::selectButton(CLayoutObj*) {}
void CSettingsScreen::selectRow(Row) {}
void CSettingsScreen::moveRight() {}
void CSettingsScreen::moveLeft() {}
void CSettingsScreen::activate() {}
float CSettingsScreen::volumeAt(float) const { return 0.0f; }
float CSettingsScreen::knobAt(float) const { return 0.0f; }
// Answers rowCount for any panel, null included, because the argument is not looked at. Callers
// should compare with rowCount before using the result as a row.
int CSettingsScreen::rowOfPanel(const CLayoutObj*) const { return rowCount; }
void CSettingsScreen::closeToMenu() {}
void CSettingsScreen::playSelectSound() {}
void CSettingsScreen::setKnob(CLayoutObj*, float) {}
