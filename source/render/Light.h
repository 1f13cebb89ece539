#pragma once

#include "Matrix4.h"
#include "Vector3D.h"

#include <cstdint>
#include <string>

class CStateRenderer;
class CRenderTarget;
class Frustum;

// A light source of the 3D scenes, kept in a renderer's light list. Its parameters are packed
// into a block of 24 floats (96 bytes) that the renderer uploads to every lighting program:
//   0-3   position, w          (w 1 positional, 0 directional)
//   4-7   colour, 0
//   8-11  intensity, scale, w, 0
//   12-15 shadow colour, 0
//   16-19 shadow intensity, depth bias, 0, 0
//   20-23 direction (normalised), half cone angle
// Every setter raises lightsChangedFlag unless its comment says otherwise, so the next
// useProgram uploads the lights again.
//
// A directional light draws a shadow map from its own view between beginShadowPass and
// endShadowPass; the renderer hands the map and the shadow matrix (bias * projection * view,
// world to shadow-map texture coordinates) to the lighting programs.
class Light
{
public:
    static constexpr int parameterCount = 24;

    explicit Light(const Vector3D& colour);
    Light(float red, float green, float blue);
    ~Light();  // leaves its owner's list and deletes its shadow map
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // --- parameters ---
    void setPosition(float x, float y, float z);  // also: the view is rebuilt, the map redrawn
    void setPosition(const Vector3D& position);
    void move(float dx, float dy, float dz);
    void move(const Vector3D& delta);
    Vector3D getPosition() const;
    void setPositional(bool positional);
    bool isDirectional() const { return parameters[3] == 0.0f; }
    void setColor(float red, float green, float blue);
    void setColor(const Vector3D& colour);
    float red() const { return parameters[4]; }
    float green() const { return parameters[5]; }
    float blue() const { return parameters[6]; }
    void setIntensity(float intensity);
    float getIntensity() const { return parameters[8]; }
    void setScale(float scale);
    void setAngle(float angle);  // the full cone angle; the block keeps half of it
    void setDirection(float x, float y, float z);
    void setShadowColor(float red, float green, float blue);
    void setShadowIntensity(float intensity);
    void setShadowBias(float bias);  // no lights-changed flag
    // Size and redraw interval of the shadow map (no lights-changed flag); the map is drawn at
    // the next pass, one of another size is made anew.
    void setShadowMapSize(int size, float updateInterval);
    void setShadowMapSize(int size);  // the size alone
    int getShadowMapSize() const { return shadowMapSize; }
    void setOrtho(float halfWidth, float halfHeight, float near, float far);
    void setPerspective(float fieldOfView, float near, float far);
    float getHalfWidth() const { return halfWidth; }  // of the orthographic shadow view
    float getHalfHeight() const { return halfHeight; }
    float getNear() const { return nearPlane; }
    float getFar() const { return farPlane; }
    float getFieldOfView() const { return fieldOfView; }  // as given to setPerspective; 0 before
    float getScale() const { return parameters[9]; }
    float getShadowIntensity() const { return parameters[16]; }
    float getShadowBias() const { return parameters[17]; }
    float getHalfConeAngle() const { return parameters[23]; }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool on);  // the lights-changed flag only on a change
    bool isEnabled() const { return enabled; }
    void setName(const std::string& text) { name = text; }
    const std::string& getName() const { return name; }
    const float* parameterBlock() const { return parameters; }

    // --- shadow map ---
    // Counts the countdown down; true when the map is due (the countdown then is 0). False
    // without a map or while the countdown is negative.
    bool tickShadowUpdate(float dt);
    // Binds the light's shadow map and its view for drawing the shadow casters; false when
    // there is nothing to draw now (a positional light, no map could be made, not due and not
    // forced). Needs the global renderer.
    static bool beginShadowPass(Light* light, bool force);
    static void endShadowPass();  // back to the post-processing target, colour on, back faces culled

    const Matrix4& getProjection() const { return projection; }
    const Matrix4& getViewMatrix() const { return view; }
    const Matrix4& getShadowMatrix() const { return shadowMatrix; }
    const Frustum* getFrustum() const { return frustum; }
    CRenderTarget* getShadowMap() const { return shadowMap; }

    CStateRenderer* getOwner() const { return owner; }
    void setOwner(CStateRenderer* renderer) { owner = renderer; }
    void releaseShadowMap();  // deletes the shadow map through the renderer and forgets the owner

    // Shadow view parameters, read at the next shadow pass. The look-at point and up vector
    // shape the view when it is rebuilt: at the first pass and after each change of position.
    int shadowCullMode = 2;                     // cull mode while drawing the map (2: none)
    float updateCountdown = -1.0f;              // seconds until the next redraw; negative: on request only
    float updateInterval = 0.0f;                // the countdown after each pass
    float followThreshold = -1.0f;              // squared camera move before the view follows; negative: never
    Vector3D followOffset{50.0f, 50.0f, 0.0f};  // camera position + offset = shadow centre
    Vector3D lookAtPoint{32.0f, 0.0f, -32.0f};
    Vector3D upVector{0.0f, 0.0f, 1.0f};

private:
    void changed();
    void setThree(int first, float a, float b, float c);  // three floats of the block, then changed
    void positionChanged();
    void makeFrustum();
    bool updateShadowView();

    CStateRenderer* owner = nullptr;
    Frustum* frustum = nullptr;
    float halfWidth = 50.0f, halfHeight = 50.0f;
    float nearPlane = 100.0f, farPlane = 2000.0f;
    int shadowMapSize = 1024;
    CRenderTarget* shadowMap = nullptr;
    bool viewDirty = false;
    Vector3D cameraDelta;
    Vector3D shadowEye, shadowCentre;
    Vector3D position;
    Vector3D lastCameraPosition;
    Matrix4 projection;
    Matrix4 shadowMatrix;
    bool shadowMatrixDirty = true;
    Matrix4 view;
    bool firstUpdate = true;
    float parameters[parameterCount] = {};
    float fieldOfView = 0.0f;
    bool enabled = true;
    std::string name;
};

// Set between beginShadowPass and endShadowPass; scene drawing then binds the depth programs and
// only the first texture.
extern uint8_t shadowPassFlag;
