#pragma once

class Vector3D;

// The fog handed to setFog. The renderer uses only the colour, start and end: the shaders fade
// linearly from start to end distance towards the colour. The density forms keep a mode and a
// density for a caller that reads them; they fog nothing (start and end are both 0).
class CFog
{
public:
    static constexpr int linearMode = 0x2601;   // GL_LINEAR
    static constexpr int exponentialMode = -1;  // not offered by this renderer
    static constexpr int exponentialSquaredMode = -1;

    CFog(float red, float green, float blue, float start, float end);
    CFog(const Vector3D& colour, float start, float end);
    explicit CFog(float density, bool squared = false);
    ~CFog();
    CFog(const CFog&) = delete;
    CFog& operator=(const CFog&) = delete;

    int mode = linearMode;
    float* color;  // four floats, alpha 1; owned
    float start = 0.0f;
    float end = 0.0f;
    float density = 1.0f;
};
