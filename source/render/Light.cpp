/*
 * Keeps a light's shader parameters in one float block and runs the shadow pass that draws its
 * depth map. Setters write into the block and raise the global flag that makes the renderer upload
 * the lights again; changes of position or projection also mark the shadow view or matrix stale.
 * beginShadowPass acts on those marks: it makes the map if needed, checks the countdown, rebuilds
 * view and matrix, and leaves the renderer set up for depth drawing. endShadowPass must follow
 * each successful begin, because the render target to return to is held in a single file-level
 * variable.
 */
#include "Light.h"

#include "CCamera.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "Frustum.h"

uint8_t shadowPassFlag = 0;

namespace {

// The target that was bound for post-processing when the last shadow pass began.
CRenderTarget* targetAfterShadowPass = nullptr;

}  // namespace

Light::Light(const Vector3D& colour) : Light(colour.x, colour.y, colour.z) {}

Light::Light(float red, float green, float blue)
{
    // Builds the projection and the frustum from the members' default values, so both exist before
    // the first shadow pass.
    setOrtho(halfWidth, halfHeight, nearPlane, farPlane);
    parameters[3] = 1.0f;  // positional
    parameters[4] = red;
    parameters[5] = green;
    parameters[6] = blue;
    parameters[8] = 1.0f;
    parameters[10] = 1.0f;
    parameters[16] = 1.0f;
    parameters[17] = 0.0005f;
    lightsChangedFlag = 1;
}

Light::~Light()
{
    if (owner)
        owner->removeLight(this);  // also releases the shadow map
    // A light without an owner can still have a map, since beginShadowPass creates it through the
    // global renderer.
    if (shadowMap && renderer)
        renderer->deleteRenderTarget(shadowMap);
    delete frustum;
    lightsChangedFlag = 1;
}

void Light::changed()
{
    lightsChangedFlag = 1;
}

// Writes three consecutive floats and leaves the fourth of the group alone, so setting a position
// at 0 keeps w in element 3.
void Light::setThree(int first, float a, float b, float c)
{
    parameters[first] = a;
    parameters[first + 1] = b;
    parameters[first + 2] = c;
    changed();
}

void Light::positionChanged()
{
    position.set(parameters[0], parameters[1], parameters[2]);
    // The next pass rebuilds the view from the new position. The zero countdown makes the map due
    // at once, even for a light that is otherwise redrawn on request only.
    firstUpdate = true;
    updateCountdown = 0.0f;
    changed();
}

void Light::setPosition(float x, float y, float z)
{
    setThree(0, x, y, z);
    positionChanged();
}

void Light::setPosition(const Vector3D& p)
{
    setPosition(p.x, p.y, p.z);
}

void Light::move(float dx, float dy, float dz)
{
    setThree(0, parameters[0] + dx, parameters[1] + dy, parameters[2] + dz);
    viewDirty = true;
    positionChanged();
}

void Light::move(const Vector3D& delta)
{
    move(delta.x, delta.y, delta.z);
}

Vector3D Light::getPosition() const
{
    return Vector3D(parameters[0], parameters[1], parameters[2]);
}

void Light::setPositional(bool positional)
{
    parameters[3] = positional ? 1.0f : 0.0f;
    // Element 10 repeats w, so the two must change together.
    parameters[10] = parameters[3];
    changed();
}

void Light::setColor(float r, float g, float b)
{
    setThree(4, r, g, b);
}

void Light::setColor(const Vector3D& colour)
{
    setColor(colour.x, colour.y, colour.z);
}

void Light::setIntensity(float intensity)
{
    parameters[8] = intensity;
    changed();
}

void Light::setScale(float scale)
{
    parameters[9] = scale;
    changed();
}

void Light::setAngle(float angle)
{
    parameters[23] = angle * 0.5f;
    changed();
}

void Light::setDirection(float x, float y, float z)
{
    Vector3D direction(x, y, z);
    direction.normalize();
    setThree(20, direction.x, direction.y, direction.z);
}

void Light::setShadowColor(float r, float g, float b)
{
    setThree(12, r, g, b);
}

void Light::setShadowIntensity(float intensity)
{
    parameters[16] = intensity;
    changed();
}

void Light::setShadowBias(float bias)
{
    parameters[17] = bias;
}

void Light::setShadowMapSize(int size, float interval)
{
    shadowMapSize = size;
    updateInterval = interval;
    // Zero means due now. After that pass the countdown takes the interval: 0 redraws at every
    // pass, a negative one waits for a forced pass.
    updateCountdown = 0.0f;
}

void Light::setShadowMapSize(int size)
{
    shadowMapSize = size;
}

void Light::makeFrustum()
{
    delete frustum;
    // The frustum is built from the projection, and so is the shadow matrix, so a new projection
    // makes both stale.
    frustum = new Frustum(&projection);
    shadowMatrixDirty = true;
}

void Light::setOrtho(float hw, float hh, float n, float f)
{
    halfWidth = hw;
    halfHeight = hh;
    nearPlane = n;
    farPlane = f;
    projection.setOrtho(-hw, hw, -hh, hh, n, f);
    makeFrustum();
    changed();
}

void Light::setPerspective(float fov, float n, float f)
{
    fieldOfView = fov;
    nearPlane = n;
    farPlane = f;
    // The aspect ratio is 1 because the shadow map is square.
    projection.setPerspective(fov, 1.0f, n, f);
    makeFrustum();
    changed();
}

void Light::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    changed();
}

bool Light::tickShadowUpdate(float dt)
{
    if (!shadowMap || updateCountdown < 0.0f)
        return false;
    updateCountdown -= dt;
    if (updateCountdown > 0.0f)
        return false;
    // Clamped because a negative countdown means on request only, and beginShadowPass compares
    // with exactly 0. From 0.25 with steps of 0.1 the third call reaches -0.05, stores 0 and
    // returns true; later calls stay true until a pass restarts the countdown.
    updateCountdown = 0.0f;
    return true;
}

void Light::releaseShadowMap()
{
    CStateRenderer* target = owner ? owner : renderer;
    if (shadowMap && target)
        target->deleteRenderTarget(shadowMap);
    shadowMap = nullptr;
    owner = nullptr;
}

// The view follows the renderer's camera when the camera moved far enough; true when the
// shadow matrix must be recomputed.
bool Light::updateShadowView()
{
    CCamera* camera = renderer->getCamera();
    if (!camera)
        return false;
    const Vector3D& cameraPosition = camera->getPosition();
    // The first view looks from the light's own position to the look-at point. Setting viewDirty
    // then lets the block below replace it with a view around the camera, unless followThreshold
    // is negative.
    if (firstUpdate) {
        firstUpdate = false;
        lastCameraPosition = cameraPosition;
        Matrix4::setLookAt(position, lookAtPoint, upVector, view);
        shadowMatrixDirty = true;
        viewDirty = true;
    }
    const bool moved = cameraPosition.x != lastCameraPosition.x || cameraPosition.y != lastCameraPosition.y ||
        cameraPosition.z != lastCameraPosition.z;
    if (moved || viewDirty) {
        lastCameraPosition.subtract(cameraPosition, cameraDelta);
        // The camera position is remembered only when the view follows, so small moves add up.
        // With a threshold of 25, a move of 3 gives 9 and is ignored; another 3 the same way gives
        // 36 and the view follows.
        if (followThreshold >= 0.0f && (cameraDelta.lengthSquared() > followThreshold || viewDirty)) {
            viewDirty = false;
            lastCameraPosition = cameraPosition;
            // The eye keeps the light's offset from its look-at point, carried over to the camera.
            // Position (32, 0, 68), look-at (32, 0, -32) and camera (10, 20, 30) give the eye (10,
            // 20, 130).
            shadowEye.set(position.x - lookAtPoint.x + cameraPosition.x, position.y - lookAtPoint.y + cameraPosition.y,
                          position.z - lookAtPoint.z + cameraPosition.z);
            cameraPosition.add(followOffset, shadowCentre);
            Matrix4::setLookAt(shadowEye, shadowCentre, upVector, view);
            shadowMatrixDirty = true;
        }
    }
    return shadowMatrixDirty;
}

bool Light::beginShadowPass(Light* light, bool force)
{
    if (!light || !renderer)
        return false;
    CStateRenderer* r = renderer;
    // A changed size is noticed here, by comparing it with the width of the existing map.
    if (light->shadowMap && light->shadowMap->width != light->shadowMapSize) {
        r->deleteRenderTarget(light->shadowMap);
        light->shadowMap = nullptr;
    }
    if (!light->shadowMap) {
        if (!light->isDirectional())
            return false;
        light->shadowMap = r->createShadowRenderTarget(light->shadowMapSize, light->shadowMapSize);
        if (!light->shadowMap)
            return false;
    }
    // A positive countdown is still running and a negative one waits for force.
    if (light->updateCountdown != 0.0f && !force)
        return false;

    // GL leaves the result undefined when a texture is sampled while it is being drawn into, so
    // these units are emptied before the map becomes the target.
    for (int unit = 8; unit <= 10; ++unit)
        r->bindTextureUnit(nullptr, unit, 0);
    targetAfterShadowPass = r->getPostProcessTarget();
    r->bindRenderTarget(light->shadowMap);
    r->setViewport(0, 0, light->shadowMapSize, light->shadowMapSize);
    r->clearDepthBuffer();
    r->useProgram(programDepth);

    light->updateShadowView();
    if (light->shadowMatrixDirty) {
        // World points meet the view first, then the projection, then the bias. The second product
        // writes over its own left operand, so Matrix4::multiply has to allow that.
        Matrix4::multiply(light->shadowMatrix, *Matrix4::shadowBias, light->projection);
        Matrix4::multiply(light->shadowMatrix, light->shadowMatrix, light->view);
        light->frustum->update(light->projection, light->view);
        light->shadowMatrixDirty = false;
        lightsChangedFlag = 1;
    }

    r->setProjectionMatrix(&light->projection);
    r->setViewMatrix(&light->view);
    r->setCullMode(light->shadowCullMode);
    // With colour writes off, the casters leave only depth in the map.
    r->setColorMask(0, 0, 0, 0);
    shadowPassFlag = 1;
    light->updateCountdown = light->updateInterval;
    return true;
}

// Clears the flag even without a renderer, so later drawing is not taken for shadow drawing. The
// program and matrices set by the pass are not reset here.
void Light::endShadowPass()
{
    shadowPassFlag = 0;
    if (!renderer)
        return;
    renderer->setColorMask(1, 1, 1, 1);
    renderer->setCullMode(0);
    renderer->bindRenderTarget(targetAfterShadowPass);
}
