#pragma once

#include "Vector2D.h"
#include "Vector3D.h"

class CPlayer;

// One ball in play, owned by the player's ball list. Field coordinates: x up the field, y across.
class CBall
{
public:
    static constexpr float radius = 0.4f;  // every collision test treats the ball as this circle

    CBall(CPlayer* owner, const Vector2D& direction) : owner(owner), direction(direction) {}

    CPlayer* owner = nullptr;
    bool stuck = false;            // glued to the paddle: moves with it, takes no substeps
    Vector3D position;             // centre, z stays 0
    Vector3D drawPosition;         // position with y negated
    float stuckYPosOffset = 0.0f;  // while glued: position y - the paddle's base position y
    Vector2D direction;            // unit vector of travel
    float trailTimer = 0.0f;       // seconds to the next trail particle
};
