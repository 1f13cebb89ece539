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

float CStageBackdrop::sheetStep()
{
    return CLevel::flowSpeed / 20.0f;
}

void CStageBackdrop::release()
{
    if (target && renderer)
        renderer->deleteRenderTarget(target);
    if (sheetTarget && renderer)
        renderer->deleteRenderTarget(sheetTarget);
    target = nullptr;
    sheetTarget = nullptr;
    valid = false;
    sheetValid = false;
    sheetIn = false;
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

// Binds a kept picture for drawing, with the scene pass's state.
static void bindForDrawing(MainActivity& game, CStateRenderer* r, CRenderTarget* target)
{
    r->bindRenderTarget(target);
    r->setViewport(0, 0, target->width, target->height);
    r->setColorMask(1, 1, 1, 1);
    r->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    r->setCullMode(0);
    r->setCamera(game.camera);
    r->setViewport(0, 0, target->width, target->height);
    r->setDepthTest(true);
    r->setDepthMask(true);
}

// A part of the level, lit as the scene pass lights it: the shadow light made positional.
static void drawLit(MainActivity& game, void (CLevel::*drawPart)())
{
    Light* light = game.currentLevel->shadowLight;
    if (light)
        light->setPositional(true);
    (game.currentLevel->*drawPart)();
    if (light)
        light->setPositional(false);
}

void CStageBackdrop::draw(MainActivity& game, CStateRenderer* r)
{
    bindForDrawing(game, r, target);
    r->clearScreen();
    r->clearDepthBuffer();
    drawLit(game, &CLevel::drawStatic);
    ++redraws;
}

bool CStageBackdrop::sheetDue() const
{
    if (!sheetValid)
        return true;
    // The flow is set back every flowWrap units: the way flowed is the shorter one around.
    float flowed = std::fabs(CLevel::flowClock - sheetFlow);
    flowed = std::min(flowed, CLevel::flowWrap - flowed);
    return flowed >= sheetStep();
}

void CStageBackdrop::drawSheet(MainActivity& game, CStateRenderer* r)
{
    bindForDrawing(game, r, sheetTarget);
    drawLit(game, &CLevel::drawFlowingSheet);
    sheetFlow = CLevel::flowClock;
    sheetValid = true;
    ++sheetRedraws;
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
        sheetValid = false;
        level = game.currentLevel;
        drawnViewProjection.copyFrom(viewProjection);
    }
    // The sheet over a copy of the still picture, when it has flowed far enough since.
    CRenderTarget* copied = target;
    sheetIn = false;
    if (game.currentLevel->sceneryMotion) {
        if (!sheetTarget)
            sheetTarget = r->createRenderTarget(width, height, 1, true, 0, true);
        if (sheetTarget && sheetDue()) {
            sheetValid = r->copyRenderTarget(target, sheetTarget, true);
            if (sheetValid)
                drawSheet(game, r);
        }
        if (sheetTarget && sheetValid) {
            copied = sheetTarget;
            sheetIn = true;
        }
    }
    r->bindRenderTarget(scene);
    if (!r->copyRenderTarget(copied, scene, true)) {
        copyRefused = true;
        valid = false;
        sheetIn = false;
        return false;
    }
    return true;
}
