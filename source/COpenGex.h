#pragma once

#include "CScene.h"

#include <string>

class GameActivity;

// The OpenGEX importer: a scene read from one OpenGEX text file.
class COpenGex : public CScene
{
public:
    ~COpenGex() override = default;

    // The scene of the file, or null (with a log line) when it cannot be read.
    static CScene* loadScene(GameActivity* activity, const std::string& fileName);
};
