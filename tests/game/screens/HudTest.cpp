// The HUD: its numbers and labels, the message timers and their rules, the message animation.
#include <gtest/gtest.h>

#include <memory>

#include "CGameOver.h"
#include "CHud.h"
#include "CLayoutObj.h"
#include "CLevel.h"
#include "CObject.h"
#include "CPause.h"
#include "CScene.h"
#include "CTiledMap.h"
#include "ScreenTestGame.h"

namespace {

class HudTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    MainActivity* game = data.game;
    std::unique_ptr<CHud> hud;

    void SetUp() override
    {
        data.layout("hud.xml",
                    "<box name=\"score\" left=\"100\" top=\"40\" depth=\"3\"/>"
                    "<box name=\"balls\" left=\"900\" top=\"40\"/>"
                    "<box name=\"level\" left=\"1700\" top=\"40\"/>"
                    "<box name=\"stageNameBand\" width=\"100\" height=\"40\" alpha=\"50\"/>"
                    "<box name=\"stageName\"/>");
        hud = std::make_unique<CHud>(game);
    }
    void runUpdates(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            hud->update(dt);
    }
};

TEST_F(HudTest, StartsWithThreeBallsAndAZeroScore)
{
    EXPECT_EQ(hud->balls, 3);
    EXPECT_EQ(hud->score, 0);
    EXPECT_EQ(hud->level, 0);
    ASSERT_NE(hud->scoreLabel, nullptr);
    EXPECT_EQ(hud->scoreLabel->text, "0");
    EXPECT_NE(hud->ballsLabel, nullptr);
    EXPECT_NE(hud->levelLabel, nullptr);
}

TEST_F(HudTest, NumbersReachTheirLabelsAndPositions)
{
    hud->addScore(1500);
    hud->addScore(-100);
    hud->setBalls(2);
    hud->setLevel(7);
    EXPECT_EQ(hud->score, 1400);
    EXPECT_EQ(hud->scoreLabel->text, "1400");
    EXPECT_EQ(hud->ballsLabel->text, "2");
    EXPECT_EQ(hud->levelLabel->text, "7");
    EXPECT_FLOAT_EQ(hud->scorePos.x, hud->scoreLabel->x);
    EXPECT_FLOAT_EQ(hud->scorePos.y, hud->scoreLabel->y);
    EXPECT_FLOAT_EQ(hud->scorePos.z, 3.0f);
    EXPECT_FLOAT_EQ(hud->levelPos.x, hud->levelLabel->x);

    hud->addScore(-2000);
    EXPECT_EQ(hud->scoreLabel->text, "-600");
}

TEST(HudWithoutLayout, NumbersStillWork)
{
    ScreenTestGame bare;
    CHud plain(bare.game);
    EXPECT_EQ(plain.scoreLabel, nullptr);
    plain.addScore(250);
    plain.addBall();
    plain.setLevel(3);
    EXPECT_EQ(plain.score, 250);
    EXPECT_EQ(plain.balls, 4);
    EXPECT_EQ(plain.level, 3);
    plain.draw3D();  // nothing to draw, nothing to crash
}

TEST_F(HudTest, TheBonusTimeRefusesMostMessagesAndFadesOnNextStage)
{
    hud->showBonusTime();
    EXPECT_EQ(hud->bonusTime(), 15.0f);
    hud->addBall();
    EXPECT_EQ(hud->balls, 3);
    EXPECT_EQ(hud->timers[CHud::extraBallTimer], 0.0f);
    hud->show10k();
    hud->show25k();
    hud->showSpeedUp();
    hud->showWelcome();
    for (float t : hud->timers)
        EXPECT_TRUE(t == 0.0f || t == 15.0f);

    hud->showNextStage();  // not refused: the bonus ends half a second later
    EXPECT_EQ(hud->bonusTime(), 0.5f);
    EXPECT_EQ(hud->timers[CHud::nextStageTimer], 2.0f);
}

TEST_F(HudTest, StartingAMessageFadesTheOthersAndTheSpeedMessagesShareATimer)
{
    hud->showWelcome();
    hud->showSpeedUp();
    EXPECT_EQ(hud->timers[CHud::welcomeTimer], 0.5f);
    EXPECT_TRUE(hud->speedUp);
    hud->update(0.3f);
    hud->showSpeedDown();
    EXPECT_FALSE(hud->speedUp);
    EXPECT_EQ(hud->timers[CHud::speedTimer], 2.0f);

    hud->addBall();
    EXPECT_EQ(hud->balls, 4);
    EXPECT_EQ(hud->timers[CHud::extraBallTimer], 2.0f);
    EXPECT_EQ(hud->timers[CHud::speedTimer], 0.5f);

    hud->clearMessages();
    for (float t : hud->timers)
        EXPECT_EQ(t, 0.0f);
}

TEST_F(HudTest, TheTitleStartsWhenTheOtherMessagesHaveNearlyFaded)
{
    hud->update(0.0f);
    EXPECT_EQ(hud->timers[CHud::titleTimer], 1000.0f);

    hud->clearMessages();
    hud->showNextStage();
    runUpdates(14, 0.1f);  // 0.6 s left: no title yet
    EXPECT_EQ(hud->timers[CHud::titleTimer], 0.0f);
    runUpdates(3, 0.1f);
    EXPECT_GT(hud->timers[CHud::titleTimer], 999.0f);

    hud->clearMessages();
    hud->showBonusTime();
    hud->update(0.1f);
    EXPECT_EQ(hud->timers[CHud::titleTimer], 0.0f);  // not during the bonus time
}

TEST_F(HudTest, TimersStandStillWhilePauseOrGameOverIsUp)
{
    hud->showNextStage();
    CPause pause(game);
    game->pauseScreen = &pause;
    pause.active = 1;
    runUpdates(5, 0.1f);
    EXPECT_EQ(hud->timers[CHud::nextStageTimer], 2.0f);
    pause.active = 0;
    hud->update(0.1f);
    EXPECT_FLOAT_EQ(hud->timers[CHud::nextStageTimer], 1.9f);
    game->pauseScreen = nullptr;
}

TEST_F(HudTest, AMessageDropsInFadesInAndSwingsOnce)
{
    CScene* model = new CScene();
    CObject* object = new CObject(-1, Vector2D(), Vector3D(-18.0f, -9.0f, 1.0f), Vector3D(4.0f, 2.0f, 1.0f), Vector3D(),
                                  model, "textNextStage", 0);
    object->startPosition = object->position;
    hud->messages[CHud::nextStageMessage] = object;

    hud->showNextStage();
    EXPECT_EQ(model->alpha, 0.0f);
    EXPECT_FLOAT_EQ(object->position.y, -10.0f);  // one unit below its rest
    runUpdates(25, 0.01f);                        // 4 units of opacity per second
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
    EXPECT_FLOAT_EQ(object->position.y, -9.0f);
    EXPECT_GT(object->pivotRotation.x, 0.0f);  // tipping forward
    runUpdates(75, 0.01f);
    EXPECT_EQ(object->pivotRotation.x, 0.0f);  // and back
    runUpdates(60, 0.01f);                     // into the last half second: fading out, falling
    EXPECT_LT(model->alpha, 1.0f);
    EXPECT_LT(object->position.y, -9.0f);

    hud->showNextStage();  // restarted while fading: from opacity 0, below its rest again
    EXPECT_EQ(model->alpha, 0.0f);
    EXPECT_FLOAT_EQ(object->position.y, -10.0f);

    hud->messages[CHud::nextStageMessage] = nullptr;
    delete object;
    model->release();
}

// A stage that starts (the current stage changes, or a game starts or resumes) shows its map's
// title for a moment on its band, fading in and out; the pause screen hides it and holds its time.
TEST_F(HudTest, TheStageNameShowsForAMomentWhenAStageStarts)
{
    MainActivity* const previousLevelActivity = CLevel::activity;
    auto stage = [&](const char* title) {
        auto level = std::make_unique<CLevel>(game);
        level->map = new CTiledMap(game);
        level->map->title = title;
        return level;
    };
    std::unique_ptr<CLevel> vault = stage("The Vault"), zigzag = stage("Zigzag"), untitled = stage("");
    CLayoutObj* name = hud->stageNameLabel;
    CLayoutObj* band = hud->stageNameBand;
    ASSERT_TRUE(name && band);
    auto shows = [&] {
        hud->draw();
        EXPECT_EQ(name->visible, band->visible);
        return name->visible;
    };

    game->currentLevel = vault.get();
    hud->show();
    EXPECT_FALSE(shows());
    hud->update(0.1f);
    EXPECT_TRUE(shows());
    EXPECT_EQ(name->text, "The Vault");
    EXPECT_NEAR(name->alpha, 0.4f, 1e-4f);  // fading in over a quarter second
    EXPECT_NEAR(band->alpha, 0.2f, 1e-4f);  // its band as dark as the layout makes it
    runUpdates(20, 0.1f);
    EXPECT_TRUE(shows());
    EXPECT_FLOAT_EQ(name->alpha, 1.0f);

    CPause pause(game);  // the pause screen holds the name's time and hides it
    game->pauseScreen = &pause;
    pause.active = 1;
    runUpdates(20, 0.1f);
    EXPECT_FALSE(shows());
    pause.active = 0;
    game->pauseScreen = nullptr;
    EXPECT_TRUE(shows());

    runUpdates(5, 0.1f);  // fading out over the last half second
    EXPECT_TRUE(shows());
    EXPECT_LT(name->alpha, 1.0f);
    runUpdates(5, 0.1f);
    EXPECT_FALSE(shows());
    runUpdates(30, 0.1f);  // the same stage goes on: it is not named again
    EXPECT_FALSE(shows());

    game->currentLevel = zigzag.get();  // the next stage
    hud->update(0.1f);
    EXPECT_TRUE(shows());
    EXPECT_EQ(name->text, "Zigzag");
    game->currentLevel = untitled.get();  // a stage without a name shows none
    hud->update(0.1f);
    EXPECT_FALSE(shows());

    game->currentLevel = zigzag.get();
    hud->update(0.1f);
    runUpdates(40, 0.1f);
    hud->show();  // a new game on the stage last played names it again
    hud->update(0.1f);
    EXPECT_TRUE(shows());

    game->currentLevel = nullptr;
    CLevel::activity = previousLevelActivity;
}

}  // namespace
