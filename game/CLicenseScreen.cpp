/*
 * Keeps the activity and the resource manager as borrowed pointers, while its two buttons belong
 * to the screen and are freed with it.
 */
#include "CLicenseScreen.h"

#include "CQuadRect.h"

const char* const CLicenseScreen::privacyPageAddress = "";
CLicenseScreen::CLicenseScreen(GameActivity* a) : activity(a) {}
CLicenseScreen::~CLicenseScreen() { delete pageButton; delete continueButton; }
void CLicenseScreen::draw() {}
void CLicenseScreen::update(float) {}
void CLicenseScreen::close() {}
void CLicenseScreen::build(CResourceManager* r) { resources = r; }
