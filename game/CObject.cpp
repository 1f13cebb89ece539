/*
 * Holds what level objects have in common: place, size, model, type, flags and health. Derived
 * classes pass their constructor arguments here and call back into its draw and updateTransform.
 * The object owns its matrices but only borrows its model.
 */
#include "CObject.h"

#include "CScene.h"
#include "MainActivity.h"
#include "Matrix4.h"

// The cast is not checked at run time, so handler must really point at a MainActivity.
MainActivity* CObject::game() { return static_cast<MainActivity*>(handler); }

CObject::CObject(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                 const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : tilePosition(tilePosition), position(position), drawOffset(drawOffset), size(size), model(model),
      type(type), flags(flags), name(name)
{
    // Without this-> the name would mean the constructor's argument, and the pointer would outlast
    // what it refers to.
    boxOrigin = &this->position;
}

CObject::~CObject()
{
    // The model is not freed with the matrices, so whoever supplied it must see to its release.
    for (Matrix4* m : meshMatrices)
        delete m;
    delete workMatrix;
}

// Returns the health left, which may go below zero: 1 hit by 3 gives -2.
int32_t CObject::hit(int32_t n)
{
    health -= n;
    return health;
}

void CObject::draw(int32_t, int32_t) {}
void CObject::updateTransform() {}
void CObject::drawSolidColor() {}
bool CObject::update(float) { return true; }
// Swaps the pointer only; the previous model is not released.
void CObject::setModel(CScene* newModel) { model = newModel; }
int32_t CObject::sweptCollide(CObject*) { return 0; }
int32_t CObject::collisionSide(CObject*) { return 0; }
int32_t CObject::playerCollide(const Vector3D&, const Vector3D&) { return 0; }
bool CObject::ballOverlaps(const Vector3D&) { return false; }
int32_t CObject::ballCollisionSide(Vector3D&) { return 0; }
bool CObject::secondAxisIsY() const { return true; }
int32_t CObject::collideBoxes(const Vector3D&, const Vector3D&, const Vector3D&, bool) { return 0; }
void CObject::rebuildMatrices() {}
void CObject::makeMatrices(CScene*) {}

CScene* loadObjectModel(const std::string&) { return noModel; }
CObject* loadObjectModelChecked(const std::string&) { return nullptr; }
