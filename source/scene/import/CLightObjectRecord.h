#pragma once

#include "Color.h"

#include <cstdint>
#include <string>

// A LightObject as the OpenGEX importer reads it. The light build uses colour, intensity and
// scale; the rest is kept as read.
class CLightObjectRecord
{
public:
    CLightObjectRecord() = default;
    ~CLightObjectRecord() { delete colour; }
    CLightObjectRecord(const CLightObjectRecord&) = delete;
    CLightObjectRecord& operator=(const CLightObjectRecord&) = delete;

    std::string name;
    int32_t lightType = 1;  // 0 "point", 1 "infinite"
    bool inverseCurve = true;
    bool inverseSquareCurve = false;
    bool linearCurve = false;
    bool shadowOff = false;  // "shadow = false" in the property list
    float scale = 0.0f;
    float intensity = 1.0f;
    Color* colour = nullptr;  // the Color "light", or null
    float attenuationEnd = 0.0f;
};
