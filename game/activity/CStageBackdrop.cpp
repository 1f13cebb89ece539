#include "CStageBackdrop.h"

#include "CCamera.h"
#include "CLevel.h"
#include "CRenderTarget.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "Light.h"
#include "MainActivity.h"

#include <algorithm>
#include <cmath>

namespace {

// The clip position of (x, y, z) under m (column-major).
void clipOf(const Matrix4& m, float x, float y, float z, float out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m.m[row] * x + m.m[4 + row] * y + m.m[8 + row] * z + m.m[12 + row];
}

}  // namespace

CStageBackdrop::~CStageBackdrop()
{
    release();
}

void CStageBackdrop::release()
{
    if (target && renderer)
        renderer->deleteRenderTarget(target);
    target = nullptr;
    valid = false;
    copyRefused = false;
    sceneTarget = nullptr;
}

bool CStageBackdrop::sameView(const Matrix4& viewProjection, int pixelsWide, int pixelsHigh) const
{
    // The places of points around the field, in the target's pixels, under both views: a view
    // that moves none of them by a pixel shows the still picture as it was drawn.
    const float halfWidth = 0.5f * static_cast<float>(pixelsWide), halfHeight = 0.5f * static_cast<float>(pixelsHigh);
    for (float x : {-60.0f, -20.0f, 20.0f, 60.0f})
        for (float y : {-60.0f, -20.0f, 20.0f, 60.0f})
            for (float z : {-6.0f, 0.0f, 6.0f}) {
                float a[4], b[4];
                clipOf(drawnViewProjection, x, y, z, a);
                clipOf(viewProjection, x, y, z, b);
                if (a[3] <= 0.01f || b[3] <= 0.01f)
                    continue;  // behind the eye: it shows in neither
                const float dx = (a[0] / a[3] - b[0] / b[3]) * halfWidth;
                const float dy = (a[1] / a[3] - b[1] / b[3]) * halfHeight;
                if (std::fabs(dx) > 1.0f || std::fabs(dy) > 1.0f)
                    return false;
            }
    return true;
}

void CStageBackdrop::draw(MainActivity& game, CStateRenderer* r)
{
    r->bindRenderTarget(target);
    r->setViewport(0, 0, target->width, target->height);
    r->setColorMask(1, 1, 1, 1);
    r->clearScreen();
    r->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    r->setCullMode(0);
    r->clearDepthBuffer();
    r->setCamera(game.camera);
    r->setViewport(0, 0, target->width, target->height);
    r->setDepthTest(true);
    r->setDepthMask(true);
    // As the scene pass lights the level: the shadow light made positional.
    Light* light = game.currentLevel->shadowLight;
    if (light)
        light->setPositional(true);
    game.currentLevel->drawStatic();
    if (light)
        light->setPositional(false);
    ++redraws;
}

bool CStageBackdrop::restore(MainActivity& game, CRenderTarget* scene)
{
    CStateRenderer* r = renderer;
    if (!enabled || !r || !scene || scene->isMultisampled() || !game.currentLevel ||
        !game.currentLevel->hasWorldSet() || !game.camera) {
        release();
        return false;
    }
    // Multisampling asked of a plain scene target (where multisampled drawing costs too much to
    // do every frame): the still picture, drawn once, is drawn multisampled, and its resolve is
    // what each frame starts from.
    const int wantedSamples = ::multisampling > 1 && !scene->isMultisampled() ? ::multisampling : 0;
    if (scene != sceneTarget || scene->width != width || scene->height != height || wantedSamples != samples) {
        release();
        sceneTarget = scene;
        width = scene->width;
        height = scene->height;
        samples = wantedSamples;
    }
    if (copyRefused)
        return false;
    if (!target) {
        // Made as the scene target is, so that its colour and depth copy across unchanged.
        target = r->createRenderTarget(width, height, 1, true, samples, true);
        if (!target) {
            copyRefused = true;
            return false;
        }
    }
    Matrix4 viewProjection;
    Matrix4::multiply(viewProjection, *game.camera->getProjectionMatrix(), *game.camera->getViewMatrix());
    if (!valid || level != game.currentLevel || !sameView(viewProjection, width, height)) {
        draw(game, r);
        valid = true;
        level = game.currentLevel;
        drawnViewProjection.copyFrom(viewProjection);
    }
    r->bindRenderTarget(scene);
    if (!r->copyRenderTarget(target, scene, true)) {
        copyRefused = true;
        valid = false;
        return false;
    }
    return true;
}
