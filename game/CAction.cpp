/*
 * Builds level objects on CObject that are marked as non-blocking. Drawing and transforms go
 * straight to the base class, and update answers true whatever the time step. One registry of
 * object pointers is shared by the whole class.
 */
#include "CAction.h"

std::vector<CObject*> CAction::childRegistry;

CAction::CAction(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                 const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, flags)
{
    nonBlocking = true;
}

CAction::~CAction() = default;
void CAction::draw(int32_t pass, int32_t skipTransparent) { CObject::draw(pass, skipTransparent); }
void CAction::updateTransform() { CObject::updateTransform(); }
bool CAction::update(float) { return true; }
// Drops the pointers alone; the objects they point to are not deleted here.
void CAction::clearRegistry() { childRegistry.clear(); }
