#pragma once

#include "Color.h"
#include "Vector3D.h"

class CSpriteAnimation;
class CTexture;
class Light;

// One particle of a particle layer's pool. Its colour's alpha is its life: it leaves the layer's
// live list once that reaches 0. Pool particles are reused as they are: what an emitter does not
// set keeps the value of the particle's last use.
class CParticle3D
{
public:
    CParticle3D() = default;
    virtual ~CParticle3D();  // with its animation copy and its light
    CParticle3D(const CParticle3D&) = delete;
    CParticle3D& operator=(const CParticle3D&) = delete;

    // (other.position.y - position.y) x 1000, truncated toward zero.
    virtual int compareDepth(const CParticle3D& other) const;

    // Fades in (until alpha is exactly 1) or out, by dt x the rate, alpha kept within 0 ... 1.
    void update(float dt);

    void setAnimation(CSpriteAnimation* copy);  // the owned copy; the previous one is destroyed
    // The drawn place: the anchor (when it follows one) plus the position.
    Vector3D drawnPosition() const;

    bool inUse = false;
    Vector3D position;
    const Vector3D* anchor = nullptr;  // not owned
    Vector3D velocity;
    float speed = 0.0f;
    float fadeOutRate = 1.0f, fadeInRate = 2.0f;  // alpha per second
    bool started = false;
    Vector3D spin;      // degrees per second
    Vector3D rotation;  // degrees
    bool fadingIn = false;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    CTexture* texture = nullptr;
    CSpriteAnimation* animation = nullptr;  // owned copy
    const float* directionCos = nullptr;    // the emitter's direction, not owned
    const float* directionSin = nullptr;
    Vector3D scale{1.0f, 1.0f, 1.0f};
    Vector3D scaleSpeed;
    Light* light = nullptr;  // owned
};
