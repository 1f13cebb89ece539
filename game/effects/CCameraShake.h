#pragma once

#include "Vector2D.h"
#include "Vector3D.h"

class CCamera;

// Makes the game camera tremble after impacts: every start strengthens the shake, the update
// lets it fade by one unit per second and, while it is above 0.3, re-places the camera and
// tilts it by two triangle-wave swings.
class CCameraShake
{
public:
    explicit CCameraShake(CCamera* camera);

    void start();
    void update(float dt, const Vector3D& eye, const Vector3D& target, const Vector3D& up);

    CCamera* camera;  // not owned
    Vector2D swingX;  // (amplitude, rate) about the camera's x angle
    Vector2D swingY;  // (amplitude, rate) about the camera's y angle
    float phaseX = 0.0f, phaseY = 0.0f;
    bool risingX = false, risingY = false;
    float maxStrength = 1.0f;
    float strength = 0.0f;
};
