/*
 * Steps and draws a level tile whose drawing and transform carry on to an optional child. Its
 * geometry, model handling and collision come from CObject; enemies consult its side mask when
 * they bounce off it.
 */
#include "CAction.h"

#include "BoundingBox.h"
#include "CScene.h"

std::vector<CObject*> CAction::childRegistry;

CAction::CAction(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                 const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, flags)
{
    // CEnemy::collideWithLevel skips entries of the level's action list that have this set.
    nonBlocking = true;
    // The pivot rotation turns the action about its own centre.
    if (model && model->bounds)
        pivot.set((model->bounds->min.x + model->bounds->max.x) * 0.5f,
                  (model->bounds->min.y + model->bounds->max.y) * 0.5f,
                  (model->bounds->min.z + model->bounds->max.z) * 0.5f);
    if (child)
        childRegistry.push_back(child);
}

CAction::~CAction() = default;

void CAction::draw(int32_t pass, int32_t skipTransparent)
{
    CObject::draw(pass, skipTransparent);
    if (child)
        child->draw(pass, skipTransparent);
}

void CAction::updateTransform()
{
    CObject::updateTransform();
    if (child)
        child->updateTransform();
}

bool CAction::update(float dt)
{
    if (modelIsAnimated(model))
        model->update(dt);
    // The centre is derived afresh from the corner: position x 4 and width 2 give centre x 5.
    centre = size;
    centre *= 0.5f;
    centre += position;
    return true;
}

void CAction::clearRegistry()
{
    childRegistry.clear();
}
