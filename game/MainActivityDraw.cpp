/*
 * Gives the drawing hooks empty bodies, so calling them changes no state.
 */
#include "MainActivity.h"

void MainActivity::draw(bool) {}

void MainActivity::createRenderTarget() {}

void MainActivity::rebuildPostProcessor() {}

void MainActivity::blockHitEffects(const Vector3D&, bool, CObject*) {}

void MainActivity::updateBackgroundRects() {}
