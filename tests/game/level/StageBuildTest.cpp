// The stages as the game builds them: each map of the built archive becomes a level whose
// blocks have models and lie inside the field, and the sliding blocks find their tracks.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CEnemy.h"
#include "CLevel.h"
#include "CScene.h"
#include "CStuff.h"
#include "FakeHosts.h"
#include "FakeRequester.h"
#include "FakeResourceFactory.h"
#include "MainActivity.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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
        std::set<CScene*> shared(CLevel::blockModels.begin(), CLevel::blockModels.end());
        shared.insert(std::begin(CLevel::armouredBlockModels), std::end(CLevel::armouredBlockModels));
        shared.insert(std::begin(CLevel::blockShadowModels), std::end(CLevel::blockShadowModels));
        shared.insert(CLevel::enemyModels.begin(), CLevel::enemyModels.end());
        for (CScene* model : shared)
            if (isRealModel(model))
                model->release();
        CLevel::blockModels.clear();
        CLevel::enemyModels.clear();
        std::fill(std::begin(CLevel::armouredBlockModels), std::end(CLevel::armouredBlockModels), nullptr);
        std::fill(std::begin(CLevel::blockShadowModels), std::end(CLevel::blockShadowModels), nullptr);
        CLevel::blockModelsLoaded = CLevel::enemyModelsLoaded = false;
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
    FakeClock clock;
    FakeHostSystem system;
    FakeJoysticks joysticks;
    FakeRequester requester{0};
    FakeFactory factory;
    MainActivity game;
    SceneSpyRenderer spy{&game};
    GameActivity* previousHandler = handler;
    std::vector<CLevel*> levels;
};

TEST_F(StageBuild, EveryStageBecomesALevelOfBlocksInsideTheField)
{
    ASSERT_NE(archive, nullptr);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        CLevel* level = build(n);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->extentX, 40);
        EXPECT_EQ(level->extentY, 26);
        ASSERT_EQ(level->blockLists.size(), 1u);  // one layer of blocks
        const std::vector<CObject*>& blocks = *level->blockLists[0];
        EXPECT_GE(blocks.size(), 30u);
        for (const CObject* block : blocks) {
            EXPECT_TRUE(isRealModel(block->model));
            // Between the paddle's reach and the far wall, across the whole width of the field.
            EXPECT_GE(block->position.x, 10.0f);
            EXPECT_LE(block->position.x + block->size.x, 40.0f);
            EXPECT_GE(block->position.y, 0.0f);
            EXPECT_LE(block->position.y + block->size.y, 26.0f);
        }
        EXPECT_FALSE(level->enemyList.empty());
    }
    EXPECT_EQ(build(9), nullptr);  // the stages end with the first missing number
}

TEST_F(StageBuild, SlidingBlocksFindTheirTracks)
{
    ASSERT_NE(archive, nullptr);
    // Stage 4: yellow tracks across the rows, starting towards row 0; stage 7: red tracks up
    // the field, starting towards the far wall.
    const struct
    {
        int stage;
        bool startsPositive;
    } stages[] = {{4, false}, {7, true}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.stage);
        CLevel* level = build(stage.stage);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->triggerList.size(), 4u);
        int sliding = 0;
        for (CObject* object : *level->blockLists[0]) {
            CStuff* block = static_cast<CStuff*>(object);
            if (!block->movingPartner)
                continue;
            ++sliding;
            EXPECT_EQ(block->movingPositive, stage.startsPositive);
        }
        EXPECT_EQ(sliding, 4);
    }
}

}  // namespace
