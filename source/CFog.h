#pragma once

// Linear fog between a start and an end distance, in a colour; handed to setFog. The renderer
// uses only the colour, start and end.
class CFog
{
public:
    static constexpr int linearMode = 0x2601;  // GL_LINEAR

    CFog(float red, float green, float blue, float start, float end);
    ~CFog();
    CFog(const CFog&) = delete;
    CFog& operator=(const CFog&) = delete;

    int mode = linearMode;
    float* color;  // four floats, alpha 1; owned
    float start = 0.0f;
    float end = 0.0f;
    float density = 1.0f;
};
