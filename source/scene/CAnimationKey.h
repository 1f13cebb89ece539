#pragma once

#include "Quaternion.h"
#include "Vector3D.h"

// One key of a bone track. Only time is searched; the three per-component times are kept as the
// file gave them.
class CAnimationKey
{
public:
    float time = 0.0f;  // seconds
    Vector3D position;
    float positionTime = 0.0f;
    Vector3D scale;
    float scaleTime = 0.0f;
    Quaternion rotation;  // x, y, z, w
    float rotationTime = 0.0f;
};
