#pragma once

#include "CSceneBatch.h"
#include "Vector3D.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CAction;
class Frustum;
class CEnemy;
class CItem;
class CObject;
class CScene;
class CStuff;
class CTiledMap;
struct CTiledLayer;
struct CTiledObjectGroup;
class CXmlWriter;
class TiXmlElement;
struct CFileWatch;
class Light;
class MainActivity;

// One stage of the game, built once from a Tiled map and kept for the whole run. Tile (c, r) of
// the map lies at world (c * 1, r * 2, 0) in the x/y layout (the activity's playfieldPlane 1) and
// at (c * 1, 0, r * 1) in the x/z layout.
//
// The lists own their objects. They never change while they are walked: additions and removals
// are queued and the next update applies them. An object's `active` flag guards the removal
// queues, so an object is queued once.
class CLevel
{
public:
    static constexpr int bonusTableSize = 38;
    static constexpr int debrisKind = 99998745;
    static constexpr int blockShadowModelCount = 37;  // kinds 0 ... 36
    static constexpr int armouredModelCount = 5;      // by health - 1

    explicit CLevel(MainActivity* activity);
    ~CLevel();
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;

    // Builds the level from the map "<name>.tmx"; null when the map does not open.
    static CLevel* build(MainActivity* activity, const std::string& name, int index);

    void addObject(CObject* object);         // joins the first block list at the next update
    void addFallingObject(CObject* object);  // taken out of the first block list and deleted at the next update
    void queueExtraObject(CObject* object);  // taken out of the extra list at the next update
    void removeEnemy(CObject* object);       // taken out of the enemy list at the next update
    void pushEnemiesOut();                   // settles solid enemies against spare list 2

    void update(float dt);
    void drawObjects(bool debrisOnly, int pass);
    void drawOverlay() {}
    // A world set frames the field: its floor and rails lie over the playfield's, and its ground
    // reaches past every edge of the view, so neither the playfield nor the star field shows.
    bool hasWorldSet() const;
    // The parts of the stage that never move while it runs, its world set and the still scenery
    // around it, drawn alone (the scene pass's lighting as it is set); while
    // staticDrawnElsewhere is set, the scene pass of drawObjects leaves them out, as a picture of
    // them was put in place first.
    void drawStatic();
    // The flowing sheet alone, as the scene pass draws it; while sheetDrawnElsewhere is set the
    // scene pass leaves it out.
    void drawFlowingSheet();
    Frustum* cameraFrustum() const;  // the running camera's, or null
    bool isStatic(const CAction* action) const;
    static bool isWorldSet(const CAction* action);  // an active action tile of a world set, with its model
    static bool isWorldSetKind(int32_t type);       // the tile of a world set: 42 to 47
    // The models of the stage's world: its scenery and its sheet (each may be null), its world sets.
    std::vector<const CScene*> worldModels() const;
    // The pictures of the world sets fill several megabytes each and a stage shows one set: the
    // pictures of the other levels' sets that nothing of this one draws are unloaded (they keep
    // their names and kinds), and this one's are loaded where they are. The build imports the
    // world sets and the scenery with their pictures waiting, so the first stage of a world reads
    // them; one that does not load then is let go by its materials, which draw untextured. The
    // textures stay where the models point, so a picture is the same after the round trip.
    void showOnlyOwnWorld(const std::vector<CLevel*>& levels) const;
    // The blocks that keep their place and look until something hits them (not moving, not a
    // lit fuse, no item), for pictures of them kept beside the still one and the shadow map: the
    // scene pass (0) and the shadow passes (1, with their shadow models) have a batch each.
    // gatherStillBlocks puts them into the pass's batch and tells whether they differ from what
    // that batch last drew; drawStillBlocks and drawStillBlockShadows draw them (the pass's
    // lighting and programs as they are set). While stillBlocksDrawnElsewhere is set, drawObjects
    // leaves them out.
    bool gatherStillBlocks(int pass = 0);
    void drawStillBlocks() { stillBlocks[0].draw(); }
    void drawStillBlockShadows() { stillBlocks[1].draw(); }
    // The box in the world around the still blocks that drawStillBlocks last drew; false for none.
    bool stillBlocksBounds(float low[3], float high[3]) const { return stillBlocks[0].bounds(low, high); }
    bool staticDrawnElsewhere = false;
    bool sheetDrawnElsewhere = false;
    bool stillBlocksDrawnElsewhere = false;  // in the pass that drawObjects draws
    // The blocks of the scene pass and of the shadow passes, drawn as one batch each, and the
    // still blocks of each on their own.
    CSceneBatch blockBatches[2];
    CSceneBatch stillBlocks[2];
    void restart();        // back to the built state with new random bonuses
    void assignBonuses();  // the random bonus pass
    // Hands the map's lights, fog and ambient colour to the renderer, and keeps only this stage's
    // world pictures loaded (showOnlyOwnWorld).
    void activate();
    void deactivate();
    int countLiveBlocks() const;                   // blocks (class 0) with health above 0; 0: cleared
    int countBlocks() const;                       // blocks (class 0), smashed or not
    void spawnDebris(CStuff* block, float angle);  // angle in radians
    // The level's entries of the saved game, on the writer's current "level" element; the
    // placed objects only with withObjects (the level being played).
    void saveState(CXmlWriter* writer, bool withObjects) const;
    void loadState(TiXmlElement* element);  // in place of restart for the level being played

    // --- shared by every level for the whole run ---
    static MainActivity* activity;               // the activity that made the last level
    static Vector3D fieldMinimum, fieldMaximum;  // recomputed after every build
    static const Vector3D tileScale;             // (1, 2, 1)
    static float moverClock;                     // times the bounded moving blocks
    static const int bonusTable[bonusTableSize];
    // Block models by kind (local tile id), from the first block-family tileset met; the
    // armoured block's damage models by health - 1; shadow models of kinds 0 ... 36; enemy models
    // by local tile id from the first enemy tileset. Entries may be null or the no-model marker.
    static std::vector<CScene*> blockModels;
    static CScene* armouredBlockModels[armouredModelCount];
    static CScene* blockShadowModels[blockShadowModelCount];
    static std::vector<CScene*> enemyModels;
    // The item models as imported, by local tile id: a level's item models are clones of them,
    // so that the stages of a run import each only once.
    static std::vector<CScene*> itemSources;
    static bool blockModelsLoaded, enemyModelsLoaded;
    // The scenery of the world sets by model name ("<tile>_scenery", "<tile>_motion"): loaded by
    // the first level that places the set, shared by the others; entries may be the no-model
    // marker.
    static std::map<std::string, CScene*> sceneryModels;
    // The moving scenery slides along x at flowSpeed units a second and is set back every
    // flowWrap units, a whole number of repeats of its picture: it flows without a jump.
    static constexpr float flowSpeed = 0.5f, flowWrap = 32.0f;
    static float flowClock;

    std::vector<CObject*> pendingExtraRemovals;
    std::vector<CObject*> pendingItemRemovals;    // nothing fills it
    std::vector<CObject*> pendingActionRemovals;  // nothing fills it
    std::vector<CObject*> enemyRemovals;
    std::vector<CObject*> pendingDeletions;
    std::vector<CObject*> pendingAdditions;
    CFileWatch* fileWatch = nullptr;                 // change watch on the environment file; none on this platform
    std::vector<CScene*> extraModels;                // building never fills it; owned
    Light* shadowLight = nullptr;                    // the map's directional light while active
    std::vector<CScene*> itemModels;                 // of the "item" tileset by local id; owned clones
    CTiledMap* map = nullptr;                        // owned
    std::vector<CObject*> triggerList;               // trigger and collision boxes of the object groups
    std::vector<CObject*> spareList1;                // never filled
    std::vector<CObject*> spareList2;                // never filled; stepped and drawn like the others
    std::vector<CObject*> extraList;                 // fed only by platform code's spawn vector
    std::vector<std::vector<CObject*>*> blockLists;  // one per block layer name, in order; owned
    std::vector<CAction*> actionList;
    std::vector<CItem*> itemList;
    std::vector<CEnemy*> enemyList;
    int extentX = 0, extentY = 0;     // world units
    int mapWidth = 0, mapHeight = 0;  // tiles
    Vector3D basePosition;
    Vector3D farPoint;
    Vector3D spareVector;
    bool started = false;
    bool cleared = false;
    std::string name;
    int index = 0;
    bool lightsOn = true;
    // The scenery around the field of the world set the map places (its action tile), drawn in
    // the frame's level pass but not into the shadow maps, which cover the field only: the
    // static surroundings and the sheet that flows. Shared; null for none.
    CScene* scenery = nullptr;
    CScene* sceneryMotion = nullptr;

    // Enemies and extra objects the update took out of their lists: no list holds them any more,
    // but something may still point at them, so they go with the level.
    std::vector<CObject*> retiredObjects;

    // Tileset tables hold at most this many tiles; tiles beyond have no model.
    static constexpr int32_t maxTilesetModels = 4096;

private:
    int blockCount(bool liveOnly) const;
    static void recomputeFieldBounds(const CLevel& level);
    void buildObjectGroup(const CTiledObjectGroup& group, bool xyLayout);
    void buildTileLayer(const CTiledLayer& layer, bool xyLayout);
    std::vector<CObject*>& blockListFor(const std::string& layerName);
    void placeScenery(int32_t actionTile);
    template <typename List> void takeOut(List& list, std::vector<CObject*>& removals);
};
