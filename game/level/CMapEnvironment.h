#pragma once

#include "Color.h"
#include "Vector3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CTiledMap;

// One "light" element of an environment file. Fields the element does not give keep their
// not-given value (999998, or -1 for the correction length).
struct CEnvLightDef
{
    static constexpr float notGiven = 999998.0f;
    static constexpr int32_t notGivenInt = 999998;

    std::string name;
    Vector3D position{notGiven, 0.0f, 0.0f};
    Vector3D lookAt{notGiven, 0.0f, 0.0f};
    Vector3D up{notGiven, 0.0f, 0.0f};
    float scale = notGiven;
    float intensity = notGiven;
    float angle = notGiven;  // degrees
    Color color{notGiven, 0.0f, 0.0f, 0.0f};
    Color shadowColor{notGiven, 0.0f, 0.0f, 0.0f};
    Vector3D correctionOffset{notGiven, 0.0f, 0.0f};
    float correctionLength = -1.0f;
    bool castShadow = false;
    float shadowIntensity = notGiven;
    float bias = notGiven;
    float shadowMapUpdate = notGiven;  // seconds between shadow-map renders
    int32_t culling = notGivenInt;     // 0 back faces, 1 front faces, 2 none
    int32_t shadowMapSize = notGivenInt;
    int32_t regionWidth = notGivenInt, regionHeight = notGivenInt;
    int32_t far = notGivenInt;
    int32_t near = notGivenInt;
};

// The record of a level's environment file (ambient colour, lights with their shadows, fog),
// named by a map property of type "file". The file is XML: any root, children "ambiente",
// "light" and "fog". Values of 999998 mark fields the file does not give; the ambient colour
// marks it in its alpha.
class CMapEnvironment
{
public:
    static constexpr float notGiven = 999998.0f;

    explicit CMapEnvironment(const std::string& path);

    // Reads the file at the path and, when its root has a child element, applies it to the map.
    // A file that does not open or parse leaves the map as it is.
    void load(CTiledMap* map);
    // Sets the map's ambient colour and fog and appends one light per description.
    void apply(CTiledMap* map);
    // Captures the map's ambient colour, fog and lights and writes them to the path.
    void save(CTiledMap* map);

    Color ambientColor{0.0f, 0.0f, 0.0f, notGiven};
    std::string path;
    std::vector<CEnvLightDef> lights;
    bool fogEnabled = false;
    Color fogColor{notGiven, 0.0f, 0.0f, 0.0f};
    float fogStart = notGiven;
    float fogEnd = notGiven;
};
