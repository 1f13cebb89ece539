/*
 * Holds the per-particle part of a particle layer: fading, depth comparison, the place to draw at
 * and ownership of the animation copy and the light.
 */
#include "CParticle3D.h"

#include "CSpriteAnimation.h"
#include "Light.h"

#include <cstdint>

CParticle3D::~CParticle3D()
{
    CSpriteAnimation::destroy(animation);
    delete light;  // its destructor takes it out of the renderer's list
}

int CParticle3D::compareDepth(const CParticle3D& other) const
{
    // With y at 1.5 here and 2 in the other particle the result is 500.
    const float difference = other.position.y * 1000.0f - position.y * 1000.0f;
    // Far-off particles saturate rather than overflow the integer.
    if (!(difference > -2147483520.0f))
        return difference != difference ? 0 : INT32_MIN;
    if (difference > 2147483520.0f)
        return INT32_MAX;
    return static_cast<int>(difference);
}

void CParticle3D::update(float dt)
{
    if (fadingIn) {
        color.addAlpha(dt * fadeInRate);
        if (color.a == 1.0f)
            fadingIn = false;
    } else {
        color.addAlpha(-dt * fadeOutRate);
    }
}

void CParticle3D::setAnimation(CSpriteAnimation* copy)
{
    // Setting the same copy again must not destroy it.
    if (animation != copy)
        CSpriteAnimation::destroy(animation);
    animation = copy;
}

Vector3D CParticle3D::drawnPosition() const
{
    Vector3D at(position);
    if (anchor)
        at += *anchor;
    return at;
}
