/*
 * Sets up the pause screen at 1920 by 1080; update, show and close do just what the base class
 * does.
 */
#include "CPause.h"

#include "MainActivity.h"

CPause::CPause(MainActivity* a) : CGameScreen(a, "pause", nullptr, 1, 1920, 1080), activity(a) {}
CPause::~CPause() = default;
void CPause::returnToMenu() {}
void CPause::layout() {}
void CPause::update(float dt) { CGameScreen::update(dt); }
void CPause::draw3D() {}
void CPause::show() { CGameScreen::show(); }
void CPause::close() { CGameScreen::close(); }
void CPause::act(CScreenButton*) {}
