/*
 * Hands scene light requests straight to addSceneLight; menu input yields no controller, and the
 * point test finds no object.
 */
#include "MainActivity.h"

#include "SceneLights.h"

void MainActivity::update(float) {}

CControllerState* MainActivity::readMenuInput(GamePadState*, float*, float)
{
    return nullptr;
}

SceneLight* MainActivity::allocSceneLight(const Vector3D& position)
{
    return addSceneLight(position);
}

bool MainActivity::isPointOverLiveObject(const Vector3D&) const
{
    return false;
}

void MainActivity::resetHud() {}
