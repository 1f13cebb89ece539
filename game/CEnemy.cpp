/*
 * Gives enemies their starting state on top of CObject and passes drawing and transforms to that
 * class. The level they play in is one pointer shared by all enemies, set through setLevel and
 * read through currentLevel.
 */
#include "CEnemy.h"

#include "CAction.h"

namespace {
// Null until setLevel is called; the level is borrowed and never deleted here.
CLevel* enemyLevel = nullptr;
}

// The last argument is unnamed and the base class gets 0 in its place, so a caller's flags have no
// effect.
CEnemy::CEnemy(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
               const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, 0), homePosition(position),
      givenSize(size), baseSize(size)
{
    // CObject::hit subtracts from this without a floor: two hits of 2 leave 2.
    health = 6;
}

CEnemy::~CEnemy()
{
    delete strikeOrigin;
    // From here on the box refers to a member that outlives this destructor body, not to anything
    // freed in it.
    boxOrigin = &position;
    delete action;
}

bool CEnemy::isActive() { return true; }
void CEnemy::draw(int32_t pass, int32_t skipTransparent) { CObject::draw(pass, skipTransparent); }
void CEnemy::updateTransform() { CObject::updateTransform(); }
bool CEnemy::update(float) { return true; }
void CEnemy::setLevel(CLevel* level) { enemyLevel = level; }
CLevel* CEnemy::currentLevel() { return enemyLevel; }
void CEnemy::die() {}
int32_t CEnemy::collideWithLevel() { return 0; }
int32_t CEnemy::bounceOff(CObject*) { return 0; }
bool CEnemy::probeEdge() { return true; }
void CEnemy::playMove(float) {}
void CEnemy::playShot(float) {}
void CEnemy::playIdle(float) {}
void CEnemy::playDie(float) {}
void CEnemy::playHit(float) {}
void CEnemy::shoot() {}
void CEnemy::reactToHit() {}
void CEnemy::pickDirection() {}
void CEnemy::resetMotion() {}
void CEnemy::readSizeFile() {}
void CEnemy::strikeStep(float) {}
void CEnemy::turnAway(int32_t, Vector3D&) {}

CScene* loadEnemyModel(int32_t) { return noModel; }
