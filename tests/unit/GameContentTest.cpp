// The game's own content as the build packs it into data.bin: every file the game asks for by
// name is there, and each one reads through the class that the game reads it with.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CLayoutObj.h"
#include "CParticle3DSystem.h"
#include "CTiledMap.h"
#include "CMapEnvironment.h"
#include "CXmlDocument.h"
#include "TextUtils.h"
#include "LayoutTestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int stageCount = 5;

std::string stageName(int n) { return "level/level" + std::to_string(n); }

int fieldCount(const char* text) { return text ? static_cast<int>(splitString(text, ",").size()) : 0; }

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
        if (name == "ambiente")
            EXPECT_EQ(fieldCount(e->Attribute("color")), 3);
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

// The built archive beside the program, made the archive that file opening falls back to; the
// current directory is an empty folder, so nothing is read from the disk.
class BuiltContent : public ::testing::Test
{
protected:
    BuiltContent()
    {
        archive = CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
        previous = currentArchive();
        setCurrentArchive(archive);
        folder.activity.setArchive(archive);
    }
    ~BuiltContent() override
    {
        folder.activity.setArchive(nullptr);
        setCurrentArchive(previous);
        if (archive)
            CAssetArchive::close(archive);
    }
    bool has(const std::string& name) const { return archive && CAssetArchive::contains(archive, name); }

    LayoutTestFolder folder;
    CAssetArchive* archive = nullptr;
    CAssetArchive* previous = nullptr;
};

TEST_F(BuiltContent, HandWrittenFilesAreInTheArchive)
{
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> names = {"customConfig.ini", "level/blocks.tsx", "level/enemies.tsx",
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
    for (int n = 1; n <= stageCount; ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, stageName(n)));
        ASSERT_TRUE(map);
        EXPECT_EQ(map->width, 40);
        EXPECT_EQ(map->height, 13);
        ASSERT_EQ(map->tilesets.size(), 2u);
        EXPECT_EQ(map->tilesets[0]->name, "blocks");
        EXPECT_EQ(map->tilesets[0]->tileCount, 37);  // read from the external tileset file
        EXPECT_EQ(map->tilesets[1]->name, "enemy");
        EXPECT_EQ(map->tilesets[1]->tileCount, 2);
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
                    // Inside the field the ball reaches: columns 2 to 39, every row.
                    EXPECT_GE(i % 40, 2u);
                }
            }
        }
        EXPECT_GE(blocks, 30);
    }
}

TEST_F(BuiltContent, EveryLayoutLoadsWithTheNodesItsScreenLooksUp)
{
    ASSERT_NE(archive, nullptr);
    const std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
        {"hud.xml", {"score", "balls", "level"}},
        {"menuscreen.xml", {"buttonPlay", "buttonSettings", "buttonMode", "lastScore", "highScore", "bottom"}},
        {"pause", {"buttonContinue", "buttonMenu", "buttonSaveQuit", "buttonHover", "textGameMode", "textGameTime", "title"}},
        {"gameover.xml", {}},
        {"finish", {"time"}},
        {"loading", {}},
        {"nix", {}},
        {"settings",
         {"sliderSound", "sliderMusic", "soundBack", "musicBack", "buttonReset", "buttonAccept", "buttonCancel",
          "PanelResolution", "resolution1", "resolution4", "PanelAntialiasing", "Antialiasing", "PanelAnisotropic",
          "anisotropic3", "PanelShadow", "shadow3", "PanelBloom", "bloom", "PanelParticles", "particles3",
          "PanelBumpmapping", "bumpmapping", "PanelSpecularTextures", "specularTextures", "PanelTextureQuality",
          "textureQuality3", "PanelObjectDetails", "objectDetails3", "PanelVSync", "vsync", "PanelShowFPS", "showfps"}},
    };
    for (const auto& [file, nodes] : layouts) {
        SCOPED_TRACE(file);
        CLayoutObj* root = CLayoutObj::load(&folder.activity, file, 0, 0, false, 1.0f, 1.0f);
        ASSERT_NE(root, nullptr);
        for (const std::string& node : nodes)
            EXPECT_NE(root->findChild(node), nullptr) << node;
        CLayoutObj::destroyTree(root);
    }
}

TEST_F(BuiltContent, EveryParticleFileParsesIntoItsLayers)
{
    ASSERT_NE(archive, nullptr);
    const std::vector<std::pair<std::string, size_t>> effects = {
        {"gfx/blockBurst", 1}, {"gfx/explosionBlock", 1}, {"gfx/trailGlow", 0}, {"gfx/paddleTransform", 0}, {"gfx/itemAnim", 0}};
    for (const auto& [name, children] : effects) {
        SCOPED_TRACE(name);
        CParticle3DSystem system(&folder.activity, name);
        EXPECT_EQ(system.children.size(), children);
        EXPECT_EQ(system.blendMode, 1);  // every effect glows
    }
}

}  // namespace
