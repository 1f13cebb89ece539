#pragma once

#include <string>

// A named animation of a skinned scene with its own clock.
class CAnimationClip
{
public:
    std::string name;
    float duration = 0.0f;  // seconds
    float time = 0.0f;      // seconds, 0 to duration
    bool reverse = false;   // the clip runs backwards
};
