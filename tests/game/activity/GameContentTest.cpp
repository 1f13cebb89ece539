// The game's own content as the build packs it into data.bin: every file the game asks for by
// name is there, and each one reads through the class that the game reads it with.
#include "BuildSettings.h"
#include "BuiltGame.h"
#include "CAssetArchive.h"
#include "CDigitFont.h"
#include "CLayoutObj.h"
#include "CParticle3DSystem.h"
#include "CTiledMap.h"
#include "CMapEnvironment.h"
#include "CXmlDocument.h"
#include "TextUtils.h"
#include "BoundingBox.h"
#include "CScene.h"
#include "CSceneNode.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "FakeResourceFactory.h"
#include "LayoutTestFolder.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int stageCount = builtStageCount;

std::string stageName(int n)
{
    return "level/level" + std::to_string(n);
}

int fieldCount(const char* text)
{
    return text ? static_cast<int>(splitString(text, ",").size()) : 0;
}

// An environment file with an ambient colour and lights whose position and colour have the
// three fields without which a light is skipped, one of them casting the shadows.
void expectLitEnvironment(const std::string& path)
{
    SCOPED_TRACE(path);
    TiXmlDocument* doc = CXmlDocument::load(path, currentArchive());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->RootElement(), nullptr);
    int lights = 0, shadows = 0;
    for (TiXmlElement* e = doc->RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        if (name == "ambiente") {
            EXPECT_EQ(fieldCount(e->Attribute("color")), 3);
        }
        if (name != "light")
            continue;
        ++lights;
        EXPECT_EQ(fieldCount(e->Attribute("pos")), 3);
        EXPECT_EQ(fieldCount(e->Attribute("color")), 3);
        if (e->Attribute("castShadow") && parseBool(e->Attribute("castShadow")))
            ++shadows;
    }
    EXPECT_GE(lights, 1);
    EXPECT_EQ(shadows, 1);
    CXmlDocument::free(doc);
}

// The built archive beside the program, made the archive that file opening falls back to.
struct MountedArchive
{
    MountedArchive()
        : archive(CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD)),
          previous(currentArchive())
    {
        setCurrentArchive(archive);
    }
    ~MountedArchive()
    {
        setCurrentArchive(previous);
        if (archive)
            CAssetArchive::close(archive);
    }
    CAssetArchive* archive;
    CAssetArchive* previous;
};

// The current directory is an empty folder, so nothing is read from the disk.
class BuiltContent : public ::testing::Test
{
protected:
    BuiltContent() { folder.activity.setArchive(archive); }
    ~BuiltContent() override { folder.activity.setArchive(nullptr); }
    bool has(const std::string& name) const { return archive && CAssetArchive::contains(archive, name); }

    MountedArchive mount;
    CAssetArchive* archive = mount.archive;
    LayoutTestFolder folder;
};

TEST_F(BuiltContent, HandWrittenFilesAreInTheArchive)
{
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> names = {
        "customConfig.ini",           "level/blocks.tsx",          "level/items.tsx",  "level/tilesAction.tsx",
        "level/levelBuildBase.tsx",   "level/enemies.tsx",         "level/blocks.png", "level/enemies.png",
        "objects/enemy_0.properties", "objects/enemy_1.properties"};
    for (int n = 1; n <= stageCount; ++n) {
        names.push_back(stageName(n) + ".tmx");
        names.push_back(stageName(n) + "_env.xml");
    }
    for (const char* layout : {"hud", "menuscreen", "gameover", "pause", "finish", "loading", "nix", "settings"})
        names.push_back(std::string(layout) + ".xml");
    for (const char* effect : {"blockBurst", "trailGlow", "paddleTransform", "itemAnim", "explosionBlock"})
        names.push_back(std::string("gfx/") + effect + ".partsys");
    for (const std::string& name : names)
        EXPECT_TRUE(has(name)) << name;
    // Level loading stops at the first missing number: the stages are numbered without a gap.
    EXPECT_FALSE(has(stageName(stageCount + 1) + ".tmx"));
}

TEST_F(BuiltContent, EveryStageIsAFieldOfBlocksWithItsTilesetsAndLights)
{
    ASSERT_NE(archive, nullptr);
    // The tilesets by name (which picks the family of their tiles) and tile count. The shared
    // block models are made from the first block-family tileset the game meets, so every one of
    // them counts the tiles of the block sheet.
    const std::vector<std::pair<std::string, int>> tilesets = {
        {"blocks", 48}, {"items", 48}, {"tilesAction", 48}, {"levelBuildBase", 48}, {"enemy", 2}};
    for (int n = 1; n <= stageCount; ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, stageName(n)));
        ASSERT_TRUE(map);
        EXPECT_FALSE(map->title.empty());  // the name the HUD shows when the stage starts
        EXPECT_EQ(map->width, 40);
        EXPECT_EQ(map->height, 13);
        EXPECT_EQ(map->tileWidth * 2, map->tileHeight);  // a cell is 1 x 2 units of the field
        ASSERT_EQ(map->tilesets.size(), tilesets.size());
        for (size_t i = 0; i < tilesets.size(); ++i) {
            EXPECT_EQ(map->tilesets[i]->name, tilesets[i].first);
            EXPECT_EQ(map->tilesets[i]->tileCount, tilesets[i].second);  // read from the external tileset file
        }
        ASSERT_NE(map->environment, nullptr);
        expectLitEnvironment(map->environment->path);

        int blocks = 0;
        for (const CTiledLayerEntry* entry : map->layerEntries) {
            const CTiledLayer* layer = entry->tileLayer;
            if (!layer)
                continue;
            ASSERT_EQ(layer->cells.size(), 40u * 13u) << layer->name;
            for (size_t i = 0; i < layer->cells.size(); ++i) {
                const CTiledTile* tile = layer->cells[i];
                ASSERT_NE(tile, nullptr);  // the XML cell form names every cell
                if (tile->gid == 0)
                    continue;
                const CTiledTileset* set = map->tilesetForGid(const_cast<CTiledTile*>(tile));
                ASSERT_NE(set, nullptr);
                EXPECT_LT(tile->gid - set->firstGid, set->tileCount);
                if (set->name == "blocks") {
                    ++blocks;
                    // Beyond the paddle's corner of the field: columns 10 to 39, every row.
                    EXPECT_GE(i % 40, 10u);
                }
            }
        }
        EXPECT_GE(blocks, 20);
    }
}

// The map editor shows a stage with the tile sheets beside its maps; they are the ones the
// build draws from the models' looks, committed so that the editor finds them.
TEST_F(BuiltContent, TheTileSheetsBesideTheMapsAreTheOnesTheBuildDraws)
{
    for (const char* sheet : {"level/blocks.png", "level/enemies.png"}) {
        const std::string committed = readFileBytes(std::string(QV_TEST_DATA_DIR) + "/" + sheet);
        const std::string drawn = readFileBytes(std::string(QV_BIN_DIR) + "/" + sheet);
        ASSERT_FALSE(drawn.empty()) << sheet;
        EXPECT_TRUE(committed == drawn)
            << "data/" << sheet << " differs from the one the build draws; refresh it with "
            << "quorvantix_gamepictures data level/blocks level/enemies (in the build's tools/)";
    }
}

TEST_F(BuiltContent, EveryLayoutLoadsWithTheNodesItsScreenLooksUp)
{
    ASSERT_NE(archive, nullptr);
    const std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
        {"hud.xml", {"score", "balls", "level", "stageName", "stageNameBand"}},
        {"menuscreen.xml",
         {"buttonPlay", "buttonSettings", "buttonMode", "lastScore", "highScore", "bottom", "hint", "padHint"}},
        {"pause",
         {"buttonContinue", "buttonMenu", "buttonSaveQuit", "buttonHover", "textGameMode", "textGameTime", "title"}},
        {"gameover.xml", {}},
        {"finish", {"time"}},
        {"loading", {}},
        {"nix", {}},
        {"settings",
         {"sliderSound",
          "sliderMusic",
          "soundBack",
          "musicBack",
          "buttonReset",
          "buttonAccept",
          "buttonCancel",
          "PanelResolution",
          "resolution1",
          "resolution4",
          "PanelAntialiasing",
          "Antialiasing",
          "PanelAnisotropic",
          "anisotropic3",
          "PanelShadow",
          "shadow3",
          "PanelBloom",
          "bloom",
          "PanelParticles",
          "particles3",
          "PanelBumpmapping",
          "bumpmapping",
          "PanelSpecularTextures",
          "specularTextures",
          "PanelTextureQuality",
          "textureQuality3",
          "PanelObjectDetails",
          "objectDetails3",
          "PanelVSync",
          "vsync",
          "PanelShowFPS",
          "showfps",
          "bottom",
          "hint",
          "padHint"}},
    };
    for (const auto& [file, nodes] : layouts) {
        SCOPED_TRACE(file);
        CLayoutObj* root = CLayoutObj::load(file, 0, 0, false, 1.0f, 1.0f);
        ASSERT_NE(root, nullptr);
        for (const std::string& node : nodes)
            EXPECT_NE(root->findChild(node), nullptr) << node;
        CLayoutObj::destroyTree(root);
    }
}

// The bars at the foot of the menu and the settings say what the keys and a gamepad's buttons do
// there: one text for each, side by side in the bar.
TEST_F(BuiltContent, TheHintBarsNameTheKeysAndTheButtons)
{
    ASSERT_NE(archive, nullptr);
    const struct
    {
        const char* layout;
        const char* keys[3];
        const char* buttons[3];
    } bars[] = {{"menuscreen.xml", {"Arrows", "Enter: select", "Esc: quit"}, {"D-pad", "A: select", "Back: quit"}},
                {"settings", {"Arrows", "Enter: select", "Esc: back"}, {"D-pad", "A: select", "B: back"}}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.layout);
        CLayoutObj* root = CLayoutObj::load(bar.layout, 0, 0, false, 1.0f, 1.0f);
        ASSERT_NE(root, nullptr);
        const CLayoutObj* bottom = root->findChild("bottom");
        const CLayoutObj* keys = root->findChild("hint");
        const CLayoutObj* pad = root->findChild("padHint");
        ASSERT_TRUE(bottom && keys && pad);
        EXPECT_TRUE(keys->parent == bottom && pad->parent == bottom);
        EXPECT_NE(keys->font, nullptr);
        EXPECT_NE(pad->font, nullptr);
        for (const char* words : bar.keys)
            EXPECT_NE(keys->text.find(words), std::string::npos) << words;
        for (const char* words : bar.buttons)
            EXPECT_NE(pad->text.find(words), std::string::npos) << words;
        CLayoutObj::destroyTree(root);
    }
}

TEST_F(BuiltContent, EveryParticleFileParsesIntoItsLayers)
{
    ASSERT_NE(archive, nullptr);
    const std::vector<std::pair<std::string, size_t>> effects = {{"gfx/blockBurst", 1},
                                                                 {"gfx/explosionBlock", 1},
                                                                 {"gfx/trailGlow", 0},
                                                                 {"gfx/paddleTransform", 0},
                                                                 {"gfx/itemAnim", 0}};
    for (const auto& [name, children] : effects) {
        SCOPED_TRACE(name);
        CParticle3DSystem system(&folder.activity, name);
        EXPECT_EQ(system.children.size(), children);
        EXPECT_EQ(system.blendMode, 1);  // every effect glows
    }
}

// The models the game loads from "objects/" by name, as the game's tables list them.
std::vector<std::string> modelNames()
{
    std::vector<std::string> names;
    for (int kind = 0; kind <= 36; ++kind) {
        names.push_back(std::to_string(kind));
        if (kind < 16 || kind > 27)  // 16 to 27 share the shadow of kind - 16
            names.push_back(std::to_string(kind) + "_0");
    }
    for (int tile = 37; tile <= 47; ++tile)  // the gems of item tiles, the world sets of action tiles
        names.push_back(std::to_string(tile));
    for (int hits = 1; hits <= 4; ++hits)
        names.push_back("32_" + std::to_string(hits));
    for (const char* size : {"tiny", "small", "normal", "big", "huge"})
        for (const char* variant : {"", "Glue", "Gun", "GunGlue"})
            names.push_back(std::string("paddle_") + size + variant);
    for (const char* name :
         {"itemSpeedPlus", "itemSpeedMinus", "itemGlowBall", "itemBallSplit", "itemWeapon", "itemGlue", "itemPaddleAdd",
          "itemPaddleSub", "itemBlockWall", "bonus10k", "bonus25k", "bonusNextLevel", "bonusTime", "bonusBall"})
        names.push_back(name);
    for (const char* name :
         {"itemSpeedPlus", "itemSpeedMinus", "itemGlowBall", "itemBallSplit", "itemGlue", "itemPaddleAdd",
          "itemPaddleSub", "itemBlockWall", "bonus25k", "bonusNextLevel", "bonusTime", "bonusBall"})
        names.push_back(std::string(name) + "_0");
    for (int d = 0; d <= 9; ++d)
        names.push_back("num" + std::to_string(d));
    // The messages have no _0 models: their shadows are drawn with the messages themselves.
    for (const char* name :
         {"textNextStage", "text10k", "text25k", "textBonusTime", "textBall+", "textSpeedUp", "textSpeedDown",
          "textWelcome", "textQuorvantix", "labelBalls", "labelScore", "labelStage"})
        names.push_back(name);
    for (const char* name :
         {"blockWall", "blockWall_0", "ball", "ball_0", "ballDanger", "ballDanger_0", "textPause", "textGameOver",
          "playfield", "playfield_0", "playfieldGlow", "exitAura1", "exitAura2", "enemy_0", "enemy_1"})
        names.push_back(name);
    return names;
}

TEST_F(BuiltContent, GeneratedFilesAreInTheArchiveUnderTheNamesTheGameAsks)
{
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> names;
    for (const std::string& model : modelNames())
        names.push_back("objects/" + model + ".fbx");
    for (const char* picture : {"textures/starfield",
                                "textures/stars01",
                                "textures/stars02",
                                "gfx/bullet",
                                "gfx/muzzle",
                                "gfx/black",
                                "gfx/buttonHover",
                                "gfx/buttonKids",
                                "gfx/buttonNormal",
                                "gfx/buttonHard",
                                "gfx/settingSoundBack0",
                                "gfx/settingSoundBack1",
                                "gfx/menuCheck0",
                                "gfx/menuCheck1",
                                "gfx/menuButton0",
                                "gfx/buttonMenu1",
                                "gfx/menuCheckHover",
                                "gfx/cookie_landscape",
                                "gfx/cookie_portrait",
                                "gfx/spark",
                                "gfx/glow",
                                "gfx/ring",
                                "gfx/star",
                                "textures/block",
                                "textures/playfield",
                                "textures/worldHarbour",
                                "textures/worldArena",
                                "textures/worldJade",
                                "textures/worldFoundry",
                                "textures/worldGlacier",
                                "textures/worldNebula",
                                "level/blocks",
                                "level/enemies"})
        names.push_back(std::string(picture) + ".png");
    for (const char* font : {"fonts/stdFont", "fonts/settings"}) {
        names.push_back(std::string(font) + ".xml");
        names.push_back(std::string(font) + ".png");
    }
    for (const std::string& name : names)
        EXPECT_TRUE(has(name)) << name;
}

// Every model the game loads, through the scene loader on a recording renderer.
class BuiltModels : public ::testing::Test
{
protected:
    BuiltModels()
    {
        activity.setArchive(archive);
        activity.resourceManager = new CResourceManager();
        for (int i = 0; i < 2; ++i) {
            saved[i] = *globals[i];
            *globals[i] = &programs[i];
        }
    }
    ~BuiltModels() override
    {
        for (int i = 0; i < 2; ++i)
            *globals[i] = saved[i];
        sceneResourceManager = nullptr;
        activity.setArchive(nullptr);
    }
    CScene* load(const std::string& name) { return CScene::load("objects/" + name, false); }
    static Vector3D extent(const CScene& scene)
    {
        Vector3D size = scene.bounds->max;
        size -= scene.bounds->min;
        return size;
    }

    MountedArchive mount;
    CAssetArchive* archive = mount.archive;
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    TestActivity activity;
    FakeFactory factory;  // textures are named stand-ins
    SceneSpyRenderer spy{&activity};
    CShaderProgram programs[2];
    CShaderProgram** const globals[2] = {&program3D, &program3DNoTexCoordsBones};
    CShaderProgram* saved[2] = {};
};

TEST_F(BuiltModels, EveryModelLoadsWithMeshNodesAndABox)
{
    ASSERT_NE(archive, nullptr);
    for (const std::string& name : modelNames()) {
        CScene* scene = load(name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_FALSE(scene->nodes.empty()) << name;
        ASSERT_NE(scene->bounds, nullptr) << name;
        scene->release();
    }
}

TEST_F(BuiltModels, ModelsFitTheField)
{
    ASSERT_NE(archive, nullptr);
    // A block fills its map cell: 1 along x, 2 along y, less a joint.
    CScene* block = load("0");
    ASSERT_NE(block, nullptr);
    Vector3D size = extent(*block);
    EXPECT_NEAR(size.x, 0.9f, 1e-3f);
    EXPECT_NEAR(size.y, 1.95f, 1e-3f);
    ASSERT_NE(block->materials[0]->texture0, nullptr);
    EXPECT_EQ(FakeFactory::fake(block->materials[0]->texture0)->name, "textures/block.png");
    block->release();

    // Paddles grow with their size; the travel range is the field's width less the length.
    float previous = 0;
    for (const char* size : {"tiny", "small", "normal", "big", "huge"}) {
        CScene* paddle = load(std::string("paddle_") + size);
        ASSERT_NE(paddle, nullptr);
        float length = extent(*paddle).y;
        EXPECT_GT(length, previous) << size;
        EXPECT_LT(length, 26.0f) << size;
        previous = length;
        paddle->release();
    }

    CScene* ball = load("ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(extent(*ball).x, 0.8f, 1e-2f);  // the collision radius is 0.4
    ball->release();

    CScene* enemy = load("enemy_0");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->findAnimation("Armature|Move"), nullptr);
    enemy->release();
}

// The HUD's numbers as the digit font lays them out: between every two neighbours the same gap
// of empty space (a fifth of a zero's advance), a "1" on either side included. The "7" is kerned before every digit but another
// 7; the pairs the rule leaves wide ("77", "71") may show a little more space, never less.
TEST_F(BuiltModels, EveryPairOfDigitsKeepsTheSameGap)
{
    ASSERT_NE(archive, nullptr);
    CDigitFont font(&activity);
    float inkLeft[10], inkRight[10];
    for (int d = 0; d <= 9; ++d) {
        const CScene* glyph = font.glyphs['0' + d];
        ASSERT_NE(glyph, nullptr) << d;
        ASSERT_NE(glyph->bounds, nullptr) << d;
        inkLeft[d] = glyph->bounds->min.x;
        inkRight[d] = glyph->bounds->max.x;
    }
    auto advance = [&](char a, char b) {
        const float pair = font.measure(std::string{a, b})->x;
        return pair - font.measure(std::string{b})->x;
    };
    const float zero = advance('0', '0');
    const float common = zero + inkLeft[0] - inkRight[0];
    EXPECT_NEAR(common, 0.2f * zero, 1e-3f);
    for (int a = 0; a <= 9; ++a) {
        for (int b = 0; b <= 9; ++b) {
            const char first = char('0' + a), second = char('0' + b);
            const float gap = advance(first, second) + inkLeft[b] - inkRight[a];
            const std::string pair{first, second};
            if (first == '7' && (second == '7' || second == '1')) {
                EXPECT_GE(gap, common - 1e-3f) << pair;
                EXPECT_LE(gap, common + 0.16f * zero) << pair;
            } else {
                EXPECT_NEAR(gap, common, 1e-3f) << pair;
            }
        }
    }
}

// Scenes are drawn in their materials' emissive colour: each block kind in its own colour.
TEST_F(BuiltModels, BlocksAreDrawnInTheirOwnColours)
{
    ASSERT_NE(archive, nullptr);
    struct Case
    {
        const char* name;
        float r, g, b;
    };
    const Case cases[] = {{"0", 0.95f, 0.25f, 0.25f}, {"6", 0.25f, 0.55f, 0.95f}, {"20", 0.20f, 0.85f, 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScene* block = load(c.name);
        ASSERT_NE(block, nullptr);
        ASSERT_FALSE(block->materials.empty());
        const Color& drawn = block->materials[0]->emissive;
        EXPECT_NEAR(drawn.r, c.r, 1e-4f);
        EXPECT_NEAR(drawn.g, c.g, 1e-4f);
        EXPECT_NEAR(drawn.b, c.b, 1e-4f);
        EXPECT_FLOAT_EQ(drawn.a, 1.0f);
        spy.calls.clear();
        block->draw();
        char expected[64];
        std::snprintf(expected, sizeof expected, "setColor %g %g %g 1", c.r, c.g, c.b);
        EXPECT_EQ(spy.callsStartingWith("setColor"), std::vector<std::string>{expected});
        block->release();
    }
}

}  // namespace
