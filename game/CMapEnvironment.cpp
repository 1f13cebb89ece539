#include "CMapEnvironment.h"

#include "CTiledMap.h"
#include "Log.h"

CMapEnvironment::CMapEnvironment(const std::string& path) : path(path) {}

void CMapEnvironment::load(CTiledMap*)
{
    log(engineTag, "environment file " + path + " is not read: the map has no lights, no fog and its own ambient colour");
    fogEnabled = false;
    fogColor.r = fogStart = fogEnd = notGiven;
    ambientColor.a = notGiven;
}
