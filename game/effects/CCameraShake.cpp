/*
 * Shakes a camera by adding a small, fading rotation on top of its normal placement. A start
 * raises the strength and draws new random swings; the per-frame update lowers the strength, steps
 * both swings and applies them scaled by it.
 */
#include "CCameraShake.h"

#include "CCamera.h"
#include "GameActivity.h"
#include "MathH.h"

namespace {

// One step of a triangle wave between -amplitude and +amplitude: an overshoot is clamped to
// the bound and turns the direction in the same step.
void swingStep(float& phase, bool& rising, const Vector2D& swing, float dt)
{
    const float amplitude = swing.x;
    if (rising) {
        phase += dt * swing.y;
        if (phase >= amplitude) {
            phase = amplitude;
            rising = false;
        }
    } else {
        phase -= dt * swing.y;
        if (phase <= -amplitude) {
            phase = -amplitude;
            rising = true;
        }
    }
}

float randomPhase(float amplitude)
{
    // The phase is drawn in thousandths; an amplitude under 0.001 truncates to a range of 0 and
    // gives phase 0 without a random number.
    const int range = static_cast<int>(amplitude * 1000.0f);
    return range > 0 ? static_cast<float>(GameActivity::randomInt(0, range)) / 1000.0f : 0.0f;
}

}  // namespace

CCameraShake::CCameraShake(CCamera* camera) : camera(camera), swingX(0.0f, 0.0f), swingY(0.0f, 0.0f) {}

void CCameraShake::start()
{
    maxStrength = 1.0f;
    // From 0 a start gives 0.3, which is not above the limit in update, so it takes further starts
    // soon after to move the camera; 0.9 becomes 1.0, not 1.2.
    strength = MathH::clamp(strength + 0.3f, 0.1f, 1.0f);
    const float ax = static_cast<float>(GameActivity::randomInt(10, 30)) / 1000.0f;
    const float rx = static_cast<float>(GameActivity::randomInt(5, 20));
    swingX = Vector2D(ax, rx);
    const float ay = static_cast<float>(GameActivity::randomInt(10, 30)) / 1000.0f;
    const float ry = static_cast<float>(GameActivity::randomInt(5, 20));
    swingY = Vector2D(ay, ry);
    phaseX = randomPhase(swingX.x);
    phaseY = randomPhase(swingY.x);
    risingX = risingY = true;
}

void CCameraShake::update(float dt, const Vector3D& eye, const Vector3D& target, const Vector3D& up)
{
    strength = MathH::clampAround(strength, -0.3f, dt);
    if (strength <= 0.3f || !camera)
        return;
    // The camera is placed afresh before the tilt, so that one frame's rotation does not add to
    // the last one's.
    camera->lookAt(eye, target, up);
    swingStep(phaseX, risingX, swingX, dt);
    swingStep(phaseY, risingY, swingY, dt);
    const float k = strength / maxStrength;
    camera->rotate(k * phaseX, k * phaseY, 0.0f);
}
