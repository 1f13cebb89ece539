// The stages as the game builds them: each map of the built archive becomes a level whose
// blocks have models and lie inside the field, framed by its world set; every track carries its
// sliding block, and the set as a whole uses everything the level builder reads.
#include "BuildSettings.h"
#include "BuiltGame.h"
#include "CAction.h"
#include "CAssetArchive.h"
#include "CEnemy.h"
#include "CItem.h"
#include "CLevel.h"
#include "CScene.h"
#include "CStuff.h"
#include "HostFakes.h"
#include "FakeResourceFactory.h"
#include "MainActivity.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class StageBuild : public ::testing::Test
{
protected:
    StageBuild()
        : archive(CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD)),
          previousArchive(currentArchive())
    {
        setCurrentArchive(archive);
        game.setArchive(archive);
        handler = &game;
    }
    ~StageBuild() override
    {
        for (CLevel* level : levels)
            delete level;
        // The shared model tables outlive every level in the game; here they go with the test.
        std::set<CScene*> shared;
        takeLevelModelTables(shared);
        releaseModels(shared);
        handler = previousHandler;
        game.setArchive(nullptr);
        setCurrentArchive(previousArchive);
        if (archive)
            CAssetArchive::close(archive);
    }

    CLevel* build(int n)
    {
        CLevel* level = CLevel::build(&game, "level/level" + std::to_string(n), n - 1);
        if (level)
            levels.push_back(level);
        return level;
    }

    CAssetArchive* archive;
    CAssetArchive* previousArchive;
    TempFolder folder;  // the program's folder: empty, so everything comes from the archive
    CurrentDirectory inFolder{folder.path()};
    HostFakes hosts;
    FakeFactory factory;
    MainActivity game;
    SceneSpyRenderer spy{&game};
    GameActivity* previousHandler = handler;
    std::vector<CLevel*> levels;
};

TEST_F(StageBuild, EveryStageBecomesALevelOfBlocksInsideTheFieldFramedByItsWorld)
{
    ASSERT_NE(archive, nullptr);
    for (int n = 1; n <= builtStageCount; ++n) {
        SCOPED_TRACE(n);
        CLevel* level = build(n);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->extentX, 40);
        EXPECT_EQ(level->extentY, 26);
        ASSERT_FALSE(level->blockLists.empty());
        for (const std::vector<CObject*>* list : level->blockLists) {
            for (const CObject* block : *list) {
                EXPECT_TRUE(isRealModel(block->model));
                // Between the paddle's reach and the far wall, across the whole width of the field.
                EXPECT_GE(block->position.x, 10.0f);
                EXPECT_LE(block->position.x + block->size.x, 40.0f);
                EXPECT_GE(block->position.y, 0.0f);
                EXPECT_LE(block->position.y + block->size.y, 26.0f);
            }
        }
        EXPECT_GT(level->countLiveBlocks(), 0);
        // One world set, at the field's origin: its floor, rails and surround frame the field.
        ASSERT_EQ(level->actionList.size(), 1u);
        const CAction* world = level->actionList[0];
        EXPECT_TRUE(isRealModel(world->model));
        EXPECT_EQ(world->position.x, 0.0f);
        EXPECT_EQ(world->position.y, 0.0f);
        EXPECT_GT(world->size.x, 40.0f);
        EXPECT_GT(world->size.y, 26.0f);
        EXPECT_FALSE(level->enemyList.empty());
        EXPECT_FALSE(level->itemList.empty());
    }
    EXPECT_EQ(build(builtStageCount + 1), nullptr);  // the stages end with the first missing number
}

// Each track carries one sliding block, so that no two blocks slide through each other, and no
// still block lies on a track (it would slide too).
TEST_F(StageBuild, EveryTrackCarriesOneSlidingBlock)
{
    ASSERT_NE(archive, nullptr);
    for (int n = 1; n <= builtStageCount; ++n) {
        SCOPED_TRACE(n);
        CLevel* level = build(n);
        ASSERT_NE(level, nullptr);
        std::map<const CObject*, int> riders;
        for (const std::vector<CObject*>* list : level->blockLists)
            for (CObject* object : *list)
                if (const CObject* partner = static_cast<CStuff*>(object)->movingPartner)
                    ++riders[partner];
        for (const CObject* track : level->triggerList)
            EXPECT_EQ(riders[track], 1) << "a track at column " << track->position.x << ", y " << track->position.y;
    }
}

// Across the set the stages use every block kind, every kind of track, both enemies, every gem
// and world set, several block layers and the base tile: everything the level builder reads.
TEST_F(StageBuild, TheStagesUseEverythingTheBuilderReads)
{
    ASSERT_NE(archive, nullptr);
    std::set<int> kinds, tracks, enemies, items, worlds;
    bool twoBlockLists = false, base = false;
    for (int n = 1; n <= builtStageCount; ++n) {
        CLevel* level = build(n);
        ASSERT_NE(level, nullptr) << n;
        for (const std::vector<CObject*>* list : level->blockLists)
            for (const CObject* block : *list)
                kinds.insert(block->type);
        for (const CObject* track : level->triggerList)
            tracks.insert(track->type);
        for (const CEnemy* enemy : level->enemyList)
            enemies.insert(enemy->type);
        for (const CItem* item : level->itemList)
            items.insert(item->type);
        for (const CAction* action : level->actionList)
            worlds.insert(action->type);
        twoBlockLists = twoBlockLists || level->blockLists.size() > 1;
        base = base || level->basePosition.x != 0.0f || level->basePosition.y != 0.0f;
    }
    std::set<int> every;
    for (int kind = 0; kind <= 36; ++kind)
        every.insert(kind);
    EXPECT_EQ(kinds, every);
    EXPECT_EQ(tracks, (std::set<int>{999687, 999688, 999689, 999690, 999691, 999692, 999693, 999694, 999695}));
    EXPECT_EQ(enemies, (std::set<int>{0, 1}));
    EXPECT_EQ(items, (std::set<int>{37, 38, 39, 40, 41}));
    EXPECT_EQ(worlds, (std::set<int>{42, 43, 44, 45, 46, 47}));
    EXPECT_TRUE(twoBlockLists);
    EXPECT_TRUE(base);
}

}  // namespace
