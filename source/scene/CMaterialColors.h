#pragma once

class Color;

// A material's colours as four separate RGBA arrays (diffuse, diffuse again, emissive,
// specular) and its shininess, for renderers that take colours per material.
class CMaterialColors
{
public:
    CMaterialColors(const Color& first, const Color& second, const Color& third, const Color& fourth, float shininess);
    ~CMaterialColors();
    CMaterialColors(const CMaterialColors&) = delete;
    CMaterialColors& operator=(const CMaterialColors&) = delete;

    float* colour0;  // four floats each, owned
    float* colour1;
    float* colour2;
    float* colour3;
    float shininess;
};
