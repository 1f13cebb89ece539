#include "COpenGex.h"

#include "Log.h"

// Stand-in until the OpenGEX reader is built: no file becomes a scene.
CScene* COpenGex::loadScene(GameActivity* activity, const std::string& fileName)
{
    (void)activity;
    log(engineTag, "no OpenGEX reader for " + fileName);
    return nullptr;
}
