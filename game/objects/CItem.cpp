/*
 * Turns all items in step: advancePhase moves one shared angle, and each item's updateTransform
 * copies it into its own rotation before the matrices are rebuilt.
 */
#include "CItem.h"

#include "MathH.h"

#include <cmath>

float CItem::phase = 0.0f;

CItem::CItem(int32_t column, const Vector2D& tilePosition, int32_t type, const Vector3D& position, const Vector3D& size,
             const Vector3D& drawOffset, CScene* model, const std::string& name)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, 0), column(column)
{}

CItem::~CItem() = default;

void CItem::updateTransform()
{
    rotation.z = MathH::toDegrees(phase);
    CObject::updateTransform();
}

void CItem::advancePhase(float dt)
{
    const float fullTurn = 2.0f * static_cast<float>(M_PI);
    phase += 2.0f * dt;
    // One subtraction suffices while dt stays below about 3.14, half a turn's radians.
    if (phase > fullTurn)
        phase -= fullTurn;
}
