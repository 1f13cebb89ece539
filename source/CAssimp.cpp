#include "CAssimp.h"

#include "Log.h"

// Stand-in until the FBX reader is built: no file becomes a scene.
CScene* CAssimp::loadScene(GameActivity* activity, const std::string& fileName, bool isStatic, float scale)
{
    (void)activity;
    (void)isStatic;
    (void)scale;
    log(engineTag, "no FBX reader for " + fileName);
    return nullptr;
}
