#pragma once

#include "Color.h"

#include <string>

class CTiledMap;

// The record of a level's environment file (ambient colour, lights with their shadows, fog),
// named by a map property of type "file". Values of 999998 mark fields the file does not give.
class CMapEnvironment
{
public:
    static constexpr float notGiven = 999998.0f;

    explicit CMapEnvironment(const std::string& path);

    // Reads the file at the path and applies it to the map. The file's contents are not read on
    // this build: the map keeps its own ambient colour, no fog and no lights.
    void load(CTiledMap* map);

    Color ambientColor{0.0f, 0.0f, 0.0f, notGiven};
    std::string path;
    bool fogEnabled = false;
    Color fogColor{notGiven, 0.0f, 0.0f, 0.0f};
    float fogStart = notGiven;
    float fogEnd = notGiven;
};
