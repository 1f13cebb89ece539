/*
 * Builds a level from a tiled map and works out the playing field from the map's size. The
 * activity, the field bounds and the model tables are static, so all levels share them and the
 * level built last decides the bounds.
 */
#include "CLevel.h"

#include "CTiledMap.h"
#include "MainActivity.h"

// Object classes come with the level objects (CObject, CStuff, CAction, CItem, CEnemy,
// CPlatform); until their headers exist the lists stay empty and the operations that walk them
// do nothing.

MainActivity* CLevel::activity = nullptr;
Vector3D CLevel::fieldMinimum;
Vector3D CLevel::fieldMaximum;
// Size of one tile in world units: a tile is twice as high as it is wide.
const Vector3D CLevel::tileScale{1.0f, 2.0f, 1.0f};
float CLevel::moverClock = 0.0f;
const int CLevel::bonusTable[CLevel::bonusTableSize] = {8, 0, 0, 1, 1, 2, 4, 4, 4, 3, 8, 3, 3, 5, 5, 13, 7, 7, 6,
                                                        6, 0, 0, 1, 1, 2, 3, 3, 3, 5, 5, 7, 7, 6, 6, 1, 9, 1, 10};
std::vector<CScene*> CLevel::blockModels;
CScene* CLevel::armouredBlockModels[CLevel::armouredModelCount] = {};
CScene* CLevel::blockShadowModels[CLevel::blockShadowModelCount] = {};
std::vector<CScene*> CLevel::enemyModels;
bool CLevel::blockModelsLoaded = false;
bool CLevel::enemyModelsLoaded = false;

// Each new level replaces the activity seen by all levels.
CLevel::CLevel(MainActivity* owner) { activity = owner; }

// The level owns its map; the activity is borrowed and stays.
CLevel::~CLevel() { delete map; }

// Returns a new level that the caller owns, or null when the map cannot be created; the map is
// tried first, so a failure leaves no half-made level and the shared activity unchanged.
CLevel* CLevel::build(MainActivity* owner, const std::string& mapName, int levelIndex)
{
    CTiledMap* tiledMap = CTiledMap::create(owner, mapName);
    if (tiledMap == nullptr)
        return nullptr;
    CLevel* level = new CLevel(owner);
    level->index = levelIndex;
    level->name = mapName;
    level->map = tiledMap;
    level->mapWidth = tiledMap->width;
    level->mapHeight = tiledMap->height;
    // World size of the map, cut to whole units: 20 by 15 tiles give extents of 20 and 30.
    level->extentX = int(float(tiledMap->width) * tileScale.x);
    level->extentY = int(float(tiledMap->height) * tileScale.y);
    level->farPoint = Vector3D(-800.0f, -800.0f, -800.0f);
    // Must follow the extents, which the bounds are computed from.
    recomputeFieldBounds(*level);
    return level;
}

void CLevel::addObject(CObject* object) { pendingAdditions.push_back(object); }
void CLevel::addFallingObject(CObject*) {}
void CLevel::queueExtraObject(CObject*) {}
void CLevel::removeEnemy(CObject*) {}
void CLevel::pushEnemiesOut() {}
void CLevel::update(float) {}
void CLevel::drawObjects(bool, int) {}
void CLevel::restart() { started = false; }
void CLevel::assignBonuses() {}
void CLevel::activate() { cleared = false; }
void CLevel::deactivate() {}
int CLevel::countLiveBlocks() const { return 0; }
void CLevel::spawnDebris(CStuff*, float) {}
void CLevel::saveState(CXmlWriter&, bool) const {}
void CLevel::loadState(TiXmlElement*) {}

void CLevel::recomputeFieldBounds(const CLevel& level)
{
    // Leaves a border of two tiles on every side. Extents of 20 and 30 give a field from (2, 4) to
    // (18, 26); a map needs more than four tiles each way for the maximum to exceed the minimum.
    fieldMinimum = Vector3D(2.0f * tileScale.x, 2.0f * tileScale.y, 0.0f);
    fieldMaximum = Vector3D(float(level.extentX) - 2.0f * tileScale.x, float(level.extentY) - 2.0f * tileScale.y, 0.0f);
}
