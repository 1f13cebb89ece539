/*
 * Builds a playable level from a tiled map, steps and draws its objects, switches its lights and
 * pictures on and off, and saves and restores its blocks. Building turns each map cell into a
 * block, action, enemy or item whose model comes from a table filled on first use; most tables are
 * static and outlive the level. While the level runs, objects that come or go wait in queues,
 * which the step empties between its loops, so no list changes while it is walked. Activation puts
 * the map's lights and fog on the renderer, and deactivation takes the lights off again. Saving
 * and loading pair blocks purely by their order in the block lists.
 */
#include "CLevel.h"

#include "BoundingBox.h"
#include "CAction.h"
#include "CCamera.h"
#include "CEnemy.h"
#include "CFog.h"
#include "CItem.h"
#include "CMapEnvironment.h"
#include "CPlatform.h"
#include "CPlayer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CSceneNode.h"
#include "CStateRenderer.h"
#include "CStuff.h"
#include "CTexture.h"
#include "CTiledMap.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "CFileHandle.h"
#include "Light.h"
#include "Log.h"
#include "MainActivity.h"
#include "MathH.h"
#include "RestoredValues.h"
#include "SoundBank.h"
#include "WorkCosts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

MainActivity* CLevel::activity = nullptr;
Vector3D CLevel::fieldMinimum;
Vector3D CLevel::fieldMaximum;
const Vector3D CLevel::tileScale{1.0f, 2.0f, 1.0f};
// Counts down in update; each time it runs out, the bounded blocks take their present position as
// their new anchor. Shared by all levels.
float CLevel::moverClock = 0.0f;
// assignBonuses picks an entry at random, so a value's chance grows with how often it stands here:
// 3 stands six times and 9 once, so 3 comes up six times as often.
const int CLevel::bonusTable[CLevel::bonusTableSize] = {8, 0, 0, 1, 1, 2, 4, 4, 4, 3, 8, 3, 3, 5, 5, 13, 7, 7, 6,
                                                        6, 0, 0, 1, 1, 2, 3, 3, 3, 5, 5, 7, 7, 6, 6, 1,  9, 1, 10};
std::vector<CScene*> CLevel::blockModels;
// Indexed by remaining health minus one: an armoured block restored with health 2 shows entry 1.
CScene* CLevel::armouredBlockModels[CLevel::armouredModelCount] = {};
CScene* CLevel::blockShadowModels[CLevel::blockShadowModelCount] = {};
std::vector<CScene*> CLevel::enemyModels;
std::vector<CScene*> CLevel::itemSources;
bool CLevel::blockModelsLoaded = false;
bool CLevel::enemyModelsLoaded = false;
// Keyed by file name such as "42_scenery". A failed load is kept as noModel, so it is not tried
// again for the next level.
std::map<std::string, CScene*> CLevel::sceneryModels;
float CLevel::flowClock = 0.0f;

namespace {

// The level's own model of item tile `localId`: a clone of the run's import of it.
CScene* itemModel(int32_t localId)
{
    // The caller has to refuse a negative localId first: the cast to size_t would turn it into a
    // huge size.
    std::vector<CScene*>& sources = CLevel::itemSources;
    if (sources.size() <= size_t(localId))
        sources.resize(size_t(localId) + 1, nullptr);
    // Taken only after the resize, which may move the entries and would leave an earlier reference
    // dangling.
    CScene*& source = sources[size_t(localId)];
    if (source == nullptr)
        source = loadObjectModel(std::to_string(localId));
    // The level gets a clone because its destructor releases its item models, while the source
    // stays for the levels built later. What is not a real model is handed on as it is.
    return isRealModel(source) ? source->clone() : source;
}

CStuff* asStuff(CObject* object)
{
    // Gives null for a null pointer as well as for an object of another class, so callers need
    // just one test.
    return dynamic_cast<CStuff*>(object);
}

bool isDebris(CObject* object)
{
    const CStuff* stuff = asStuff(object);
    return stuff != nullptr && stuff->objectClass == CStuff::classDebris;
}

// A block whose place and look change only when something hits it.
bool standsStill(const CStuff* stuff)
{
    // drawObjects and gatherStillBlocks both go by this test. A block has to get the same answer
    // in both, or it would be drawn twice or not at all.
    return stuff->objectClass == CStuff::classBlock && stuff->movingPartner == nullptr && stuff != CStuff::bonusWall &&
        !(stuff->kind == CStuff::kindFuse && stuff->aux[0] != 0.0f);
}

// Every occurrence taken out; true when there was one.
template <typename List> bool eraseAll(List& list, CObject* object)
{
    // Only addresses are compared and the object itself is not read, so a pointer to an object
    // already deleted does no harm here.
    auto end = std::remove_if(list.begin(), list.end(), [object](CObject* o) { return o == object; });
    // Worked out before the erase, which makes the iterator invalid for a vector.
    bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

// Objects that share a model next to each other, in their order otherwise.
template <typename List> void sortByModel(List& list)
{
    // std::less gives a total order even for pointers into unrelated allocations, which a plain <
    // does not promise. The stable sort keeps the map order among objects with the same model.
    std::stable_sort(list.begin(), list.end(),
                     [](const CObject* a, const CObject* b) { return std::less<const CScene*>()(a->model, b->model); });
}

Vector3D extentOf(const CScene* model)
{
    // A model without bounds counts as having no size, so it is centred on its tile as a point.
    // The model itself must not be null.
    if (model->bounds == nullptr)
        return Vector3D();
    const BoundingBox& box = *model->bounds;
    return Vector3D(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
}

float firstNodeMinimumX(const CScene* model)
{
    // Any missing link on the way to the first node's bounds gives 0, which leaves the block's
    // offset at 0.
    if (model->nodes.empty() || model->nodes[0] == nullptr || model->nodes[0]->bounds == nullptr)
        return 0.0f;
    return model->nodes[0]->bounds->min.x;
}

int32_t cappedTileCount(const CTiledTileset& tileset)
{
    // The count comes from the map and sizes the model tables, so it is capped before anything is
    // allocated from it.
    if (tileset.tileCount > CLevel::maxTilesetModels) {
        log(engineTag,
            "tileset " + tileset.name + " has " + std::to_string(tileset.tileCount) + " tiles; models for the first " +
                std::to_string(CLevel::maxTilesetModels) + " only");
        return CLevel::maxTilesetModels;
    }
    // A negative count becomes 0; the callers cast the result to size_t, where -1 would ask for an
    // enormous table.
    return std::max(tileset.tileCount, 0);
}

bool beginsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the very start, so "tilesAction2"
    // begins with "tilesAction" but "myitem" does not begin with "item".
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

CLevel::CLevel(MainActivity* owner)
{
    // The field is static: the owner given to the newest level replaces the one all the others
    // see.
    activity = owner;
}

// Frees what this level owns: its item models, its map and the objects in its lists. The static
// model tables are left alone, since other levels draw with the same models.
CLevel::~CLevel()
{
    destroyFileWatch(fileWatch);
    for (std::vector<CScene*>* table : {&extraModels, &itemModels}) {
        for (CScene* model : *table) {
            if (isRealModel(model))
                model->release();
        }
        table->clear();
    }
    // The lights and the fog belong to the map, so they are taken off the renderer before the map
    // is deleted; otherwise the renderer would keep pointers into it.
    if (map != nullptr) {
        if (renderer != nullptr) {
            for (Light* light : map->lights)
                renderer->removeLight(light);
            renderer->setAmbientColor(0.0f, 0.0f, 0.0f);
            renderer->setFog(nullptr);
        }
        delete map;
    }
    for (CObject* object : triggerList)
        delete object;
    // The lists themselves were allocated by blockListFor, so each goes after its objects.
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list)
            delete object;
        delete list;
    }
    for (CObject* object : actionList)
        delete object;
    // retiredObjects holds what takeOut moved out of the running lists, and pendingAdditions what
    // has not reached a block list yet. pendingDeletions is not walked, since update deletes from
    // it only what a block list still holds, and those lists are gone by now.
    for (std::vector<CObject*>* list : {&spareList1, &spareList2, &extraList, &retiredObjects, &pendingAdditions}) {
        for (CObject* object : *list)
            delete object;
    }
    for (CObject* object : enemyList)
        delete object;
    for (CObject* object : itemList)
        delete object;
    // The wall is shared by the levels and outlives this one, so it is only told to forget its
    // owner, and only when that is this level.
    if (CStuff::bonusWall != nullptr && CStuff::bonusWall->ownerLevel == this)
        CStuff::bonusWall->ownerLevel = nullptr;
    if (CEnemy::currentLevel() == this)
        CEnemy::setLevel(nullptr);
    CAction::clearRegistry();
    CItem::clearShared();
}

// ---- building ----

CLevel* CLevel::build(MainActivity* owner, const std::string& mapName, int levelIndex)
{
    ScopedWorkCost cost(WorkKind::levelBuild);
    CTiledMap* tiledMap = CTiledMap::create(owner, mapName);
    // Without a map there is no level; the caller has to expect null.
    if (tiledMap == nullptr)
        return nullptr;
    CLevel* level = new CLevel(owner);
    level->started = false;
    level->index = levelIndex;
    level->name = mapName;
    level->map = tiledMap;
    level->mapWidth = tiledMap->width;
    level->mapHeight = tiledMap->height;
    // World size from tile counts: a map of 20 by 15 tiles is 20 by 30, as tileScale is 1 along x
    // and 2 along y.
    level->extentX = int(float(tiledMap->width) * tileScale.x);
    level->extentY = int(float(tiledMap->height) * tileScale.y);
    level->farPoint = Vector3D(-800.0f, -800.0f, -800.0f);

    const bool xyLayout = owner == nullptr || owner->playfieldPlane == 1;
    // Layers are built in the order of the map, which also settles which block list comes first.
    // That first list later takes the debris and the bonus items.
    for (const CTiledLayerEntry* entry : tiledMap->layerEntries) {
        if (entry->objectGroup != nullptr)
            level->buildObjectGroup(*entry->objectGroup, xyLayout);
        if (entry->tileLayer != nullptr)
            level->buildTileLayer(*entry->tileLayer, xyLayout);
    }
    // buildTileLayer reads the cells, so they can go only when the last layer has been built.
    tiledMap->releaseCells();

    level->pushEnemiesOut();
    // The block lists are left out of the sorting: saved blocks are matched to them by position,
    // and an order by model address could differ from one run to the next.
    sortByModel(level->extraList);
    sortByModel(level->itemList);
    sortByModel(level->actionList);
    sortByModel(level->enemyList);
    CAction::afterBuild();
    CEnemy::setLevel(level);
    CStuff::linkMovingBlocks(level);
    if (tiledMap->environment != nullptr)
        level->fileWatch = createFileWatch(tiledMap->environment->path);
    recomputeFieldBounds(*level);
    return level;
}

// Turns each rectangle of the group into a box in triggerList. Dividing by the tile size gives
// tiles, and tileScale makes those world units: with tiles of 32 by 32, an object at (64, 96) is
// at tile (2, 3) and, in the xy layout, at world (2, 6, 0).
void CLevel::buildObjectGroup(const CTiledObjectGroup& group, bool xyLayout)
{
    // The tile size is a divisor below, so a map without one gets no boxes rather than infinite
    // ones.
    if (map->tileWidth <= 0 || map->tileHeight <= 0) {
        log(engineTag, "map " + name + " has no tile size: object group " + group.name + " makes no boxes");
        return;
    }
    const float tileWidth = float(map->tileWidth), tileHeight = float(map->tileHeight);
    int32_t type = 999687;
    std::string boxName = "collision";
    const Color& c = group.color;
    // The group's colour chooses the type. A red of exactly 0 or 1 makes trigger boxes; any value
    // between leaves them collision boxes.
    if (c.r == 1.0f || c.r == 0.0f) {
        // Red picks the half, green and blue the entry within it.
        static const int32_t triggers[2][2][2] = {{{999690, 999689}, {999688, 999691}},
                                                  {{999694, 999693}, {999692, 999695}}};
        // A green or blue that is not exactly 1 counts as 0. Red 1, green 0, blue 1 reads
        // triggers[1][0][1], which is 999693.
        type = triggers[c.r == 1.0f][c.g == 1.0f][c.b == 1.0f];
        boxName = "trigger";
    }
    for (const CTiledObject* object : group.objects) {
        const Vector2D tile(object->position->x / tileWidth, object->position->y / tileHeight);
        const float width = object->size->x / tileWidth, height = object->size->y / tileHeight;
        Vector3D position, size;
        if (xyLayout) {
            position = Vector3D(tile.x * tileScale.x, tile.y * tileScale.y, 0.0f);
            size = Vector3D(width * tileScale.x, height * tileScale.y, 0.0f);
        } else {
            position = Vector3D(tile.x * tileScale.x, 0.0f, tile.y * tileScale.z);
            size = Vector3D(width * tileScale.x, 0.0f, height * tileScale.z);
        }
        triggerList.push_back(new CPlatform(type, tile, position, size, Vector3D(), nullptr, boxName));
    }
}

// Finds a layer's list by the name on its first object, so two layers of one name share a list and
// an empty list matches nothing. Each list is allocated by itself, so the returned reference stays
// good when blockLists grows.
std::vector<CObject*>& CLevel::blockListFor(const std::string& layerName)
{
    for (std::vector<CObject*>* list : blockLists) {
        if (!list->empty() && list->front()->name == layerName)
            return *list;
    }
    blockLists.push_back(new std::vector<CObject*>());
    return *blockLists.back();
}

// Walks the cells row by row and makes one object for each that has a tile, a tileset and a real
// model. The name of the tileset decides the family, and the family decides the model table, the
// placement and the list.
void CLevel::buildTileLayer(const CTiledLayer& layer, bool xyLayout)
{
    enum Family
    {
        item,
        enemy,
        block
    };
    for (int32_t r = 0; r < layer.height; ++r) {
        for (int32_t c = 0; c < layer.width; ++c) {
            CTiledTile* cell = layer.cellAt(c, r);
            // A gid of 0 marks an empty cell.
            if (cell == nullptr || cell->gid == 0)
                continue;
            CTiledTileset* tileset = map->tilesetForGid(cell);
            if (tileset == nullptr)
                continue;
            // The index within the tileset: gid 45 in a tileset that starts at 40 is tile 5.
            const int32_t localId = cell->gid - tileset->firstGid;
            // Anything that begins neither with "item" nor with "enemy" is treated as a block, so
            // a tileset with an unforeseen name still yields blocks.
            Family family = beginsWith(tileset->name, "item") ? item
                : beginsWith(tileset->name, "enemy")          ? enemy
                                                              : block;
            bool action = false;
            if (family == block) {
                if (tileset->name == "levelBuildBase" && localId == 2)
                    basePosition = xyLayout ? Vector3D(2.0f * float(c), 2.0f * float(r), 0.0f)
                                            : Vector3D(2.0f * float(c), 0.0f, 2.0f * float(r));
                // Action tiles are a branch of the block family: they take their models from
                // blockModels but go into actionList.
                action = beginsWith(tileset->name, "tilesAction");
            }

            // The family's table: made on the first tile of the family; an entry not yet
            // loaded is loaded on first use.
            std::vector<CScene*>* table;
            if (family == item) {
                // Unlike the enemy and block tables, this one belongs to the level, so it is sized
                // anew for each. The entries are filled through itemModel as tiles need them.
                if (itemModels.empty())
                    itemModels.assign(size_t(cappedTileCount(*tileset)), nullptr);
                table = &itemModels;
            } else if (family == enemy) {
                if (!enemyModelsLoaded) {
                    // The flag is static, so the enemy models are loaded for the first level with
                    // an enemy, and later levels find them ready.
                    enemyModelsLoaded = true;
                    const int32_t count = cappedTileCount(*tileset);
                    enemyModels.assign(size_t(count), nullptr);
                    for (int32_t i = 0; i < count; ++i)
                        enemyModels[size_t(i)] = loadEnemyModel(i);
                }
                table = &enemyModels;
            } else {
                if (!blockModelsLoaded)
                    CStuff::loadBlockTables(cappedTileCount(*tileset));
                table = &blockModels;
            }
            if (localId < 0 || size_t(localId) >= table->size())
                continue;  // beyond the table of the family's first tileset
            // A reference into the table, so that a model loaded here serves the next tile of its
            // kind too.
            CScene*& entry = (*table)[size_t(localId)];
            if (entry == nullptr)
                entry = family == enemy ? loadEnemyModel(localId)
                    : family == item    ? itemModel(localId)
                                        : loadObjectModel(std::to_string(localId));
            CScene* model = entry;
            // A tile whose model could not be loaded leaves no object behind, so it does not count
            // as a block to be cleared either.
            if (!isRealModel(model))
                continue;

            const Vector3D size = extentOf(model);
            const Vector2D tile{float(c), float(r)};
            Vector3D position = xyLayout ? Vector3D(float(c) * tileScale.x, float(r) * tileScale.y, 0.0f)
                                         : Vector3D(float(c) * tileScale.x, 0.0f, float(r) * tileScale.z);
            Vector3D offset;
            // Enemies and items stand centred on their tile.
            auto centreOnTile = [&]() {
                if (xyLayout) {
                    // Centres the model in the tile's height of 2: a model 1.5 high moves by 0.25.
                    position.y += (2.0f - size.y) * 0.5f;
                    offset = Vector3D(size.x * 0.5f, -size.y * 0.5f, 0.0f);
                } else {
                    position.z += (1.0f - size.z) * 0.5f;
                    offset = Vector3D(size.x * 0.5f, 0.0f, -size.z);
                }
            };
            if (family == block && !action) {
                // Shifts the model so that the left edge of its first node meets the tile: a node
                // starting at -0.5 gives an offset of 0.5.
                offset = Vector3D(-firstNodeMinimumX(model), 0.0f, 0.0f);
                // Blocks further right and down start higher and so land later. Column 3, row 4
                // starts at 14, while the block at column 0, row 0 starts at 0 and is down from
                // the beginning.
                position.z = 2.0f * float(c) + 2.0f * float(r);  // the drop-in height
                std::vector<CObject*>& list = blockListFor(layer.name);
                list.push_back(new CStuff(this, localId, tile, position, size, offset, model, layer.name, 0));
            } else if (action) {
                actionList.push_back(new CAction(localId, tile, position, size, Vector3D(), model, layer.name));
                // Called for every action tile, but it does nothing once a tile has brought its
                // scenery.
                placeScenery(localId);
            } else if (family == enemy) {
                centreOnTile();
                enemyList.push_back(new CEnemy(localId, tile, position, size, offset, model, layer.name));
            } else {
                position.x += (1.0f - size.x) * 0.5f + 0.4f;
                position.z += 0.2f;
                centreOnTile();
                itemList.push_back(new CItem(c, tile, localId, position, size, offset, model, layer.name));
            }
        }
    }
}

void CLevel::pushEnemiesOut()
{
    for (CObject* obstacle : spareList2) {
        for (CEnemy* enemy : enemyList) {
            if (enemy->solid)
                enemy->sweptCollide(obstacle);
        }
    }
}

// Writes the static bounds, so they hold for the level passed last. They lie two tiles inside the
// map: 20 by 15 tiles in the xy layout give (2, 4) to (18, 26).
void CLevel::recomputeFieldBounds(const CLevel& level)
{
    const bool xyLayout = activity == nullptr || activity->playfieldPlane == 1;
    if (xyLayout) {
        fieldMinimum = Vector3D(2.0f * tileScale.x, 2.0f * tileScale.y, 0.0f);
        fieldMaximum =
            Vector3D(float(level.extentX) - 2.0f * tileScale.x, float(level.extentY) - 2.0f * tileScale.y, 0.0f);
    } else {
        fieldMinimum = Vector3D(2.0f * tileScale.x, 0.0f, 2.0f * tileScale.z);
        fieldMaximum = Vector3D(float(level.extentX) - 2.0f * tileScale.x, 0.0f,
                                float(level.extentY) - 2.0f * tileScale.z - 0.25f * tileScale.z);
    }
}

// ---- queues ----

void CLevel::addObject(CObject* object)
{
    // Objects made while update walks the block lists have to come through here, since a direct
    // push_back could move the list being walked. The level owns the object from now on; the next
    // update places it, or deletes it when the level is cleared.
    pendingAdditions.push_back(object);
}

// Queues an object for deletion in the next update. It stays in its block list until then, so the
// loop that found it can go on.
void CLevel::addFallingObject(CObject* object)
{
    if (object == nullptr || !object->active)
        return;
    pendingDeletions.push_back(object);
    // Clearing the mark makes a second call for the same object return early, so it is queued
    // once.
    object->active = false;
}

void CLevel::queueExtraObject(CObject* object)
{
    // The active mark is left set, so an object may be queued twice; takeOut copes, as its second
    // search finds nothing.
    if (object != nullptr && object->active)
        pendingExtraRemovals.push_back(object);
}

void CLevel::removeEnemy(CObject* object)
{
    if (object == nullptr)
        return;
    // An enemy without health dies first, and removable is read only after that, so a change that
    // die makes to it counts.
    if (object->health <= 0) {
        if (CEnemy* enemy = dynamic_cast<CEnemy*>(object))
            enemy->die();
    }
    if (object->removable && object->active) {
        enemyRemovals.push_back(object);
        // Keeps a further call from queueing the enemy again before update has taken it out.
        object->active = false;
    }
}

// Moves the queued objects from a running list to retiredObjects instead of deleting them, so
// pointers that others still hold stay valid until the level goes. An object is retired once even
// if queued twice, which the destructor relies on when it deletes them.
template <typename List> void CLevel::takeOut(List& list, std::vector<CObject*>& removals)
{
    for (CObject* object : removals) {
        if (eraseAll(list, object) &&
            std::find(retiredObjects.begin(), retiredObjects.end(), object) == retiredObjects.end())
            retiredObjects.push_back(object);
    }
    removals.clear();
}

// ---- running ----

void CLevel::placeScenery(int32_t actionTile)
{
    // When neither part of a tile could be loaded, both pointers stay null and the next action
    // tile tries its own.
    if (scenery != nullptr || sceneryMotion != nullptr)
        return;  // the first world set of the map frames it
    auto shared = [actionTile](const char* part, bool isStatic) -> CScene* {
        const std::string name = std::to_string(actionTile) + part;
        auto found = sceneryModels.find(name);
        if (found == sceneryModels.end()) {
            // Its pictures wait for the stage that shows it (showOnlyOwnWorld).
            CResourceManager::WaitingTextures waiting(currentResourceManager);
            CScene* model = CScene::load("objects/" + name, isStatic);
            // A failed load is stored as noModel, and the lambda turns that into null, so the rest
            // of the class has to test only for null.
            found = sceneryModels.emplace(name, model ? model : noModel).first;
        }
        return isRealModel(found->second) ? found->second : nullptr;
    };
    scenery = shared("_scenery", true);
    sceneryMotion = shared("_motion", true);
}

// Runs one step in a fixed order: clocks, drop-in, objects queued since the last step, updates,
// removals, transforms and finally the shared models. The queues are emptied between the loops,
// and the transforms come after all movement.
void CLevel::update(float dt)
{
    if (sceneryMotion != nullptr) {
        // The remainder keeps the shift below flowWrap however long the game runs, so the float
        // does not lose precision.
        flowClock = std::fmod(flowClock + dt * flowSpeed, flowWrap);
        sceneryMotion->setPosition(flowClock, 0.0f, 0.0f);
    }
    CItem::advancePhase(dt);

    moverClock -= dt;
    if (moverClock <= 0.0f) {
        for (std::vector<CObject*>* list : blockLists) {
            for (CObject* object : *list) {
                if (object->bounded) {
                    // Bounded blocks measure their movement anew from where they are, with the
                    // reversal count back at 0.
                    object->anchor = object->position;
                    object->reversed = 0;
                }
            }
        }
        // Adding 1 instead of setting it keeps the overshoot: a clock at -0.01 goes on at 0.99, so
        // the interval does not drift with the frame time.
        moverClock += 1.0f;
    }

    // The blocks drop in at the start of the level.
    if (!started) {
        bool allDown = true;
        for (std::vector<CObject*>* list : blockLists) {
            for (CObject* object : *list) {
                if (object->position.z > 0.0f) {
                    // Stopping at exactly 0 is what lets the plain comparisons with 0 below work.
                    // With dt 0.02 a block falls 3 a step, so one at 14 passes 11, 8, 5 and 2 and
                    // lands on the fifth step, with one sound.
                    object->position.z = std::max(object->position.z - 150.0f * dt, 0.0f);
                    if (object->position.z == 0.0f)
                        playSound(soundBlockDrop);
                }
                if (object->position.z != 0.0f)
                    allDown = false;
            }
        }
        // All blocks have to be down in the same step; until then started stays false and the drop
        // goes on.
        if (allDown)
            started = true;
    }

    // Objects that arrived or left during the last step.
    if (!pendingAdditions.empty()) {
        std::vector<CObject*> additions;
        // The queue is swapped out first, so an object added while these are handled waits for the
        // next step instead of growing the vector being walked.
        additions.swap(pendingAdditions);
        for (CObject* object : additions) {
            if (cleared || blockLists.empty()) {
                delete object;
                continue;
            }
            // Debris and bonus items all go to the first list; the debris drawing and saveState
            // look for them only there.
            blockLists.front()->push_back(object);
        }
    }
    if (!pendingDeletions.empty()) {
        std::vector<CObject*> deletions;
        deletions.swap(pendingDeletions);
        for (CObject* object : deletions) {
            bool held = false;
            // The erase stands before the "or" on purpose: the other way round, a hit in one list
            // would skip the search in the rest and could leave a dangling pointer there.
            for (std::vector<CObject*>* list : blockLists)
                held = eraseAll(*list, object) || held;
            // An object that no list holds (already gone) is not deleted a second time.
            if (held)
                delete object;
        }
    }

    CStuff* wall = CStuff::bonusWall;
    // The wall is in no block list, so it drops here by itself, and also after the level has
    // started, when it is raised again.
    if (wall != nullptr && wall->health >= 1 && wall->position.z > 0.0f) {
        wall->position.z = std::max(wall->position.z - 150.0f * dt, 0.0f);
        if (wall->position.z == 0.0f)
            playSound(soundBlockDrop);
    }

    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            // For debris a false result means it is finished. Other objects in these lists may
            // return false without being removed.
            if (!object->update(dt) && isDebris(object))
                addFallingObject(object);
        }
    }
    if (wall != nullptr)
        wall->update(dt);

    for (CAction* object : actionList)
        object->update(dt);
    for (CObject* object : spareList2)
        object->update(dt);
    for (CObject* object : extraList) {
        // Only queued here, since erasing would upset the loop; takeOut does the removal just
        // below.
        if (!object->update(dt))
            queueExtraObject(object);
    }

    // Objects spawned during the updates join after the loop over extraList, so their first update
    // comes in the next step. Clearing the spawn list keeps them from joining twice.
    extraList.insert(extraList.end(), CPlatform::spawnList.begin(), CPlatform::spawnList.end());
    CPlatform::spawnList.clear();
    takeOut(extraList, pendingExtraRemovals);
    takeOut(itemList, pendingItemRemovals);
    takeOut(actionList, pendingActionRemovals);
    takeOut(enemyList, enemyRemovals);

    for (CItem* object : itemList)
        object->update(dt);
    for (CEnemy* object : enemyList) {
        // removeEnemy may have queued this enemy during the loop, hence the search. The queue was
        // emptied above, so an enemy that ends here is still drawn once and leaves in the next
        // step.
        if (!object->update(dt) && std::find(enemyRemovals.begin(), enemyRemovals.end(), object) == enemyRemovals.end())
            enemyRemovals.push_back(object);
    }

    // The transforms wait until everything has moved, so a position that a later object changed in
    // this step still reaches the drawing.
    for (CEnemy* object : enemyList)
        object->updateTransform();
    for (CItem* object : itemList)
        object->updateTransform();
    if (wall != nullptr)
        wall->updateTransform();
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list)
            object->updateTransform();
    }
    for (CAction* object : actionList)
        object->updateTransform();
    for (CObject* object : spareList2)
        object->updateTransform();
    for (CObject* object : extraList)
        object->updateTransform();

    // Shared models animate once per step. The scenes carry no "not animated" mark, so every
    // real enemy model is stepped.
    for (CScene* model : blockModels) {
        if (isRealModel(model))
            model->update(dt);
    }
    for (int i = 0; i < armouredModelCount - 1; ++i) {
        if (isRealModel(armouredBlockModels[i]))
            armouredBlockModels[i]->update(dt);
    }
    for (const std::vector<CScene*>* table : {&extraModels, &itemModels, &enemyModels}) {
        for (CScene* model : *table) {
            if (isRealModel(model))
                model->update(dt);
        }
    }
    // Model reload after a change of the file: no watch reports one on this platform.
}

// Draws either the debris alone or everything else. Pass 0 is the camera's picture; the other
// passes fill shadow maps and leave out the scenery and the static world set.
void CLevel::drawObjects(bool debrisOnly, int pass)
{
    // Debris arrives through addObject, which leads to the first block list, so the others need no
    // search.
    if (debrisOnly) {
        if (!blockLists.empty()) {
            for (CObject* object : *blockLists.front()) {
                if (isDebris(object))
                    object->draw(pass, pass);
            }
        }
        return;
    }
    // The blocks whose models can be batched go into the pass's batch, the others draw alone.
    CSceneBatch& batch = blockBatches[pass == 0 ? 0 : 1];
    // The batch is kept between frames, so it is emptied before the blocks of this frame go in.
    batch.clear();
    const bool stillLeftOut = stillBlocksDrawnElsewhere;
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            if (isDebris(object))
                continue;
            CStuff* stuff = asStuff(object);
            // An object that is no CStuff has no batchable model and falls through to its own
            // draw.
            CScene* drawn = stuff ? stuff->modelToDraw() : nullptr;
            if (drawn && CSceneBatch::accepts(drawn)) {
                if (stillLeftOut && standsStill(stuff))
                    continue;  // in the kept picture of the still blocks, put in first
                batch.add(drawn, stuff->meshMatrices);
                // Set by hand because a batched block does not go through its own draw.
                stuff->visible = true;
            } else {
                object->draw(pass, pass);
            }
        }
    }
    batch.draw();
    if (CStuff::bonusWall != nullptr)
        CStuff::bonusWall->draw(pass, pass);
    for (CEnemy* object : enemyList)
        object->draw(pass, pass);
    // The scenery before the world set, whose ground it mostly hides: drawn nearer first, the
    // hidden ground costs little.
    if (pass == 0) {
        Frustum* frustum = cameraFrustum();
        // When the flag is set, drawFlowingSheet has to supply this sheet, and drawStatic the
        // scenery in the same way; otherwise they are missing from the picture.
        if (sceneryMotion != nullptr && !sheetDrawnElsewhere)
            sceneryMotion->drawCulled(frustum);
        if (scenery != nullptr && !staticDrawnElsewhere)
            scenery->drawCulled(frustum);
    }
    // The world set is left out of the shadow maps: what reads them (the paddle, the balls, the
    // HUD's models) stands above its floor and frame, so it shadows none of it.
    for (CAction* object : actionList)
        if (!isStatic(object) || (pass == 0 && !staticDrawnElsewhere))
            object->draw(pass, pass);
    for (CObject* object : spareList2)
        object->draw(pass, pass);
    for (CObject* object : extraList)
        object->draw(pass, pass);
    for (CItem* object : itemList)
        object->draw(pass, pass);
}

// Collects the standing blocks for a picture that can be kept between frames and returns whether
// the batch has changed, so the caller knows when to draw it again. It has to take exactly the
// blocks that drawObjects leaves out, so both use the same two tests.
bool CLevel::gatherStillBlocks(int pass)
{
    CSceneBatch& stillBatch = stillBlocks[pass == 0 ? 0 : 1];
    stillBatch.clear();
    for (std::vector<CObject*>* list : blockLists)
        for (CObject* object : *list) {
            CStuff* stuff = asStuff(object);
            CScene* drawn = stuff && standsStill(stuff) ? stuff->modelToDraw() : nullptr;
            if (drawn && CSceneBatch::accepts(drawn)) {
                stillBatch.add(drawn, stuff->meshMatrices);
                stuff->visible = true;
            }
        }
    return stillBatch.changed();
}

Frustum* CLevel::cameraFrustum() const
{
    // Null without an activity or a camera.
    return activity && activity->camera ? const_cast<Frustum*>(&activity->camera->getFrustum()) : nullptr;
}

// The counterpart of staticDrawnElsewhere: it draws what drawObjects then leaves out of pass 0,
// that is the scenery and the world sets that isStatic accepts.
void CLevel::drawStatic()
{
    if (scenery != nullptr)
        scenery->drawCulled(cameraFrustum());
    for (CAction* object : actionList)
        if (isStatic(object))
            object->draw(0, 0);
}

void CLevel::drawFlowingSheet()
{
    if (sceneryMotion != nullptr)
        sceneryMotion->drawCulled(cameraFrustum());
}

bool CLevel::isWorldSetKind(int32_t type)
{
    // The world sets are the models of the action tiles from 42 on.
    constexpr int32_t firstWorldSet = 42, worldSetCount = 6;
    // The upper end is excluded: types 42 to 47 pass and 48 does not.
    return type >= firstWorldSet && type < firstWorldSet + worldSetCount;
}

bool CLevel::isWorldSet(const CAction* action)
{
    // An inactive action does not count, so the answer can change while the level runs.
    return action && isWorldSetKind(action->type) && action->active && isRealModel(action->model);
}

std::vector<const CScene*> CLevel::worldModels() const
{
    // Either of the first two may be null; forEachPicture passes over them.
    std::vector<const CScene*> models = {scenery, sceneryMotion};
    for (const CAction* action : actionList)
        if (isWorldSet(action))
            models.push_back(action->model);
    return models;
}

namespace {

// Each named picture that the scene's materials draw with (named ones can be loaded again), as
// the material's slot that holds it.
template <class Use> void forEachPicture(const CScene* scene, Use use)
{
    if (!isRealModel(scene))
        return;
    for (CMaterial* material : scene->materials) {
        if (!material)
            continue;
        for (CTexture** slot : material->textureSlots())
            if (*slot && (*slot)->canReload())
                use(*slot);
    }
}

void addPictures(const CScene* scene, std::set<CTexture*>& into)
{
    forEachPicture(scene, [&into](CTexture* texture) { into.insert(texture); });
}

void addWorldPictures(const CLevel& level, std::set<CTexture*>& into)
{
    for (const CScene* model : level.worldModels())
        addPictures(model, into);
}

}  // namespace

// Leaves in memory the world pictures of this level only. It gathers this level's pictures, those
// that every stage needs and those of the other levels, unloads the others that nobody here needs,
// and then loads its own. A picture shared by two worlds is in kept and so is not dropped and read
// again.
void CLevel::showOnlyOwnWorld(const std::vector<CLevel*>& levels) const
{
    std::set<CTexture*> own, kept, others;
    addWorldPictures(*this, own);
    kept = own;
    // What every stage draws keeps its pictures, should it share one with a world set (the world
    // sets in the block table are no such thing).
    for (size_t kind = 0; kind < blockModels.size(); ++kind)
        if (!isWorldSetKind(int32_t(kind)))
            addPictures(blockModels[kind], kept);
    using Models = const std::vector<CScene*>*;
    for (Models models : std::initializer_list<Models>{&enemyModels, &itemSources, &itemModels})
        for (const CScene* model : *models)
            addPictures(model, kept);
    for (const CScene* model : armouredBlockModels)
        addPictures(model, kept);
    for (const CScene* model : blockShadowModels)
        addPictures(model, kept);
    if (activity != nullptr)
        for (const CScene* model :
             {activity->playfieldModel, activity->playfieldShadowModel, activity->playfieldGlowModel})
            addPictures(model, kept);
    for (const CLevel* level : levels)
        if (level != nullptr && level != this)
            addWorldPictures(*level, others);
    // Unloading comes before loading, so two worlds' pictures need not be in memory at once.
    for (CTexture* texture : others)
        if (kept.count(texture) == 0)
            texture->unload();
    // A picture that has failed before is not tried again at each change of level.
    for (CTexture* texture : own)
        if (!texture->loadFailed)
            texture->ensureLoaded();
    // The world's pictures are read here first: one that was there at the build but does not load
    // now (logged by its load) is let go by the materials that show it, which then draw
    // untextured, as with a picture missing at the build.
    for (const CScene* model : worldModels())
        forEachPicture(model, [](CTexture*& texture) {
            if (!texture->loaded)
                texture = nullptr;
        });
    // The star field shows only behind a stage without a world set: it goes while one shows, and
    // the sprite batch loads it again by name when a stage draws it.
    CTexture* starfield = activity != nullptr ? activity->starfieldTexture : nullptr;
    if (starfield != nullptr && starfield->canReload() && hasWorldSet())
        starfield->unload();
}

bool CLevel::isStatic(const CAction* action) const
{
    // The world sets stand still, unless they play; any other action may move.
    if (!isWorldSet(action) || action->child || action->model->clipCount > 0)
        return false;
    for (const CSceneNode* node : action->model->nodes)
        if (node->frameCount > 1)
            return false;  // vertex frames play
    return true;
}

bool CLevel::hasWorldSet() const
{
    for (const CAction* action : actionList)
        if (isWorldSet(action))
            return true;
    return false;
}

// Puts the blocks and the wall back and lets the drop-in run again. Enemies and items are not
// touched here.
void CLevel::restart()
{
    started = false;
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list)
            object->reset();
    }
    if (CStuff::bonusWall != nullptr)
        CStuff::bonusWall->reset();
    // Dealt last, on the blocks already reset, so each restart spreads the bonuses differently.
    assignBonuses();
}

void CLevel::assignBonuses()
{
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            int r = GameActivity::randomInt(100);
            // Of the draws 0 to 99 only 89 to 99 go on, so about 11 blocks in 100 receive a bonus.
            // The others keep the bonusType they had.
            if (r < 89)
                continue;
            int bonus = bonusTable[GameActivity::randomInt(bonusTableSize)];
            if (CStuff* stuff = asStuff(object))
                stuff->bonusType = bonus;
        }
    }
}

// Makes this the level on show: its lights, ambient colour and fog go to the renderer, the player
// and the wall are tied to it, and its pictures are loaded. The level shown before should have
// been deactivated, or its lights would shine here too.
void CLevel::activate()
{
    cleared = false;
    shadowLight = nullptr;
    if (renderer != nullptr && map != nullptr) {
        for (Light* light : map->lights)
            renderer->addLight(light);
        const std::list<Light*>& lights = renderer->lightList();
        // Only the renderer's first light is considered, and only if it is directional; otherwise
        // the level has no shadow light.
        if (!lights.empty() && lights.front()->isDirectional())
            shadowLight = lights.front();
    }
    // A map without lights is drawn with lighting switched off.
    lightsOn = map != nullptr && !map->lights.empty();
    if (renderer != nullptr && map != nullptr) {
        renderer->setAmbientColor(map->ambientColor.r, map->ambientColor.g, map->ambientColor.b);
        renderer->setFog(map->fog);
        renderer->setLightingEnabled(lightsOn);
    }
    if (activity != nullptr && activity->player != nullptr)
        activity->player->resetForLevel(this);
    if (CStuff::bonusWall != nullptr)
        CStuff::bonusWall->ownerLevel = this;
    if (activity != nullptr)
        showOnlyOwnWorld(activity->levels);
}

// Takes off just the lights. Ambient colour and fog stay until the next activation overwrites them
// or the destructor clears them.
void CLevel::deactivate()
{
    if (renderer == nullptr || map == nullptr || renderer->lightList().empty())
        return;
    for (Light* light : map->lights)
        renderer->removeLight(light);
    shadowLight = nullptr;
}

int CLevel::countLiveBlocks() const
{
    return blockCount(true);
}

int CLevel::countBlocks() const
{
    return blockCount(false);
}

int CLevel::blockCount(bool liveOnly) const
{
    int count = 0;
    for (const std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            CStuff* stuff = asStuff(object);
            // Bonus items and debris live in the same lists, so the class has to be checked before
            // anything is counted.
            if (stuff != nullptr && stuff->objectClass == CStuff::classBlock && (!liveOnly || stuff->health > 0))
                ++count;
        }
    }
    return count;
}

// Throws off small copies of a smashed block, flying roughly along the angle, which is in radians.
// Quality 1 makes none, 2 makes two pieces and any other value five; without an activity it counts
// as 2.
void CLevel::spawnDebris(CStuff* block, float angle)
{
    if (block == nullptr || block->objectClass != CStuff::classBlock)
        return;
    const int quality = activity != nullptr ? activity->pariclesQuality : 2;
    if (quality == 1)
        return;
    const int pieces = quality == 2 ? 2 : 5;
    for (int i = 0; i < pieces; ++i) {
        const Vector3D& at = block->position;
        CStuff* piece =
            new CStuff(this, debrisKind, Vector2D(at.x / tileScale.x, at.y / tileScale.y), Vector3D(at.x, at.y, 10.0f),
                       Vector3D(1.0f, 1.0f, 1.0f), Vector3D(), block->model, "particle", 0);
        // The type indexes a fixed array, so a block outside it throws pieces without a shadow
        // model.
        piece->debrisShadowModel =
            block->type >= 0 && block->type < blockShadowModelCount ? blockShadowModels[block->type] : nullptr;
        const float rx = float(GameActivity::randomInt(360));
        const float ry = float(GameActivity::randomInt(360));
        const float rz = float(GameActivity::randomInt(360));
        piece->pivotRotation = Vector3D(rx, ry, rz);
        // Between 0.5 and 1, shared by all three axes so the pieces keep their proportions: a draw
        // of 750 gives 0.75 and a scale of 0.375, 0.1875, 0.375.
        const float factor = float(GameActivity::randomInt(500, 1000)) / 1000.0f;
        piece->scale = Vector3D(0.5f * factor, 0.25f * factor, 0.5f * factor);
        piece->pivot = Vector3D(0.25f, -0.25f, 0.25f);
        // This only queues the piece, so the velocity can still be set below before its first
        // update.
        addObject(piece);
        const float speed = float(GameActivity::randomInt(20, 40));
        // Scatters the direction by up to 15 degrees to either side of the angle.
        const float turn = angle + MathH::toRadians(float(GameActivity::randomInt(30) - 15));
        Vector2D velocity;
        MathH::rotateVector(Vector2D(speed, 0.0f), velocity, turn);
        piece->aux[0] = velocity.x;
        piece->aux[1] = velocity.y;
        piece->aux[2] = 2.0f;
    }
}

// ---- the saved game ----

void CLevel::saveState(CXmlWriter* writer, bool withObjects) const
{
    CXmlWriter::setAttribute(writer, "index", int32_t(index));
    CXmlWriter::setAttribute(writer, "name", name);
    CXmlWriter::setAttribute(writer, "blockHealth",
                             int32_t(CStuff::bonusWall != nullptr ? CStuff::bonusWall->health : 0));
    CXmlWriter::setAttribute(writer, "isStarted", started);
    // The attributes above are enough for a level whose objects need not be kept.
    if (!withObjects)
        return;
    if (!blockLists.empty()) {
        for (CObject* object : *blockLists.front()) {
            CStuff* item = asStuff(object);
            if (item == nullptr || item->objectClass != CStuff::classBonusItem)
                continue;
            CXmlWriter::pushElement(writer, "bonusblock");
            CXmlWriter::setAttribute(writer, "posx", item->position.x);
            CXmlWriter::setAttribute(writer, "posy", item->position.y);
            CXmlWriter::setAttribute(writer, "posz", item->position.z);
            CXmlWriter::setAttribute(writer, "number", int32_t(item->kind));
            // The fraction is dropped: a speed of 12.7 is stored as 12.
            CXmlWriter::setAttribute(writer, "xspeed", int32_t(item->fallSpeed));
            CXmlWriter::popElement(writer);
        }
    }
    // No block carries an identity in the file. Smashed blocks are written as well, because
    // leaving one out would shift all that follow onto the wrong block when loading.
    for (const std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            CStuff* block = asStuff(object);
            if (block == nullptr || block->objectClass != CStuff::classBlock)
                continue;
            CXmlWriter::pushElement(writer, "block");
            CXmlWriter::setAttribute(writer, "posz", block->position.z);
            CXmlWriter::setAttribute(writer, "bonus", int32_t(block->bonusType));
            CXmlWriter::setAttribute(writer, "health", int32_t(block->health));
            CXmlWriter::popElement(writer);
        }
    }
}

// Puts a saved state onto a level already built from the same map. The stored values are limited
// to what the level could hold itself, since a damaged file could otherwise leave it impossible to
// finish.
void CLevel::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const std::vector<TiXmlElement*> blocks = CXmlElement::childrenNamed(element, "block");
    const std::vector<TiXmlElement*> items = CXmlElement::childrenNamed(element, "bonusblock");

    if (CStuff* wall = CStuff::bonusWall) {
        // Raised it has 5; a wall that never sank would keep every ball in play.
        wall->health = int32_t(restoredFloat(CXmlElement::getFloat(element, "blockHealth"), 0.0f, 5.0f, 0.0f));
        wall->position.x = wall->startPosition.x;
        wall->updateTransform();
    }
    // A file without the attribute counts as not started, so the blocks drop in again.
    started = CXmlElement::getBool(element, "isStarted", false);

    // The stored blocks in order against the level's blocks in order; bonus items and debris
    // are no blocks and are not stored as such.
    size_t next = 0;
    for (std::vector<CObject*>* list : blockLists) {
        for (CObject* object : *list) {
            CStuff* block = asStuff(object);
            if (block == nullptr || block->objectClass != CStuff::classBlock)
                continue;
            // Leaves only the inner loop, but the next list stops at its first block in the same
            // way. Blocks without a stored entry keep the state they were built with.
            if (next >= blocks.size())
                break;
            const TiXmlElement* stored = blocks[next++];
            // Between its drop-in height and the field: a block out of that range would keep the
            // level from starting, and one with more health than it is built with from ending.
            block->position.z = restoredFloat(CXmlElement::getFloat(stored, "posz"), 0.0f,
                                              std::max(block->startPosition.z, 0.0f), block->startPosition.z);
            block->bonusType = int32_t(CXmlElement::getInt64Hex(stored, "bonus"));
            block->health = restoredInt(CXmlElement::getInt64Hex(stored, "health"), 0, block->maxHealth);
            block->updateTransform();
            const int32_t type = block->type;
            auto modelOf = [](int32_t kind) -> CScene* {
                return kind >= 0 && size_t(kind) < blockModels.size() ? blockModels[size_t(kind)] : nullptr;
            };
            // The intact model goes on first, because the block may still show a damaged one; the
            // damaged model below then replaces it where the health calls for it.
            if (isRealModel(modelOf(type)))
                block->setModel(modelOf(type));
            if (block->health > 0) {
                CScene* damaged = nullptr;
                // Health is above 0 here and is compared with the count, so the index stays inside
                // the array: health 1 reads entry 0.
                if (type == CStuff::kindArmoured && block->health <= armouredModelCount)
                    damaged = armouredBlockModels[block->health - 1];
                // Kind 31 keeps its model when hit, as the hit rule has it.
                else if (type >= 16 && type <= 30 && block->health == 1)
                    damaged = modelOf(type - 16);
                if (isRealModel(damaged))
                    block->setModel(damaged);
                block->updateTransform();
            }
        }
    }

    if (blockLists.empty())
        return;  // nowhere to put bonus items
    // Each smashed block releases at most one bonus item.
    int itemsLeft = countBlocks();
    for (const TiXmlElement* stored : items) {
        // Kept at 64 bits until the range check, so a huge stored number cannot wrap round to a
        // valid type when it is narrowed.
        const int64_t type = CXmlElement::getInt64Hex(stored, "number");
        if (type < 0 || type >= CStuff::bonusTypeCount || !isRealModel(CStuff::bonusTemplates[type]))
            continue;
        CScene* templ = CStuff::bonusTemplates[type];
        const Vector3D at(CXmlElement::getFloat(stored, "posx"), CXmlElement::getFloat(stored, "posy"),
                          CXmlElement::getFloat(stored, "posz"));
        // Text in the file can yield an infinity or a NaN, and an item at such a place could not
        // be moved or hit.
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
            continue;
        // Checked after the tests above, so entries that are refused do not use up the allowance.
        if (itemsLeft <= 0)
            break;
        --itemsLeft;
        CStuff* item = new CStuff(this, int32_t(type), Vector2D(0.0f, 0.0f), at, extentOf(templ), Vector3D(), templ,
                                  "bonusItem", 0);
        item->updateTransform();
        item->fallSpeed = float(CXmlElement::getInt64Hex(stored, "xspeed"));
        // Goes straight into the list, which nothing is walking now. Through addObject the item
        // would appear only at the next update, and be deleted there if the level were cleared.
        blockLists.front()->push_back(item);
    }
}
