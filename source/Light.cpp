/*
 * Fills and edits the parameter block that the renderer uploads, and ties a light to the renderer
 * that owns it. The setters raise lightsChangedFlag with each new value.
 */
#include "Light.h"

#include "CStateRenderer.h"
#include "Vector3D.h"

uint8_t shadowPassFlag = 0;

Light::Light(float red, float green, float blue)
{
    parameters[3] = 1.0f;  // positional
    parameters[4] = red;
    parameters[5] = green;
    parameters[6] = blue;
    parameters[8] = 1.0f;  // intensity
    parameters[10] = 1.0f; // copy of w
    parameters[16] = 1.0f; // shadow intensity
    parameters[17] = 0.0005f;  // depth bias
    lightsChangedFlag = 1;
}

Light::~Light()
{
    if (owner)
        owner->removeLight(this);  // also releases the shadow map
    // releaseShadowMap nulls the pointer, so a map already deleted through it is not deleted
    // twice.
    if (shadowMap && renderer)
        renderer->deleteRenderTarget(shadowMap);
    lightsChangedFlag = 1;
}

void Light::setIntensity(float intensity)
{
    parameters[8] = intensity;
    lightsChangedFlag = 1;
}

void Light::setPosition(const Vector3D& position)
{
    parameters[0] = position.x;
    parameters[1] = position.y;
    parameters[2] = position.z;
    lightsChangedFlag = 1;
}

void Light::setScale(float scale)
{
    parameters[9] = scale;
    lightsChangedFlag = 1;
}

void Light::releaseShadowMap()
{
    // A light without an owner falls back to the global renderer.
    CStateRenderer* target = owner ? owner : renderer;
    if (shadowMap && target)
        target->deleteRenderTarget(shadowMap);
    shadowMap = nullptr;
    owner = nullptr;
}
