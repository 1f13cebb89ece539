#pragma once

#include "CScene.h"

#include <string>

class GameActivity;

// The FBX importer: a scene read from one FBX file.
class CAssimp : public CScene
{
public:
    ~CAssimp() override = default;

    // The scene of the file, or null (with a log line) when it cannot be read.
    static CScene* loadScene(GameActivity* activity, const std::string& fileName, bool isStatic, float scale);
};
