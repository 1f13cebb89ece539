/*
 * Runs a box's fade cycle through opacity alone: below 1, update counts it down by seconds to -3
 * and then restores 1.
 */
#include "CPlatform.h"

#include "CScene.h"
#include "Color.h"

std::vector<CObject*> CPlatform::spawnList;

CPlatform::CPlatform(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                     const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, flags)
{}

CPlatform::~CPlatform() = default;

bool CPlatform::update(float dt)
{
    if (opacity >= 1.0f)
        return true;
    opacity -= dt;
    if (opacity <= -3.0f)
        opacity = 1.0f;  // back after 3 s away
    return true;
}

void CPlatform::draw(int32_t pass, int32_t skipTransparent)
{
    // Opacity is negative during the time away, so this return also keeps such values from
    // becoming the model's alpha.
    if (!isRealModel(model) || opacity <= 0.0f)
        return;
    model->setColor(Color(0.0f, 0.0f, 0.0f, opacity));
    CObject::draw(pass, skipTransparent);
}
