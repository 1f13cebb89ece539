/*
 * Puts an environment record into its not-given state, without lights or fog.
 */
#include "CMapEnvironment.h"

#include "CTiledMap.h"

CMapEnvironment::CMapEnvironment(const std::string& path) : path(path) {}

void CMapEnvironment::load(CTiledMap*)
{
    lights.clear();
    fogEnabled = false;
    // One channel marks a whole colour as not given: red for the fog, alpha for the ambient light.
    fogColor.r = fogStart = fogEnd = notGiven;
    ambientColor.a = notGiven;
}

void CMapEnvironment::apply(CTiledMap*) {}

void CMapEnvironment::save(CTiledMap*) {}
