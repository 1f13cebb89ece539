#pragma once

#include <cstdint>

class CStateRenderer;
class CRenderTarget;
class Vector3D;

// A light source of the 3D scenes, kept in a renderer's light list. Its parameters are packed
// into a block of 24 floats that the renderer uploads to every lighting program:
// (position, w), (colour, 0), (intensity, scale, w, 0), (shadow colour, 0),
// (shadow intensity, depth bias, 0, 0), (direction, half cone angle).
// w is 1 for a positional light and 0 for a directional one.
class Light
{
public:
    static constexpr int parameterCount = 24;

    Light(float red, float green, float blue);
    ~Light();  // leaves its owner's list and deletes its shadow map
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    float red() const { return parameters[4]; }
    float green() const { return parameters[5]; }
    float blue() const { return parameters[6]; }
    float getIntensity() const { return parameters[8]; }
    void setIntensity(float intensity);
    void setPosition(const Vector3D& position);  // keeps w
    void setScale(float scale);
    bool isDirectional() const { return parameters[3] == 0.0f; }
    const float* parameterBlock() const { return parameters; }

    CStateRenderer* getOwner() const { return owner; }
    void setOwner(CStateRenderer* renderer) { owner = renderer; }
    CRenderTarget* getShadowMap() const { return shadowMap; }
    void releaseShadowMap();  // deletes the shadow map through the owner and forgets the owner

    bool enabled = true;

private:
    CStateRenderer* owner = nullptr;
    CRenderTarget* shadowMap = nullptr;
    float parameters[parameterCount] = {};
};

// Set while a shadow depth pass runs; scene drawing then binds the depth programs and only the
// first texture.
extern uint8_t shadowPassFlag;
