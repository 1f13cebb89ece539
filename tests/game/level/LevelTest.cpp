// Levels built from small Tiled maps: object placement, the step's queues and drop-in, restart with
// random bonuses, debris, lights, and the saved-game entries.
#include "BoundingBox.h"
#include "CEnemy.h"
#include "CFog.h"
#include "CItem.h"
#include "CLevel.h"
#include "CAction.h"
#include "CPlatform.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "CStuff.h"
#include "CTiledMap.h"
#include "CXmlDocument.h"
#include "BuiltGame.h"
#include "CXmlWriter.h"
#include "HostFakes.h"
#include "FakeResourceFactory.h"
#include "Light.h"
#include "MainActivity.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Records what activation hands over besides the lights.
class LevelSpyRenderer : public SceneSpyRenderer
{
public:
    using SceneSpyRenderer::SceneSpyRenderer;
    void setAmbientColor(float r, float g, float b) override { ambient = Vector3D(r, g, b); }
    void setFog(CFog* f) override { fog = f; }
    Vector3D ambient{-1.0f, -1.0f, -1.0f};
    CFog* fog = reinterpret_cast<CFog*>(1);
};

// A model of one triangle pair spanning from `low` to `high`, the first node's box starting at low.x.
std::string modelText(const Vector3D& low, const Vector3D& high)
{
    auto v = [](float x, float y, float z) {
        return "{" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "}";
    };
    return "GeometryNode $node1\n{\n\tName {string {\"m\"}}\n\tObjectRef {ref {$geometry1}}\n"
           "\tMaterialRef (index = 0) {ref {$material1}}\n}\n"
           "GeometryObject $geometry1\t// the box\n{\n\tMesh (primitive = \"triangles\")\n\t{\n"
           "\t\tVertexArray (attrib = \"position\")\n\t\t{\n\t\t\tfloat[3] {" +
        v(low.x, low.y, low.z) + ", " + v(high.x, low.y, low.z) + ", " + v(low.x, high.y, low.z) + ", " +
        v(high.x, high.y, high.z) +
        "}\n\t\t}\n"
        "\t\tVertexArray (attrib = \"normal\")\n\t\t{\n\t\t\tfloat[3] {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, "
        "1}}\n\t\t}\n"
        "\t\tVertexArray (attrib = \"texcoord\")\n\t\t{\n\t\t\tfloat[2] {{0, 0}, {1, 0}, {0, 1}, {1, 1}}\n\t\t}\n"
        "\t\tIndexArray (material = 0)\n\t\t{\n\t\t\tunsigned_int32[3] {{0, 1, 2}, {1, 3, 2}}\n\t\t}\n\t}\n}\n"
        "Material $material1\n{\n\tColor (attrib = \"diffuse\") {float[3] {{1, 1, 1}}}\n}\n";
}

// Block tileset "blocks" (gids 1-40), enemies (41-42), items (43-45), action tiles (46-47),
// "levelBuildBase" (48-50), on a map 4 tiles wide and 5 high.
std::string mapText(const std::string& body, const std::string& properties = "")
{
    return "<?xml version=\"1.0\"?>\n"
           "<map width=\"4\" height=\"5\" tilewidth=\"128\" tileheight=\"128\">\n" +
        properties +
        "<tileset firstgid=\"1\" name=\"blocks\" tilewidth=\"128\" tileheight=\"128\" tilecount=\"40\"/>\n"
        "<tileset firstgid=\"41\" name=\"enemyWalkers\" tilewidth=\"128\" tileheight=\"128\" tilecount=\"2\"/>\n"
        "<tileset firstgid=\"43\" name=\"items\" tilewidth=\"128\" tileheight=\"128\" tilecount=\"3\"/>\n"
        "<tileset firstgid=\"46\" name=\"tilesActionA\" tilewidth=\"128\" tileheight=\"128\" tilecount=\"2\"/>\n"
        "<tileset firstgid=\"48\" name=\"levelBuildBase\" tilewidth=\"128\" tileheight=\"128\" tilecount=\"3\"/>\n" +
        body + "</map>\n";
}

// A 4 x 5 layer of that name; cells maps (column, row) to gid.
std::string layerText(const std::string& name, std::initializer_list<std::tuple<int, int, int>> cells)
{
    int gids[5][4] = {};
    for (const auto& [c, r, gid] : cells)
        gids[r][c] = gid;
    std::string text = "<layer name=\"" + name + "\" width=\"4\" height=\"5\"><data>";
    for (auto& row : gids) {
        for (int gid : row)
            text += "<tile gid=\"" + std::to_string(gid) + "\"/>";
    }
    return text + "</data></layer>\n";
}

class LevelTest : public ::testing::Test
{
protected:
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    HostFakes hosts;
    MainActivity game;
    FakeFactory factory;
    LevelSpyRenderer spy{&game};
    CShaderProgram programs[2];
    CShaderProgram** const globals[2] = {&program3D, &program3DNoTexCoordsBones};
    CShaderProgram* saved[2] = {};
    std::vector<CLevel*> levels;

    LevelTest()
    {
        game.resourceManager = new CResourceManager();
        for (int i = 0; i < 2; ++i) {
            saved[i] = *globals[i];
            *globals[i] = &programs[i];
        }
        writeModel("objects/0", Vector3D(0, 0, 0), Vector3D(1, 2, 1));
        writeModel("objects/1", Vector3D(0.25f, 0, 0), Vector3D(1, 2, 1));
        writeModel("objects/2", Vector3D(0, 0, 0), Vector3D(1, 2, 1));
        writeModel("objects/17", Vector3D(0, 0, 0), Vector3D(1, 2, 1));
        writeModel("objects/enemy_0", Vector3D(0, 0, 0), Vector3D(1, 1, 1));
        CLevel::moverClock = 0.0f;
    }
    ~LevelTest() override
    {
        for (CLevel* level : levels)
            delete level;
        releaseSharedModels();
        for (int i = 0; i < 2; ++i)
            *globals[i] = saved[i];
        deleteImportedLights();
        sceneResourceManager = nullptr;
    }

    void writeModel(const std::string& name, const Vector3D& low, const Vector3D& high)
    {
        writeFileBytes(folder / (name + ".ogex"), modelText(low, high));
    }

    // The shared tables belong to the run; each test gives them back.
    static void releaseSharedModels()
    {
        std::set<CScene*> models;
        takeLevelModelTables(models);
        releaseModels(models);
    }

    CLevel* build(const std::string& text, const std::string& name = "level/level1", int index = 0)
    {
        writeFileBytes(folder / (name + ".tmx"), text);
        CLevel* level = CLevel::build(&game, name, index);
        if (level != nullptr)
            levels.push_back(level);
        return level;
    }

    // Two blocks of kinds 0 and 1 in layer "Front", one of kind 17 in "Back".
    CLevel* buildBlocks()
    {
        return build(mapText(layerText("Front", {{0, 0, 1}, {1, 0, 2}}) + layerText("Back", {{2, 3, 18}})));
    }

    static void settle(CLevel& level)
    {
        for (int i = 0; i < 100 && !level.started; ++i)
            level.update(0.1f);
    }

    static std::vector<CStuff*> stuffOf(const CLevel& level)
    {
        std::vector<CStuff*> all;
        for (const std::vector<CObject*>* list : level.blockLists) {
            for (CObject* object : *list)
                all.push_back(dynamic_cast<CStuff*>(object));
        }
        return all;
    }
};

void expectVector(const Vector3D& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(LevelTest, BuildPlacesEveryKindOfObject)
{
    CLevel* level = build(
        mapText(layerText("Front", {{0, 0, 1}, {1, 0, 2}, {3, 0, 4}, {0, 1, 41}, {1, 1, 43}, {2, 1, 46}, {3, 1, 50}}) +
                layerText("Back", {{1, 2, 2}}) + layerText("Ghost", {{2, 2, 4}}) + layerText("Front", {{0, 3, 1}})),
        "level/level1", 3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->index, 3);
    EXPECT_EQ(level->name, "level/level1");
    EXPECT_EQ(level->mapWidth, 4);
    EXPECT_EQ(level->mapHeight, 5);
    // The map's cells were read once, for this build, and are gone.
    for (const CTiledLayerEntry* entry : level->map->layerEntries) {
        if (entry->tileLayer) {
            EXPECT_TRUE(entry->tileLayer->cells.empty()) << entry->tileLayer->name;
        }
    }
    EXPECT_EQ(level->extentX, 4);
    EXPECT_EQ(level->extentY, 10);
    expectVector(CLevel::fieldMinimum, 2, 4, 0);
    expectVector(CLevel::fieldMaximum, 2, 6, 0);
    expectVector(level->farPoint, -800, -800, -800);
    EXPECT_FALSE(level->started);

    // Same-named layers share one list; a layer of missing models makes none.
    ASSERT_EQ(level->blockLists.size(), 2u);
    const std::vector<CObject*>& front = *level->blockLists[0];
    ASSERT_EQ(front.size(), 4u);
    ASSERT_EQ(level->blockLists[1]->size(), 1u);
    struct Expected
    {
        int kind;
        float x, y, z;  // position (z: the drop-in height)
        float offsetX, width;
    } const blocks[] = {{0, 0, 0, 0, 0, 1}, {1, 1, 0, 2, -0.25f, 0.75f}, {2, 3, 2, 8, 0, 1}, {0, 0, 6, 6, 0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CStuff* block = dynamic_cast<CStuff*>(front[i]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->kind, blocks[i].kind);
        EXPECT_EQ(block->objectClass, CStuff::classBlock);
        EXPECT_EQ(block->name, "Front");
        EXPECT_EQ(block->ownerLevel, level);
        expectVector(block->position, blocks[i].x, blocks[i].y, blocks[i].z);
        expectVector(block->size, blocks[i].width, 2, 1);
        EXPECT_FLOAT_EQ(block->drawOffset.x, blocks[i].offsetX);
    }
    EXPECT_EQ(front[2]->model, CLevel::blockModels[2]);
    expectVector(level->basePosition, 6, 2, 0);  // the build-base tile of local id 2 at (3, 1)
    EXPECT_EQ(front[1]->tilePosition.x, 1.0f);

    ASSERT_EQ(level->enemyList.size(), 1u);
    expectVector(level->enemyList[0]->position, 0, 2.5f, 0);
    expectVector(level->enemyList[0]->drawOffset, 0.5f, -0.5f, 0);
    EXPECT_TRUE(isRealModel(level->enemyList[0]->model));  // the enemy's own copy of the shared model

    ASSERT_EQ(level->itemList.size(), 1u);
    expectVector(level->itemList[0]->position, 1.4f, 2, 0.2f);
    expectVector(level->itemList[0]->drawOffset, 0.5f, -1, 0);
    EXPECT_EQ(level->itemList[0]->column, 1);

    ASSERT_EQ(level->actionList.size(), 1u);
    expectVector(level->actionList[0]->position, 2, 2, 0);
    expectVector(level->actionList[0]->drawOffset, 0, 0, 0);
    EXPECT_EQ(CEnemy::currentLevel(), level);
}

TEST_F(LevelTest, ObjectGroupsBecomeTriggerBoxesByTheirColour)
{
    struct Case
    {
        const char* colour;
        int type;
        const char* name;
    } const cases[] = {
        {"#ffffff", 999695, "trigger"}, {"#ffff00", 999692, "trigger"}, {"#ff00ff", 999693, "trigger"},
        {"#ff0000", 999694, "trigger"}, {"#00ffff", 999691, "trigger"}, {"#00ff80", 999688, "trigger"},
        {"#0000ff", 999689, "trigger"}, {"#000000", 999690, "trigger"}, {"#808080", 999687, "collision"},
    };
    std::string groups;
    for (const Case& c : cases) {
        groups += std::string("<objectgroup color=\"") + c.colour +
            "\"><object x=\"256\" y=\"128\" width=\"128\" height=\"256\"/></objectgroup>\n";
    }
    CLevel* level = build(mapText(groups));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->triggerList.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].colour);
        const CObject& box = *level->triggerList[i];
        EXPECT_NE(dynamic_cast<const CPlatform*>(&box), nullptr);
        EXPECT_EQ(box.type, cases[i].type);
        EXPECT_EQ(box.name, cases[i].name);
        EXPECT_EQ(box.model, nullptr);
        expectVector(box.position, 2, 2, 0);
        expectVector(box.size, 1, 4, 0);
        EXPECT_EQ(box.tilePosition.y, 1.0f);
    }
}

TEST_F(LevelTest, SharedModelsAreLoadedOnceAndItemModelsPerLevelFromOneImport)
{
    const std::string text = mapText(layerText("Front", {{0, 0, 1}, {0, 1, 41}, {1, 1, 43}}));
    CLevel* first = build(text, "level/level1");
    CScene* const enemyModel = CLevel::enemyModels[0];
    CLevel* second = build(text, "level/level2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CLevel::blockModels.size(), 40u);
    EXPECT_EQ(first->blockLists[0]->front()->model, second->blockLists[0]->front()->model);
    ASSERT_EQ(CLevel::enemyModels.size(), 2u);
    EXPECT_EQ(CLevel::enemyModels[0], enemyModel);
    EXPECT_EQ(second->enemyList.size(), 1u);
    ASSERT_EQ(first->itemModels.size(), 3u);
    EXPECT_TRUE(isRealModel(first->itemModels[0]));
    EXPECT_NE(first->itemModels[0], second->itemModels[0]);
    ASSERT_FALSE(CLevel::itemSources.empty());
    EXPECT_EQ(first->itemModels[0]->materials, CLevel::itemSources[0]->materials);
    EXPECT_EQ(second->itemModels[0]->materials, CLevel::itemSources[0]->materials);
    EXPECT_EQ(first->itemList[0]->model, first->itemModels[0]);
}

TEST_F(LevelTest, AMapThatDoesNotOpenMakesNoLevel)
{
    EXPECT_EQ(CLevel::build(&game, "level/missing", 0), nullptr);
}

TEST_F(LevelTest, BlocksDropInAndThenTheLevelStarts)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    level->update(0.01f);  // 1.5 down: the block at height 2 is not in yet
    EXPECT_FALSE(level->started);
    EXPECT_FLOAT_EQ(level->blockLists[0]->at(1)->position.z, 0.5f);
    level->update(0.01f);  // never below 0
    EXPECT_EQ(level->blockLists[0]->at(1)->position.z, 0.0f);
    settle(*level);
    EXPECT_TRUE(level->started);
    for (CStuff* block : stuffOf(*level))
        EXPECT_EQ(block->position.z, 0.0f);

    // Blocks already down: started after the first step. One below 0 keeps it from starting.
    level->restart();
    for (CStuff* block : stuffOf(*level))
        block->position.z = 0.0f;
    level->update(0.01f);
    EXPECT_TRUE(level->started);
    level->restart();
    for (CStuff* block : stuffOf(*level))
        block->position.z = 0.0f;
    stuffOf(*level)[0]->position.z = -1.0f;
    level->update(0.01f);
    EXPECT_FALSE(level->started);
}

// A block that queues work from inside its own update, and notes the list it is walked in.
class QueuingBlock : public CStuff
{
public:
    QueuingBlock(CLevel* level)
        : CStuff(level, 0, Vector2D(0, 0), Vector3D(5, 5, 0), Vector3D(1, 2, 1), Vector3D(), nullptr, "Front", 0)
    {}
    bool update(float) override
    {
        seenSize = ownerLevel->blockLists[0]->size();
        if (fallOut) {
            ownerLevel->addFallingObject(this);
            ownerLevel->addFallingObject(this);  // twice in one step: deleted once
        }
        if (spawn)
            ownerLevel->addObject(new CStuff(ownerLevel, 0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(),
                                             nullptr, "bonusItem", 0));
        return true;
    }
    size_t seenSize = 0;
    bool fallOut = false;
    bool spawn = false;
};

TEST_F(LevelTest, QueuedAdditionsAndDeletionsWaitForTheNextStep)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    settle(*level);
    std::vector<CObject*>& front = *level->blockLists[0];
    auto* spawner = new QueuingBlock(level);
    auto* leaver = new QueuingBlock(level);
    spawner->spawn = true;
    leaver->fallOut = true;
    front.push_back(spawner);
    front.push_back(leaver);

    level->update(0.01f);
    EXPECT_EQ(spawner->seenSize, 4u);  // neither queue changed the list while it was walked
    EXPECT_EQ(leaver->seenSize, 4u);
    EXPECT_FALSE(leaver->active);
    ASSERT_EQ(level->pendingDeletions.size(), 1u);
    ASSERT_EQ(level->pendingAdditions.size(), 1u);
    leaver->fallOut = spawner->spawn = false;

    level->update(0.01f);  // the new object joins, the leaver is gone
    EXPECT_EQ(spawner->seenSize, 4u);
    EXPECT_EQ(front.size(), 4u);
    EXPECT_EQ(std::count(front.begin(), front.end(), leaver), 0);
    EXPECT_EQ(dynamic_cast<CStuff*>(front.back())->objectClass, CStuff::classBonusItem);
    EXPECT_TRUE(level->pendingDeletions.empty());
    EXPECT_TRUE(level->pendingAdditions.empty());

    // Once cleared, new objects are deleted at once.
    level->cleared = true;
    level->addObject(
        new CStuff(level, 0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "particle", 0));
    level->update(0.01f);
    EXPECT_EQ(front.size(), 4u);
}

TEST_F(LevelTest, EnemiesAndExtraObjectsLeaveTheirListsAtTheNextStep)
{
    CLevel* level = build(mapText(layerText("Front", {{0, 0, 1}, {0, 1, 41}, {2, 3, 41}})));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->enemyList.size(), 2u);
    CEnemy* enemy = level->enemyList[0];
    level->removeEnemy(enemy);
    level->removeEnemy(enemy);
    EXPECT_FALSE(enemy->active);
    EXPECT_EQ(level->enemyRemovals.size(), 1u);
    EXPECT_EQ(level->enemyList.size(), 2u);
    level->update(0.01f);
    ASSERT_EQ(level->enemyList.size(), 1u);
    EXPECT_NE(level->enemyList[0], enemy);

    // Extra objects stay active when queued, and leave once.
    auto* extra = new CPlatform(1, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 0), Vector3D(), nullptr, "extra");
    CPlatform::spawnList.push_back(extra);
    level->update(0.01f);
    ASSERT_EQ(level->extraList.size(), 1u);
    level->queueExtraObject(extra);
    level->queueExtraObject(extra);
    EXPECT_TRUE(extra->active);
    level->update(0.01f);
    EXPECT_TRUE(level->extraList.empty());
    EXPECT_TRUE(level->pendingExtraRemovals.empty());
}

TEST_F(LevelTest, RestartPutsBlocksBackAndDealsBonusesFromTheTable)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    settle(*level);
    for (CStuff* block : stuffOf(*level))
        block->health = 0;
    EXPECT_EQ(level->countLiveBlocks(), 0);

    srand(11);
    level->restart();
    EXPECT_FALSE(level->started);
    EXPECT_EQ(level->countLiveBlocks(), 3);
    std::vector<int> first;
    for (CStuff* block : stuffOf(*level)) {
        EXPECT_EQ(block->health, block->maxHealth);
        EXPECT_EQ(block->position.z, block->startPosition.z);
        first.push_back(block->bonusType);
    }
    EXPECT_EQ(stuffOf(*level)[2]->health, 2);  // kind 17: a hard block
    srand(11);
    level->restart();
    std::vector<int> again;
    for (CStuff* block : stuffOf(*level))
        again.push_back(block->bonusType);
    EXPECT_EQ(first, again);

    // Over many passes: about one block in nine gets a bonus, never 11 or 12, each from the table.
    srand(5);
    int given = 0, rolls = 0;
    std::set<int> seen;
    for (int pass = 0; pass < 600; ++pass) {
        level->restart();
        for (CStuff* block : stuffOf(*level)) {
            ++rolls;
            if (block->bonusType == -1)
                continue;
            ++given;
            seen.insert(block->bonusType);
        }
    }
    EXPECT_NEAR(double(given) / rolls, 0.11, 0.03);
    EXPECT_EQ(seen.count(11), 0u);
    EXPECT_EQ(seen.count(12), 0u);
    const std::set<int> table(std::begin(CLevel::bonusTable), std::end(CLevel::bonusTable));
    for (int type : seen)
        EXPECT_EQ(table.count(type), 1u) << type;
}

TEST_F(LevelTest, DebrisPiecesFollowTheParticleQuality)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    CStuff* block = stuffOf(*level)[1];
    block->position = Vector3D(4, 6, 0);
    struct Case
    {
        int quality;
        size_t pieces;
    } const cases[] = {{1, 0}, {2, 2}, {3, 5}, {0, 5}, {9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        game.pariclesQuality = c.quality;
        level->spawnDebris(block, 0.0f);
        ASSERT_EQ(level->pendingAdditions.size(), c.pieces);
        for (CObject* object : level->pendingAdditions) {
            CStuff* piece = dynamic_cast<CStuff*>(object);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->objectClass, CStuff::classDebris);
            EXPECT_EQ(piece->type, CLevel::debrisKind);
            expectVector(piece->position, 4, 6, 10);
            EXPECT_EQ(piece->model, block->model);
            EXPECT_EQ(piece->tilePosition.y, 3.0f);
            const float speed = std::sqrt(piece->aux[0] * piece->aux[0] + piece->aux[1] * piece->aux[1]);
            EXPECT_GE(speed, 19.99f);
            EXPECT_LT(speed, 40.0f);
            EXPECT_GT(piece->aux[0], 0.0f);  // within 15 degrees of +x
            EXPECT_LE(std::fabs(piece->aux[1]), speed * 0.2589f);
            EXPECT_EQ(piece->aux[2], 2.0f);
            EXPECT_GE(piece->scale.x, 0.25f);
            EXPECT_LT(piece->scale.x, 0.5f);
        }
        level->update(0.01f);  // into the first block list; only debris is drawn in the debris pass
        EXPECT_TRUE(level->pendingAdditions.empty());
    }
    EXPECT_EQ(level->blockLists[0]->size(), 2u + 2u + 5u * 3u);

    // Only blocks break into debris.
    CStuff item(level, 3, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "bonusItem", 0);
    level->spawnDebris(&item, 0.0f);
    level->spawnDebris(nullptr, 0.0f);
    EXPECT_TRUE(level->pendingAdditions.empty());
}

TEST_F(LevelTest, ActivationHandsTheMapsLightingToTheRenderer)
{
    writeFileBytes(folder / "level/env1.xml",
                   "<env><ambiente color=\"0.2,0.3,0.4\"/><fog color=\"1,1,1\" start=\"1\" end=\"9\"/>"
                   "<light name=\"sun\" pos=\"0,0,50\" color=\"1,1,1\" castShadow=\"true\"/>"
                   "<light name=\"lamp\" pos=\"0,5,5\" color=\"1,0,0\"/></env>");
    CLevel* level =
        build(mapText(layerText("Front", {{0, 0, 1}}),
                      "<properties><property name=\"env\" type=\"file\" value=\"env1.xml\"/></properties>"));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->map->lights.size(), 2u);
    level->cleared = true;
    level->activate();
    EXPECT_FALSE(level->cleared);
    ASSERT_EQ(spy.lightList().size(), 2u);
    EXPECT_EQ(level->shadowLight, level->map->lights[0]);
    EXPECT_TRUE(level->lightsOn);
    EXPECT_TRUE(spy.isLightingEnabled());
    expectVector(spy.ambient, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(spy.fog, level->map->fog);

    level->deactivate();
    EXPECT_TRUE(spy.lightList().empty());
    EXPECT_EQ(level->shadowLight, nullptr);
    EXPECT_EQ(level->map->lights.size(), 2u);  // removed, not deleted

    // A map without lights switches the lighting off.
    CLevel* dark = build(mapText(layerText("Front", {{0, 0, 1}})), "level/level2");
    ASSERT_NE(dark, nullptr);
    dark->activate();
    EXPECT_FALSE(dark->lightsOn);
    EXPECT_FALSE(spy.isLightingEnabled());
    EXPECT_EQ(spy.fog, nullptr);
    EXPECT_EQ(dark->shadowLight, nullptr);
}

TEST_F(LevelTest, StoredStateRoundTrip)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    CStuff::bonusTemplates[3] = loadObjectModel("0");
    ASSERT_TRUE(isRealModel(CStuff::bonusTemplates[3]));
    settle(*level);
    std::vector<CStuff*> blocks = stuffOf(*level);
    blocks[0]->health = 0;
    blocks[0]->bonusType = 5;
    blocks[2]->health = 1;  // the hard block, hit once
    blocks[2]->position.z = 3.5f;
    auto* item = new CStuff(level, 3, Vector2D(0, 0), Vector3D(1.5f, 2.25f, 2.5f), Vector3D(1, 1, 1), Vector3D(),
                            CStuff::bonusTemplates[3], "bonusItem", 0);
    item->fallSpeed = 7.6f;
    level->blockLists[0]->push_back(item);

    CXmlWriter* writer = CXmlWriter::create("gamestate", "gamestate");
    CXmlWriter::pushElement(writer, "level");
    level->saveState(writer, true);
    CXmlWriter::popElement(writer);
    CXmlWriter::pushElement(writer, "level");
    level->saveState(writer, false);
    const std::string text = writer->streamText();
    CXmlDocument::free(writer);
    EXPECT_NE(text.find("<level index=\"0\" name=\"level/level1\" blockHealth=\"0\" isStarted=\"true\">"
                        "<bonusblock posx=\"1.500000\" posy=\"2.250000\" posz=\"2.500000\" number=\"3\" xspeed=\"7\" />"
                        "<block posz=\"0.000000\" bonus=\"5\" health=\"0\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<level index=\"0\" name=\"level/level1\" blockHealth=\"0\" isStarted=\"true\" />"),
              std::string::npos)
        << text;

    // Read into a fresh level of the same map.
    CLevel* restored =
        build(mapText(layerText("Front", {{0, 0, 1}, {1, 0, 2}}) + layerText("Back", {{2, 3, 18}})), "level/level2");
    ASSERT_NE(restored, nullptr);
    TiXmlDocument* document = CXmlDocument::parse(text.c_str(), "gamestate");
    ASSERT_NE(document, nullptr);
    restored->loadState(CXmlDocument::rootElement(document)->FirstChildElement("level"));
    CXmlDocument::free(document);
    EXPECT_TRUE(restored->started);
    std::vector<CStuff*> back = stuffOf(*restored);  // the bonus item joins the first list
    ASSERT_EQ(back.size(), 4u);
    std::swap(back[2], back[3]);
    EXPECT_EQ(back[0]->health, 0);
    EXPECT_EQ(back[0]->bonusType, 5);
    EXPECT_EQ(back[2]->health, 1);
    EXPECT_EQ(back[2]->position.z, 3.5f);
    EXPECT_EQ(back[2]->model, CLevel::blockModels[1]);  // the damaged look of kind 17
    CStuff* again = back[3];
    EXPECT_EQ(again->objectClass, CStuff::classBonusItem);
    EXPECT_EQ(again->kind, 3);
    EXPECT_EQ(again->fallSpeed, 7.0f);
    expectVector(again->position, 1.5f, 2.25f, 2.5f);
    EXPECT_EQ(again->model, CStuff::bonusTemplates[3]);
}

TEST_F(LevelTest, StoredStateTakesShortAndOddRecordsAsTheyStand)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    srand(3);
    level->restart();
    std::vector<CStuff*> blocks = stuffOf(*level);
    const int lastBonus = blocks[2]->bonusType;
    TiXmlDocument* document =
        CXmlDocument::parse("<level index=\"0\" name=\"x\"><block posz=\"0\" health=\"#1\" bonus=\"0x2\"/><block/>"
                            "<bonusblock number=\"99\"/><bonusblock number=\"-1\"/><bonusblock number=\"4\"/></level>",
                            "gamestate");
    ASSERT_NE(document, nullptr);
    level->loadState(CXmlDocument::rootElement(document));
    CXmlDocument::free(document);
    EXPECT_FALSE(level->started);  // absent: not started
    EXPECT_EQ(blocks[0]->health, 1);
    EXPECT_EQ(blocks[0]->bonusType, 2);
    EXPECT_EQ(blocks[1]->health, 0);  // attributes absent: 0
    EXPECT_EQ(blocks[1]->bonusType, 0);
    EXPECT_EQ(blocks[2]->health, 2);  // beyond the record: as restart made it
    EXPECT_EQ(blocks[2]->bonusType, lastBonus);
    EXPECT_EQ(stuffOf(*level).size(), 3u);  // no bonus item without a template
    level->loadState(nullptr);
}

// A record no game writes: each value comes back as the level can have it, so the level still
// starts and can still be cleared.
TEST_F(LevelTest, StoredStateBeyondAnyGameIsHeldToWhatTheLevelHas)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    CStuff::bonusTemplates[3] = loadObjectModel("0");
    ASSERT_TRUE(isRealModel(CStuff::bonusTemplates[3]));
    std::vector<CStuff*> blocks = stuffOf(*level);
    const float dropHeight = blocks[2]->startPosition.z;
    ASSERT_GT(dropHeight, 0.0f);
    std::string text = "<level blockHealth=\"1e30\"><block posz=\"-1\" health=\"1000000\"/>"
                       "<block posz=\"1e30\" health=\"-7\"/><block posz=\"1e39\" health=\"99999999999\"/>";
    for (int i = 0; i < 20000; ++i)
        text += "<bonusblock posx=\"5\" posy=\"4\" posz=\"2.5\" number=\"3\" xspeed=\"6\"/>";
    CStuff wall(nullptr, CStuff::kindBonusWall, Vector2D(0, 0), Vector3D(-8, 0, 0), Vector3D(1, 26, 1), Vector3D(),
                nullptr, "bonusWall", 0);
    CStuff* keptWall = CStuff::bonusWall;
    CStuff::bonusWall = &wall;
    text += "</level>";
    TiXmlDocument* document = CXmlDocument::parse(text.c_str(), "gamestate");
    ASSERT_NE(document, nullptr);
    level->loadState(CXmlDocument::rootElement(document));
    CXmlDocument::free(document);
    EXPECT_EQ(wall.health, 5);  // raised, and sinking with each hit
    EXPECT_EQ(blocks[0]->position.z, 0.0f);
    EXPECT_EQ(blocks[0]->health, 1);  // as built
    EXPECT_EQ(blocks[1]->position.z, blocks[1]->startPosition.z);
    EXPECT_EQ(blocks[1]->health, 0);
    EXPECT_EQ(blocks[2]->position.z, dropHeight);
    EXPECT_EQ(blocks[2]->health, 2);             // the hard block's two hits
    EXPECT_EQ(stuffOf(*level).size(), 3u + 3u);  // a bonus item per block at the most

    settle(*level);
    EXPECT_TRUE(level->started);
    CStuff::bonusWall = keptWall;
}

// A block that counts how often each pass draws it.
class DrawnBlock : public CStuff
{
public:
    DrawnBlock(CLevel* level, const std::string& name)
        : CStuff(level, 0, Vector2D(0, 0), Vector3D(), Vector3D(1, 2, 1), Vector3D(), nullptr, name, 0)
    {}
    void draw(int32_t pass, int32_t skipTransparent) override
    {
        ++draws;
        lastPass = pass;
        lastSkip = skipTransparent;
    }
    int draws = 0, lastPass = -1, lastSkip = -1;
};

TEST_F(LevelTest, TheDebrisPassDrawsOnlyDebris)
{
    CLevel* level = buildBlocks();
    ASSERT_NE(level, nullptr);
    auto* block = new DrawnBlock(level, "Front");
    auto* piece = new DrawnBlock(level, "particle");
    level->blockLists[0]->push_back(block);
    level->blockLists[0]->push_back(piece);
    level->drawObjects(true, 1);
    EXPECT_EQ(block->draws, 0);
    EXPECT_EQ(piece->draws, 1);
    EXPECT_EQ(piece->lastPass, 1);
    EXPECT_EQ(piece->lastSkip, 1);
    level->drawObjects(false, 0);
    EXPECT_EQ(block->draws, 1);
    EXPECT_EQ(block->lastPass, 0);
    EXPECT_EQ(piece->draws, 1);
}

TEST_F(LevelTest, HostileMapsBuildWithoutHarm)
{
    // No tile size: object groups make no boxes. A huge tile count: the table stays bounded.
    CLevel* level =
        build("<map width=\"2\" height=\"1\" tilewidth=\"0\" tileheight=\"0\">"
              "<tileset firstgid=\"1\" name=\"items\" tilecount=\"1000000000\"/>"
              "<layer name=\"L\" width=\"2\" height=\"1\"><data><tile gid=\"1\"/><tile gid=\"999999\"/></data></layer>"
              "<objectgroup color=\"#ffffff\"><object x=\"10\" y=\"10\" width=\"5\" height=\"5\"/></objectgroup>"
              "</map>");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->triggerList.empty());
    EXPECT_EQ(level->itemModels.size(), size_t(CLevel::maxTilesetModels));
    EXPECT_EQ(level->itemList.size(), 1u);  // local id 0 ("objects/0"); id 999998 has no entry
}

}  // namespace
