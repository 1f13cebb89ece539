/*
 * Animates a two-layer aura whose height, kept in size->z, also serves as its state. Placing it
 * sets the height to 0 and closes it; the update then moves the height toward 2 when open or 0
 * when closed, and the drawing turns it into a separate stretch for each layer. At height 0
 * neither spinning nor drawing takes place.
 */
#include "CExitAura.h"

#include "CLevel.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "MathH.h"
#include "Matrix4.h"

#include <algorithm>

namespace {

float moveToward(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

CExitAura::CExitAura(GameActivity* owner)
    : owner(owner), position(new Vector3D()), size(new Vector3D(1.0f, 1.0f, 0.0f)), burstPosition(new Vector3D())
{
    outerModel = CScene::load("objects/exitAura2", false);
    innerModel = CScene::load("objects/exitAura1", false);
}

CExitAura::~CExitAura()
{
    if (outerModel)
        outerModel->release();
    if (innerModel)
        innerModel->release();
    delete position;
    delete size;
    delete burstPosition;
}

void CExitAura::place(const Vector3D& p)
{
    *position = p;
    // The aura stands one tile scale further along x and one back along z from the given point.
    position->x += CLevel::tileScale.x;
    position->z -= CLevel::tileScale.z;
    *size = Vector3D(1.0f, 1.0f, 0.0f);
    open = false;
    outerAngle = innerAngle = 0.0f;
    speed = 2.0f;
}

void CExitAura::burst()
{
    open = false;
    // At 4 units per second the height of 14 takes 3.5 seconds to sink. Since draw clamps the
    // layers to full height, the outer one starts to shrink below 2 and the inner one below 1. The
    // speed stays at 4 until the next place.
    size->z = 14.0f;
    speed = 4.0f;
    *burstPosition = *position;
    burstPosition->z -= CLevel::tileScale.z;
}

void CExitAura::update(float dt)
{
    if (size->z != 0.0f) {
        outerAngle -= 100.0f * dt;
        if (outerAngle <= 0.0f)
            outerAngle += 360.0f;
        else if (outerAngle >= 360.0f)
            outerAngle -= 360.0f;
        innerAngle += 50.0f * dt;
    }
    size->z = moveToward(size->z, open ? 2.0f : 0.0f, dt * speed);
}

bool CExitAura::isRisen() const
{
    // The exact comparison works because moveToward stops on the target itself and not near it.
    return size->z == 2.0f;
}

void CExitAura::draw()
{
    if (size->z == 0.0f)
        return;
    // The layers overlap, so they are drawn without writing depth; the mask must be turned on
    // again for what is drawn next.
    if (renderer)
        renderer->setDepthMask(false);
    struct Layer
    {
        CScene* model;
        float angle;
        float height;
    };
    const Layer layers[] = {{outerModel, outerAngle, std::clamp(size->z * 0.5f, 0.0f, 1.0f)},
                            {innerModel, innerAngle, std::clamp(size->z, 0.0f, 1.0f)}};
    for (const Layer& layer : layers) {
        if (!layer.model)
            continue;
        Matrix4 m;
        m.translate(*position);
        m.rotate(layer.angle, 0.0f, 0.0f, 1.0f);
        m.scale(size->x, size->y, layer.height);
        layer.model->draw(&m);
    }
    if (renderer)
        renderer->setDepthMask(true);
}
