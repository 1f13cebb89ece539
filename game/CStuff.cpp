/*
 * Extends CObject with a block or item kind and the level it belongs to. Model tables, bonus
 * templates and the bonus wall are static, so one set serves all levels and objects. Drawing goes
 * to the base class.
 */
#include "CStuff.h"

std::vector<CScene*> CStuff::blockModels;
// Static arrays start out with null entries, so an entry must be checked or filled before use.
CScene* CStuff::armouredModels[5] = {};
CScene* CStuff::blockShadowModels[CStuff::shadowModelCount] = {};
CScene* CStuff::bonusTemplates[CStuff::bonusTypeCount] = {};
CScene* CStuff::bonusShadowTemplates[CStuff::bonusTypeCount] = {};
CStuff* CStuff::bonusWall = nullptr;
CScene* CStuff::bonusWallShadow = nullptr;

// The kind goes to the base class as its type as well as into the object's own field, so both
// start equal. The level is stored as a plain pointer and not freed by the destructor.
CStuff::CStuff(CLevel* ownerLevel, int32_t kind, const Vector2D& tilePosition, const Vector3D& position,
               const Vector3D& size, const Vector3D& drawOffset, CScene* model, const std::string& name,
               int32_t flags)
    : CObject(kind, tilePosition, position, size, drawOffset, model, name, flags), kind(kind), ownerLevel(ownerLevel)
{
}

CStuff::~CStuff() = default;
void CStuff::draw(int32_t pass, int32_t skipTransparent) { CObject::draw(pass, skipTransparent); }
bool CStuff::update(float) { return true; }
void CStuff::reset() {}
void CStuff::hitBlock(bool) {}
void CStuff::spawnBonus(CLevel*) {}
void CStuff::buildTemplates() {}
void CStuff::loadBlockTables(int32_t) {}
void CStuff::spawnNextLevelItem(float) {}
void CStuff::raiseBonusWall() {}
void CStuff::linkMovingBlocks(CLevel*) {}
void CStuff::setUpBonusItem() {}
void CStuff::stepMovingBlock(float) {}
CStuff* CStuff::makeBonusItem(CLevel*, int32_t, const Vector3D&) { return nullptr; }
