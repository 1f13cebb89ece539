// The player: paddle states and steering, the balls' substeps against walls, paddle and blocks,
// losing balls, the cleared level, fuse blasts, and the bonus items with their power-ups.
#include "BoundingBox.h"
#include "CBall.h"
#include "CBullet.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CParticle3D.h"
#include "CParticle3DSystem.h"
#include "CPlayer.h"
#include "CScene.h"
#include "CStuff.h"
#include "HostFakes.h"
#include "MainActivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

// Serves as the frame time given to update and as the distance one stepBall call moves a ball. An
// update makes as many substeps as the ball speed, so speed 25 gives 25 moves of 1/60 unit, which
// is 25 units per second.
constexpr float step = 1.0f / 60.0f;

// A game with a 20 x 30 field, a HUD, a player whose twenty paddle models are empty scenes with
// boxes 1 deep and 2 + size long (tiny 2 ... huge 6), and one block list the test fills.
class PlayerPlay : public ::testing::Test
{
protected:
    // Declared before the game, so it is built first and destroyed last, and the fakes are there
    // for the game's whole life.
    HostFakes hosts;
    MainActivity game;
    CLevel* level = nullptr;
    CHud* hud = nullptr;
    CPlayer* player = nullptr;
    // The fixture owns this list and the objects in it; the level gets only a pointer to the list.
    std::vector<CObject*>* blocks = new std::vector<CObject*>;

    void SetUp() override
    {
        // These three are globals that tests change, so they are set again here before each test.
        minBallSpeed = 25;
        maxBallSpeed = 60;
        speedStep = 1.0f;
        level = new CLevel(&game);
        level->extentX = 20;
        level->extentY = 30;
        level->started = true;
        level->blockLists.push_back(blocks);
        hud = new CHud(&game);
        game.hud = hud;
        player = new CPlayer(&game);
        game.player = player;
        // The length repeats every five states because state % 5 is the size step: states 2, 7, 12
        // and 17 are all 4 long.
        for (int state = 0; state < CPlayer::stateCount; ++state) {
            CScene* model = new CScene();
            model->bounds = new BoundingBox(Vector3D(0, 0, 0), Vector3D(1.0f, 2.0f + float(state % 5), 1.0f));
            player->paddleModels[state] = model;
        }
        player->currentModel = player->paddleModels[2];
        player->resetForLevel(level);
        // Many expected values below rest on the paddle covering y 10 to 14 with its middle at 12.
        player->basePosition.y = 10.0f;
    }

    // Balls and paddle models belong to the fixture, so they are freed and their pointers cleared
    // before the player is deleted. The blocks go before the level that points to them.
    void TearDown() override
    {
        for (CBall* ball : player->balls) {
            delete ball;
        }
        player->balls.clear();
        for (CBall* ball : player->lostBalls) {
            delete ball;
        }
        player->lostBalls.clear();
        // Taken by reference, so that the player's own slot becomes null and not a copy of it.
        for (CScene*& model : player->paddleModels) {
            model->release();
            model = nullptr;
        }
        player->currentModel = nullptr;
        delete player;
        game.player = nullptr;
        game.hud = nullptr;
        delete hud;
        for (CObject* object : *blocks) {
            delete object;
        }
        delete blocks;
        // The level still holds the pointer to the list just deleted, so it is dropped before the
        // level's destructor runs.
        level->blockLists.clear();
        CStuff::bonusWall = nullptr;
        delete level;
    }

    // Tiles are 2 long, hence y / 2 for the tile. Health, points and bonus type replace what the
    // kind would give: a smash scores 100, and -1 means that no item is released. TearDown deletes
    // the block.
    CStuff* addBlock(float x, float y, int health, int kind = 0, float width = 1.0f, float length = 2.0f)
    {
        CStuff* block = new CStuff(level, kind, Vector2D(x, y / 2.0f), Vector3D(x, y, 0.0f),
                                   Vector3D(width, length, 1.0f), Vector3D(), nullptr, "block", 0);
        block->health = health;
        block->points = 100;
        block->bonusType = -1;
        blocks->push_back(block);
        return block;
    }

    // Items share the list with the blocks, so TearDown deletes them too unless a test takes one
    // out first.
    CStuff* addItem(int bonusType, float x, float y)
    {
        CStuff* item = new CStuff(level, bonusType, Vector2D(0, 0), Vector3D(x, y, 0.0f), Vector3D(1, 1, 1), Vector3D(),
                                  nullptr, "bonusItem", 0);
        item->objectClass = CStuff::classBonusItem;
        item->bonusType = bonusType;
        item->kind = bonusType;
        blocks->push_back(item);
        return item;
    }

    // Adds the ball as a serve from the paddle, then moves it. The direction is normalised here,
    // so callers may pass any vector that is not zero, such as (0.1, 0.995).
    CBall* ballAt(float x, float y, float dx, float dy)
    {
        CBall* ball = player->addBall(nullptr);
        ball->position.set(x, y, 0.0f);
        ball->direction = Vector2D(dx, dy);
        ball->direction.normalize();
        return ball;
    }

    // Substeps of one sixtieth of a second until the ball is lost or count steps are done.
    void fly(CBall* ball, int count)
    {
        // A false result means the ball has already moved from the player's balls to the lost
        // ones, so it must not be stepped again.
        for (int i = 0; i < count && player->stepBall(ball, step); ++i) {}
    }
};

// ---- paddle ------------------------------------------------------------------------------

TEST_F(PlayerPlay, SteeringMovesFiftyUnitsPerSecondWithinTheTravelRange)
{
    struct Case
    {
        float startY, axis;
        int updates;
        float expectedY;
    };
    // Normal paddle 4 long on a field 30 wide: travel 0 ... 26.
    const Case cases[] = {
        {10.0f, 1.0f, 6, 15.0f},  // 0.1 s at full axis: 5 units
        {10.0f, -0.5f, 6, 7.5f},
        {24.0f, 1.0f, 6, 26.0f},  // held at the far end
        {2.0f, -1.0f, 6, 0.0f},
    };
    for (const Case& c : cases) {
        player->basePosition.y = c.startY;
        const float zero = 0.0f;
        for (int i = 0; i < c.updates; ++i) {
            // An update uses up the stored input, so it has to be given again before each one. The
            // second value steers; the first is kept at 0.
            player->setMoveInput(&zero, &c.axis);
            player->update(step);
        }
        EXPECT_NEAR(player->basePosition.y, c.expectedY, 1e-3f) << "start " << c.startY << " axis " << c.axis;
    }
}

TEST_F(PlayerPlay, AStepWithoutInputKeepsThePaddleAndClearsTheStoredValues)
{
    // Both values are nonzero so that the checks below can tell that both were cleared.
    const float first = 0.3f, second = 1.0f;
    player->setMoveInput(&first, &second);
    player->update(step);
    const float after = player->basePosition.y;
    player->update(step);
    EXPECT_FLOAT_EQ(player->basePosition.y, after);
    EXPECT_EQ(player->moveInput[0], 0.0f);
    EXPECT_EQ(player->moveInput[1], 0.0f);
}

TEST_F(PlayerPlay, AGrownPaddleNearTheEdgeIsPulledBackOnTheNextStep)
{
    // The travel ends where the paddle's far end meets the field's: 30 - 4 = 26 for the normal
    // paddle and 30 - 5 = 25 for the big one.
    player->basePosition.y = 26.0f;  // the normal paddle's far end
    player->growPaddle();            // big: 5 long, travel ends at 25
    EXPECT_FLOAT_EQ(player->travelRange[1], 25.0f);
    EXPECT_FLOAT_EQ(player->basePosition.y, 26.0f);  // not moved by the state change itself
    player->update(step);
    EXPECT_FLOAT_EQ(player->basePosition.y, 25.0f);
}

TEST_F(PlayerPlay, WithoutAPaddleModelInputIsIgnoredAndTheUpdateStopsAfterSteering)
{
    player->currentModel = nullptr;
    const float zero = 0.0f, axis = 1.0f;
    player->setMoveInput(&zero, &axis);
    EXPECT_FALSE(player->moveInputArrived);
    CBall* ball = ballAt(5.0f, 10.0f, 1.0f, 0.0f);
    // The ball has a direction and a speed, so standing still shows that the update returned
    // before it reached the balls.
    player->update(step);
    EXPECT_FLOAT_EQ(ball->position.x, 5.0f);
}

// A state is size (0 to 4) + 5 for glue + 10 for the gun, so 12 is the normal paddle with a gun
// and 17 has glue as well. Power-ups add or take away one of these parts and leave the others
// alone.
TEST_F(PlayerPlay, PowerUpsSwitchBetweenTheTwentyPaddleStates)
{
    enum Op
    {
        gun,
        noGun,
        glue,
        noGlue,
        grow,
        shrink
    };
    struct Case
    {
        int from;
        Op op;
        int to;
    };
    // The rows where both numbers agree cover a power-up already held or already absent, and sizes
    // at the end of their range. State 4 must not grow into 5, which would be a tiny paddle with
    // glue.
    const Case cases[] = {
        {2, gun, 12},   {7, gun, 17},   {12, gun, 12},    {17, gun, 17},    {14, noGun, 4},
        {19, noGun, 9}, {3, noGun, 3},  {0, glue, 5},     {12, glue, 17},   {7, glue, 7},
        {17, glue, 17}, {9, noGlue, 4}, {16, noGlue, 11}, {2, noGlue, 2},   {12, grow, 13},
        {4, grow, 4},   {19, grow, 19}, {5, shrink, 5},   {18, shrink, 17}, {1, shrink, 0},
    };
    for (const Case& c : cases) {
        player->setPaddleState(c.from);
        switch (c.op) {
        case gun: player->addGun(); break;
        case noGun: player->removeGun(); break;
        case glue: player->addGlue(); break;
        case noGlue: player->removeGlue(); break;
        case grow: player->growPaddle(); break;
        case shrink: player->shrinkPaddle(); break;
        }
        EXPECT_EQ(player->currentState, c.to) << "from " << c.from << " op " << int(c.op);
        EXPECT_EQ(player->hasGun, c.to >= 10);
        // Dividing by 5 leaves the glue and gun parts, and the odd results carry glue: 17 / 5 = 3
        // does, 12 / 5 = 2 does not.
        EXPECT_EQ(player->hasGlue, (c.to / 5) % 2 == 1);
        EXPECT_EQ(player->currentModel, player->paddleModels[c.to]);
        EXPECT_FLOAT_EQ(player->paddleSize.y, 2.0f + float(c.to % 5));
    }
}

TEST_F(PlayerPlay, SizeAchievementsAreReachedAtTheHugeAndTinyEnds)
{
    // Growing from 3 reaches the huge size 4 and shrinking from 1 the tiny size 0. Index 11
    // belongs to the huge end and 12 to the tiny one; the first half also checks that 12 stays
    // untouched.
    player->setPaddleState(3);
    player->growPaddle();
    EXPECT_EQ(game.achievements[11].progress, 100);
    EXPECT_EQ(game.achievements[12].progress, 0);
    player->setPaddleState(1);
    player->shrinkPaddle();
    EXPECT_EQ(game.achievements[12].progress, 100);
}

TEST_F(PlayerPlay, ResettingForALevelRestoresTheNormalPaddleButKeepsBallsAndBullets)
{
    // State 18 is big with gun and glue, so the return to 2 has to undo all three parts at once.
    player->setPaddleState(18);
    player->gunTimer = 5;
    player->glueTimer = 4.0f;
    player->glowTimer = 2.0f;
    player->basePosition.x = 3.0f;
    ballAt(5.0f, 5.0f, 1.0f, 0.0f);
    player->bullets.push_back(new CBullet);
    player->currentBallSpeed = 40;
    player->resetForLevel(level);
    EXPECT_EQ(player->currentState, 2);
    EXPECT_EQ(player->gunTimer, 0);
    EXPECT_EQ(player->glueTimer, 0.0f);
    EXPECT_EQ(player->glowTimer, 0.0f);
    EXPECT_EQ(player->basePosition.x, -4.0f);
    EXPECT_EQ(player->balls.size(), 1u);
    EXPECT_EQ(player->bullets.size(), 1u);
    EXPECT_EQ(player->currentBallSpeed, minBallSpeed);  // normal mode: every stage starts slow
    EXPECT_FALSE(player->isRecovering());
}

TEST_F(PlayerPlay, OnlyHardModeCarriesTheBallSpeedIntoTheNextStage)
{
    CMenuScreen menu(&game);
    game.menuScreen = &menu;
    CLevel first(&game);
    // The usual level is second in the order, so it counts as a later stage. The last row uses the
    // first stage, where even mode 2 starts slow.
    game.levelOrder = {&first, level};
    struct Case
    {
        int mode;
        CLevel* stage;
        int expectedSpeed;
        float expectedCountdown;
    };
    const Case cases[] = {
        {0, level, 25, 10.0f},
        {1, level, 25, 20.0f},
        {2, level, 40, 3.0f},
        {2, &first, 25, 10.0f},
    };
    for (const Case& c : cases) {
        menu.mode = c.mode;
        player->currentBallSpeed = 40;
        // Speed 40 and countdown 3 match none of the starting values, so finding them again after
        // the reset proves that both were carried over.
        player->speedUpCountdown = 3.0f;
        player->resetForLevel(c.stage);
        EXPECT_EQ(player->currentBallSpeed, c.expectedSpeed) << "mode " << c.mode;
        EXPECT_EQ(player->speedUpCountdown, c.expectedCountdown) << "mode " << c.mode;
    }
    // The order and the menu pointer refer to locals of this test, so they are cleared before
    // those go out of scope.
    game.levelOrder.clear();
    game.menuScreen = nullptr;
}

// ---- balls -------------------------------------------------------------------------------

TEST_F(PlayerPlay, ABallLaunchedFromThePaddleStartsAboveItsMiddleAtFortyFiveDegrees)
{
    player->basePosition.y = 10.0f;
    CBall* ball = player->addBall(nullptr);
    // The paddle's x, its depth of 1 and the ball's radius of 0.4 add up to -2.6, where the ball
    // just rests on the top edge.
    EXPECT_FLOAT_EQ(ball->position.x, -4.0f + 1.0f + 0.4f);
    EXPECT_FLOAT_EQ(ball->position.y, 12.0f);
    // Draw coordinates have y negated.
    EXPECT_FLOAT_EQ(ball->drawPosition.y, -12.0f);
    EXPECT_NEAR(ball->direction.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(ball->direction.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(player->ballsInCurrentLevel, 1);
    const Vector3D at(5.0f, 6.0f, 0.0f);
    // With a given position the direction is random, from -45 to 44 degrees, so fifty samples are
    // checked against the range. The extra 0.01 allows for rounding.
    for (int i = 0; i < 50; ++i) {
        CBall* placed = player->addBall(&at);
        float degrees = std::atan2(placed->direction.y, placed->direction.x) * 180.0f / 3.14159265f;
        EXPECT_GE(degrees, -45.01f);
        EXPECT_LE(degrees, 44.01f);
        EXPECT_NEAR(placed->direction.length(), 1.0f, 1e-5f);
    }
}

TEST_F(PlayerPlay, OneUpdateMovesABallItsSpeedInSubstepsOfDt)
{
    CBall* ball = ballAt(5.0f, 10.0f, 1.0f, 0.0f);
    player->currentBallSpeed = 25;
    player->update(step);
    EXPECT_NEAR(ball->position.x, 5.0f + 25.0f * step, 1e-4f);  // 25 units per second
}

TEST_F(PlayerPlay, WallsReflectTheBall)
{
    struct Case
    {
        float x, y, dx, dy;
        float expectX, expectY, expectDx, expectDy;
    };
    const float d = std::sqrt(0.5f);
    // A substep at 45 degrees moves about 0.0118 on each axis, enough to cross the limit: 20.49
    // becomes 20.502 and is put back to 20.5. The side limits lie one radius inside the field, at
    // 0.4 and 30 - 0.4 = 29.6. The other axis keeps its movement.
    const Case cases[] = {
        {20.49f, 10.0f, d, d, 20.5f, 10.0f + d * step, -d, d},  // far wall: put back on x = 20.5
        {5.0f, 0.41f, d, -d, 5.0f + d * step, 0.4f, d, d},      // near side wall
        {5.0f, 29.59f, -d, d, 5.0f - d * step, 29.6f, -d, -d},  // far side wall
    };
    for (const Case& c : cases) {
        CBall* ball = ballAt(c.x, c.y, c.dx, c.dy);
        ASSERT_TRUE(player->stepBall(ball, step));
        EXPECT_NEAR(ball->position.x, c.expectX, 1e-4f);
        EXPECT_NEAR(ball->position.y, c.expectY, 1e-4f);
        EXPECT_NEAR(ball->direction.x, c.expectDx, 1e-5f);
        EXPECT_NEAR(ball->direction.y, c.expectDy, 1e-5f);
    }
}

TEST_F(PlayerPlay, ThePaddleSendsTheBallBackByWhereItHit)
{
    // Normal paddle at y 10 ... 14, middle 12, half length 2; its top edge at x = -3.
    struct Case
    {
        float y, dx, dy;
        float expectDx, expectDy;  // before normalising
    };
    // The new y is the distance from the middle divided by the half length, held within 0.6 either
    // way, and x is turned to point up the field. Hitting at 13.5 gives 1.5 / 2 = 0.75, held at
    // 0.6; hitting at 10.2 gives -0.9, held at -0.6.
    const Case cases[] = {
        {12.0f, -1.0f, 0.0f, 1.0f, 0.0f},  // middle: straight up the field
        {13.0f, -0.6f, 0.8f, 0.6f, 0.5f},  // a quarter of the length away: y 0.5
        {11.0f, -0.6f, -0.8f, 0.6f, -0.5f},
        {13.5f, -1.0f, 0.0f, 1.0f, 0.6f},  // beyond 0.6 of the half length: held at 0.6
        {10.2f, -1.0f, 0.0f, 1.0f, -0.6f},
    };
    for (const Case& c : cases) {
        Vector2D incoming(c.dx, c.dy);
        incoming.normalize();
        // Contact begins at x -3 + 0.4 = -2.6, so the ball meets the paddle on its first substep.
        // Its start is set back by that substep's y so that the hit falls on the y of the case.
        CBall* ball = ballAt(-2.62f, c.y - incoming.y * step, c.dx, c.dy);  // at c.y when it meets the paddle
        ASSERT_TRUE(player->stepBall(ball, step));
        Vector2D expected(c.expectDx, c.expectDy);
        expected.normalize();
        EXPECT_NEAR(ball->direction.x, expected.x, 1e-4f) << "y " << c.y;
        EXPECT_NEAR(ball->direction.y, expected.y, 1e-4f) << "y " << c.y;
        EXPECT_FALSE(ball->stuck);
    }
}

TEST_F(PlayerPlay, ABallMovingUpTheFieldPassesThroughThePaddle)
{
    // The ball starts inside the paddle's box, x -4 to -3. The paddle acts on balls coming down,
    // so one that is already leaving is not turned a second time.
    CBall* ball = ballAt(-3.5f, 12.0f, 0.6f, 0.8f);
    ASSERT_TRUE(player->stepBall(ball, step));
    EXPECT_NEAR(ball->direction.x, 0.6f, 1e-5f);
    EXPECT_NEAR(ball->direction.y, 0.8f, 1e-5f);
}

TEST_F(PlayerPlay, AGluePaddleHoldsTheBallWhichThenFollowsThePaddle)
{
    player->addGlue();
    CBall* ball = ballAt(-2.62f, 13.0f, -1.0f, 0.0f);
    // Speed 1 makes one substep per update, so the ball meets the paddle at y 13 without
    // travelling further.
    player->currentBallSpeed = 1;
    player->update(step);
    ASSERT_TRUE(ball->stuck);
    // The offset is measured from the paddle's low end, not its middle: 13 - 10 = 3. While held,
    // the ball's y is the paddle's y plus this offset.
    EXPECT_NEAR(ball->stuckYPosOffset, 3.0f, 1e-4f);
    EXPECT_GT(ball->direction.x, 0.0f);  // kept for the release
    const float zero = 0.0f, axis = 1.0f;
    player->setMoveInput(&zero, &axis);
    player->update(step);
    EXPECT_NEAR(ball->position.y, player->basePosition.y + 3.0f, 1e-4f);
    EXPECT_NEAR(ball->drawPosition.y, -ball->position.y, 1e-4f);
}

TEST_F(PlayerPlay, AFastBallNeverTunnelsThroughAThinBlock)
{
    // One whole update's travel in a single move would jump from x 9.5 to 10.5, past this block.
    CStuff* block = addBlock(10.0f, 8.0f, 2, 0, 0.1f, 4.0f);
    CBall* ball = ballAt(5.5f, 10.0f, 1.0f, 0.0f);
    // At speed 60 an update covers one unit. The ball touches at x 9.6 after 4.1 units and flies
    // the other 5.9 back to about 3.7, well short of the paddle.
    player->currentBallSpeed = maxBallSpeed;
    for (int i = 0; i < 10; ++i) {  // 10 units in substeps of 1/60
        player->update(step);
    }
    EXPECT_EQ(block->health, 1);  // met once, not skipped over
    EXPECT_LT(ball->direction.x, 0.0f);
    EXPECT_LT(ball->position.x, 10.0f);
}

TEST_F(PlayerPlay, ABlockIsHitOncePerContactAndTheBallBouncesOffItsFace)
{
    struct Case
    {
        float x, y, dx, dy;
        float expectDx, expectDy;
    };
    const float d = std::sqrt(0.5f);
    // The block spans x 10 ... 11, y 10 ... 12.
    const Case cases[] = {
        {9.62f, 11.0f, d, d, -d, d},   // from below: sent back down the field
        {11.38f, 11.0f, -d, d, d, d},  // from above
        {10.5f, 9.62f, d, d, d, -d},   // from the near side
        {10.5f, 12.38f, d, -d, d, d},  // from the far side
    };
    for (const Case& c : cases) {
        CStuff* block = addBlock(10.0f, 10.0f, 3);
        CBall* ball = ballAt(c.x, c.y, c.dx, c.dy);
        // Ten substeps for one lost health: after the bounce the ball moves away and the same
        // contact is not counted again.
        fly(ball, 10);
        EXPECT_EQ(block->health, 2) << "ball from " << c.x << ", " << c.y;
        EXPECT_NEAR(ball->direction.x, c.expectDx, 1e-5f);
        EXPECT_NEAR(ball->direction.y, c.expectDy, 1e-5f);
        // Later cases put a new block in the same place; a block with no health left is ignored by
        // the balls.
        block->health = 0;  // out of the way of the next case
    }
}

TEST_F(PlayerPlay, ABlockHitByTwoBallsInOneUpdateScoresOnce)
{
    CStuff* block = addBlock(10.0f, 10.0f, 1);
    // Both balls are within reach of the block on their first substep, so the order of the calls
    // decides which one smashes it.
    CBall* first = ballAt(9.61f, 10.5f, 1.0f, 0.0f);
    CBall* second = ballAt(9.61f, 11.5f, 1.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {  // the substeps of one update, ball after ball
        player->stepBall(first, step);
        player->stepBall(second, step);
    }
    EXPECT_EQ(block->health, 0);
    EXPECT_EQ(hud->score, 100);
    EXPECT_LT(first->direction.x, 0.0f);
    EXPECT_GT(second->direction.x, 0.0f);  // found the block smashed and flew on
}

TEST_F(PlayerPlay, AGlowingBallPassesThroughBlocksDamagingThemEachSubstep)
{
    CStuff* block = addBlock(10.0f, 10.0f, 3);
    // Keeps one block standing, so that smashing the other does not clear the level.
    addBlock(19.0f, 28.0f, 1);
    player->glowTimer = 5.0f;
    CBall* ball = ballAt(9.7f, 11.0f, 1.0f, 0.0f);
    // A glowing ball takes one health per substep while it overlaps a block, so three substeps use
    // up 3 health. Without the glow, the bounce would end the contact after the first.
    fly(ball, 3);
    EXPECT_EQ(block->health, 0);
    EXPECT_FLOAT_EQ(ball->direction.x, 1.0f);
    EXPECT_NEAR(ball->position.x, 9.7f + 3.0f * step, 1e-4f);  // not pushed out
    EXPECT_EQ(hud->score, 100);
}

TEST_F(PlayerPlay, LosingABallWhileOthersRemainOnlyLowersTheCount)
{
    // One substep takes the ball from -7.99 to about -8.007, out of the field behind the paddle.
    CBall* falling = ballAt(-7.99f, 10.0f, -1.0f, 0.0f);
    ballAt(5.0f, 10.0f, 1.0f, 0.0f);
    ASSERT_EQ(player->ballsInCurrentLevel, 2);
    player->setPaddleState(17);
    player->glueTimer = 5.0f;
    EXPECT_FALSE(player->stepBall(falling, step));
    EXPECT_EQ(player->balls.size(), 1u);
    // The lost ball is moved to another list and not deleted at once, so pointers to it stay valid
    // until the end of the update.
    EXPECT_EQ(player->lostBalls.size(), 1u);
    EXPECT_EQ(player->ballsInCurrentLevel, 1);
    EXPECT_EQ(player->currentState, 17);
    EXPECT_EQ(hud->balls, 3);
}

TEST_F(PlayerPlay, LosingTheLastBallCostsAHudBallAndClearsThePowerUps)
{
    CParticle3DSystem bullets(&game);
    CBall* falling = ballAt(-7.99f, 10.0f, -1.0f, 0.0f);
    player->currentBallSpeed = 44;
    player->setPaddleState(18);
    player->gunTimer = 7;
    player->glueTimer = 5.0f;
    player->glowTimer = 5.0f;
    CBullet* bullet = new CBullet;
    // The particle belongs to the pool of the local system, so letting go of the bullet fades the
    // particle instead of deleting it.
    bullet->particle = bullets.emit(Vector3D(0, 0, 0), nullptr, nullptr);
    ASSERT_NE(bullet->particle, nullptr);
    player->bullets.push_back(bullet);
    EXPECT_FALSE(player->stepBall(falling, step));
    EXPECT_TRUE(player->balls.empty());
    EXPECT_EQ(player->ballsInCurrentLevel, 0);
    EXPECT_EQ(player->currentBallSpeed, minBallSpeed);
    EXPECT_EQ(player->speedUpCountdown, 20.0f);
    EXPECT_EQ(hud->balls, 2);
    EXPECT_EQ(player->gunTimer, 0);
    EXPECT_EQ(player->glueTimer, 0.0f);
    EXPECT_EQ(player->glowTimer, 0.0f);
    EXPECT_EQ(player->currentState, 2);
    EXPECT_TRUE(player->bullets.empty());
    EXPECT_EQ(bullets.pool()[0]->color.a, 0.0f);  // the bullet's particle faded out
    player->update(step);
    EXPECT_TRUE(player->lostBalls.empty());  // deleted at the end of the update
}

// The ball waiting on the paddle is drawn while there is a ball to serve; once the last one is lost
// and none is left the game is over and the paddle stays empty.
TEST_F(PlayerPlay, TheWaitingBallShowsOnlyWhileABallIsLeftToPlay)
{
    // The model is a static shared by the balls, so it is kept here and put back at the end.
    CScene* const sharedModel = CPlayer::ballModel;
    CScene* ball = new CScene();
    CPlayer::ballModel = ball;
    // A position that drawing would not produce. If the model is still there after drawBalls,
    // nothing was drawn.
    const Vector3D untouched(99.0f, 99.0f, 99.0f);
    struct Case
    {
        const char* what;
        int ballsLeft;
        bool ballInPlay;
        bool gameOver;
        bool waitingBallDrawn;
    } const cases[] = {
        {"before a serve", 3, false, false, true},
        {"the last ball in play", 0, true, false, true},
        {"the last ball just lost", 0, false, false, false},
        {"on the game-over screen", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->balls = c.ballsLeft;
        game.gameOver = c.gameOver;
        if (c.ballInPlay)
            ballAt(5.0f, 20.0f, 1.0f, 0.0f);
        ball->setPosition(untouched);
        player->drawBalls();
        // One model serves for all balls, so its position afterwards tells what was drawn last. In
        // the second case the ball in play is drawn too, and the model still ends at the resting
        // place.
        const Vector3D rest(player->modelPosition.x + player->restOffset.x,
                            player->modelPosition.y + player->restOffset.y,
                            player->modelPosition.z + player->restOffset.z);
        const Vector3D& at = ball->position;
        const bool atRest = at.x == rest.x && at.y == rest.y && at.z == rest.z;
        EXPECT_EQ(atRest, c.waitingBallDrawn);
        if (!c.ballInPlay && !c.waitingBallDrawn) {
            EXPECT_TRUE(at.x == untouched.x && at.y == untouched.y && at.z == untouched.z) << "nothing drawn";
        }
        for (CBall* inPlay : player->balls)
            delete inPlay;
        player->balls.clear();
    }
    game.gameOver = false;
    ball->release();
    CPlayer::ballModel = sharedModel;
}

TEST_F(PlayerPlay, BallSpeedChangesAreClampedBetweenTwentyAndTheMaximum)
{
    struct Case
    {
        int speed;
        float steps, unit;
        int expected;
    };
    // The steps are multiplied by speedStep: 58 + 5 x 2 = 68 is held at 60, and 25 - 10 = 15 is
    // raised to 20. The floor lies below the starting speed of 25. Fractions are cut off, so 30 +
    // 1.5 gives 31.
    const Case cases[] = {
        {25, 1.0f, 1.0f, 26},   {25, 5.0f, 2.0f, 35},   {58, 5.0f, 2.0f, 60},   {60, 5.0f, 1.0f, 60},
        {25, -10.0f, 1.0f, 20}, {40, -10.0f, 1.0f, 30}, {20, -10.0f, 2.0f, 20}, {30, 1.5f, 1.0f, 31},
    };
    for (const Case& c : cases) {
        player->currentBallSpeed = c.speed;
        speedStep = c.unit;
        player->changeBallSpeed(c.steps);
        EXPECT_EQ(player->currentBallSpeed, c.expected) << c.speed << " + " << c.steps << " x " << c.unit;
    }
}

TEST_F(PlayerPlay, InNormalModeTheBallSpeedsUpEveryTwentySeconds)
{
    // A block that stays standing keeps the level from being cleared during the updates.
    addBlock(19.0f, 28.0f, 1);
    ballAt(5.0f, 10.0f, 0.0f, 1.0f);
    player->currentBallSpeed = 0;  // keeps the ball still
    // The first update leaves one step on the countdown, and the second uses it up, which changes
    // the speed and starts the countdown again at 20.
    player->speedUpCountdown = 2.0f * step;
    player->update(step);
    EXPECT_EQ(player->currentBallSpeed, 0);
    player->update(step);
    EXPECT_EQ(player->currentBallSpeed, 20);  // clamped up to the floor
    EXPECT_EQ(player->speedUpCountdown, 20.0f);
}

TEST_F(PlayerPlay, AClearedLevelTakesTheBallsAwayAndSchedulesTheNextStageOnce)
{
    CStuff* wall = addBlock(-6.0f, 0.0f, 3);
    wall->objectClass = CStuff::classBlock;
    // The wall is taken out of the block list so that it does not count as a block still to be
    // smashed. TearDown therefore does not find it, and the test deletes it itself.
    blocks->pop_back();
    CStuff::bonusWall = wall;
    CStuff* block = addBlock(10.0f, 10.0f, 1);
    ballAt(9.61f, 11.0f, 1.0f, 0.0f);
    // This ball touches nothing, which shows that clearing the level takes away the balls that had
    // no part in it.
    ballAt(3.0f, 5.0f, 1.0f, 0.0f);
    player->addGun();
    player->currentBallSpeed = 1;
    player->update(step);
    EXPECT_EQ(block->health, 0);
    EXPECT_TRUE(level->cleared);
    EXPECT_TRUE(player->balls.empty());
    EXPECT_EQ(wall->health, 0);
    EXPECT_EQ(player->gunTimer, 0);
    EXPECT_FALSE(player->hasGun);
    EXPECT_FLOAT_EQ(game.nextLevelTimer, 1.0f);
    // A different value shows whether the next update schedules the stage again: it would then
    // jump back to 1.
    game.nextLevelTimer = 0.5f;  // the activity counts it down
    player->update(step);
    EXPECT_FLOAT_EQ(game.nextLevelTimer, 0.5f);
    delete wall;
}

TEST_F(PlayerPlay, TheBonusWallSendsTheBallUpAndSinksWithEachHit)
{
    CStuff* wall = new CStuff(nullptr, CStuff::kindBonusWall, Vector2D(0, 0), Vector3D(-6.0f, 0.0f, 0.0f),
                              Vector3D(0.5f, 30.0f, 1.0f), Vector3D(), nullptr, "block", 0);
    wall->health = 5;
    wall->startPosition = wall->position;
    CStuff::bonusWall = wall;
    // The wall's upper face is at -6 + 0.5 = -5.5, so a ball of radius 0.4 touches it at -5.1 and
    // the first substep is a contact.
    CBall* ball = ballAt(-5.1f, 12.0f, -1.0f, 0.0f);
    player->basePosition.y = 0.0f;  // the paddle out of the way
    player->stepBall(ball, step);
    EXPECT_GT(ball->direction.x, 0.0f);
    EXPECT_EQ(wall->health, 4);
    // Each hit costs one health and pushes the wall down by 0.2.
    EXPECT_NEAR(wall->position.x, -6.2f, 1e-5f);
    delete wall;
}

TEST_F(PlayerPlay, AFuseBlastSmashesTheFiveByFiveSquareAndScoresIt)
{
    CStuff* fuse = new CStuff(level, CStuff::kindFuse, Vector2D(5, 5), Vector3D(5, 10, 0), Vector3D(1, 2, 1),
                              Vector3D(), nullptr, "block", 0);
    // A fuse block sets its own health to 22 when its time runs out, and the player's update takes
    // that as the signal to explode. There is no ball here, so the blast does not depend on one.
    fuse->health = 22;
    fuse->points = 50;
    blocks->push_back(fuse);
    // Distance is counted in tiles on each axis, with up to 2 inside the blast: 7 - 5 = 2 is hit,
    // 8 - 5 = 3 is not. The block's 4 health goes at once.
    CStuff* near = addBlock(7.0f, 14.0f, 4);  // tile (7, 7): two away on both axes
    CStuff* far = addBlock(8.0f, 10.0f, 1);   // tile (8, 5): three away
    near->tilePosition = Vector2D(7, 7);
    far->tilePosition = Vector2D(8, 5);
    player->update(step);
    EXPECT_EQ(fuse->health, 0);
    EXPECT_EQ(near->health, 0);
    EXPECT_EQ(far->health, 1);
    // The fuse scores its own 50 and the near block 100.
    EXPECT_EQ(hud->score, 150);
    EXPECT_FALSE(level->cleared);  // the far block still stands
}

// ---- bonus items -------------------------------------------------------------------------

TEST_F(PlayerPlay, CaughtItemsTakeEffectEvenWithoutABallInPlay)
{
    struct Case
    {
        int bonusType;
        bool (*check)(const CPlayer&, const CHud&);
    };
    // The item acts before the timers run in the same update, so one step is already gone from the
    // glow and glue times and one of the 20 gun salvos is spent. Type 1 would lower the speed by
    // 10 to 15 and is held at 20.
    const Case cases[] = {
        {0, [](const CPlayer& p, const CHud&) { return p.currentBallSpeed == 30; }},
        {1, [](const CPlayer& p, const CHud&) { return p.currentBallSpeed == 20; }},
        {2, [](const CPlayer& p, const CHud&) { return std::fabs(p.glowTimer - (10.0f - step)) < 1e-4f; }},
        {4, [](const CPlayer& p, const CHud&) { return p.gunTimer == 19 && p.currentState == 12; }},
        {5,
         [](const CPlayer& p, const CHud&) {
             return std::fabs(p.glueTimer - (10.0f - step)) < 1e-4f && p.currentState == 7;
         }},
        {6, [](const CPlayer& p, const CHud&) { return p.currentState == 3; }},
        {7, [](const CPlayer& p, const CHud&) { return p.currentState == 1; }},
        {9, [](const CPlayer&, const CHud& h) { return h.score == 10000; }},
        {10, [](const CPlayer&, const CHud& h) { return h.score == 25000; }},
    };
    for (const Case& c : cases) {
        // Takes away the power-up of the case before, so that the expected states start from the
        // normal paddle.
        player->resetForLevel(level);
        player->basePosition.y = 10.0f;
        player->currentBallSpeed = 25;
        hud->score = 0;
        CStuff* item = addItem(c.bonusType, -3.5f, 11.0f);  // inside the paddle's box
        player->update(step);
        EXPECT_TRUE(c.check(*player, *hud)) << "bonus type " << c.bonusType;
        // Taken out and deleted by hand, so that the next case meets its own item alone.
        blocks->pop_back();
        delete item;
    }
}

TEST_F(PlayerPlay, AnItemBesideThePaddleIsNotCaught)
{
    CStuff* item = addItem(2, -3.5f, 14.0f);  // touching the paddle's far end only
    player->update(step);
    EXPECT_EQ(player->glowTimer, 0.0f);
    (void)item;
}

TEST_F(PlayerPlay, TheNextStageItemSmashesEveryBlockWithoutScoring)
{
    // Two health shows that the block is smashed outright and not just hit once. Unlike a fuse
    // blast, this adds nothing to the score.
    CStuff* a = addBlock(5.0f, 5.0f, 2);
    CStuff* b = addBlock(8.0f, 5.0f, 1);
    addItem(11, -3.5f, 11.0f);
    player->update(step);
    EXPECT_EQ(a->health, 0);
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(hud->score, 0);
    EXPECT_TRUE(level->cleared);
    EXPECT_EQ(game.achievements[9].progress, 100);
}

TEST_F(PlayerPlay, ASplitTurnsEachBallIntoTwoThirtyDegreesApartAndNeverFlat)
{
    const float d = std::sqrt(0.5f);
    ballAt(5.0f, 5.0f, 1.0f, 0.0f);
    ballAt(5.0f, 8.0f, d, d);
    // The ball starts at about 84.26 degrees, close to running straight across the field.
    CBall* steep = ballAt(5.0f, 11.0f, 0.1f, 0.995f);  // turned by -15 it would run flat
    player->splitBalls();
    ASSERT_EQ(player->balls.size(), 6u);
    auto degrees = [](const CBall* ball) {
        return std::atan2(ball->direction.y, ball->direction.x) * 180.0f / 3.14159265f;
    };
    // The three original balls keep their places, turned by +15 degrees; their twins follow in the
    // same order, turned by -15. The list is read in that order below.
    auto it = player->balls.begin();
    EXPECT_NEAR(degrees(*it++), 15.0f, 1e-3f);
    EXPECT_NEAR(degrees(*it++), 60.0f, 1e-3f);
    // The steep ball turned by +15 degrees runs nearly flat (|x| below 0.2): bent to x = +0.2,
    // the sign of its new twin's x; the twin at 84.26 - 15 degrees keeps its direction.
    const float steepDegrees = std::atan2(0.995f, 0.1f) * 180.0f / 3.14159265f;
    // At 99.26 degrees x would be about -0.16, so it is replaced while y keeps its sine of about
    // 0.987. Normalising afterwards brings the length back to 1.
    Vector2D bent(0.2f, std::sin((steepDegrees + 15.0f) * 3.14159265f / 180.0f));
    bent.normalize();
    EXPECT_EQ(*it++, steep);
    EXPECT_NEAR(steep->direction.x, bent.x, 1e-4f);
    EXPECT_NEAR(steep->direction.y, bent.y, 1e-4f);
    EXPECT_NEAR(degrees(*it++), -15.0f, 1e-3f);
    EXPECT_NEAR(degrees(*it++), 30.0f, 1e-3f);
    EXPECT_NEAR(degrees(*it), steepDegrees - 15.0f, 1e-3f);
    for (const CBall* ball : player->balls) {
        EXPECT_NEAR(ball->direction.length(), 1.0f, 1e-4f);
    }
}

TEST_F(PlayerPlay, GlueRunningOutWhileABallIsHeldKeepsTheGluePaddle)
{
    struct Case
    {
        bool ballHeld;
        int expectedState;
    };
    // When the glue time ends without a held ball, the paddle goes from 7 back to 2. With one, it
    // stays a glue paddle although the timer is 0.
    const Case cases[] = {{false, 2}, {true, 7}};
    for (const Case& c : cases) {
        player->resetForLevel(level);
        player->addGlue();
        // Half a step is left, so the single update below is certain to use it up.
        player->glueTimer = step / 2.0f;
        // At x -2.6 the ball rests exactly on the paddle's top edge, where a held ball sits.
        CBall* ball = c.ballHeld ? ballAt(-2.6f, 12.0f, -1.0f, 0.0f) : nullptr;
        if (ball != nullptr) {
            ball->stuck = true;
        }
        player->update(step);
        EXPECT_EQ(player->glueTimer, 0.0f);
        EXPECT_EQ(player->currentState, c.expectedState) << "held " << c.ballHeld;
    }
}

TEST_F(PlayerPlay, TheNextStageItemComesAfterTwentySecondsWithoutABlockHitOncePerStage)
{
    struct Case
    {
        bool glue;
        int updates;  // of 0.1 s
        bool dropped;
    };
    // The first two rows are 19.8 and 20.2 seconds, on either side of the limit with room for
    // summed rounding. The third runs for 25 seconds with glue, during which the time does not
    // count.
    const Case cases[] = {{false, 198, false}, {false, 202, true}, {true, 250, false}};
    for (const Case& c : cases) {
        // The reset also clears the mark that the item has dropped; otherwise the third case would
        // start with it set by the second.
        player->resetForLevel(level);
        if (c.glue) {
            player->addGlue();
            player->glueTimer = 1000.0f;
        }
        CBall* ball = ballAt(5.0f, 10.0f, 0.0f, 1.0f);
        // Speed 0 means no substeps, so no contact can disturb the count.
        player->currentBallSpeed = 0;  // the ball stays where it is
        for (int i = 0; i < c.updates; ++i) {
            player->update(0.1f);
        }
        EXPECT_EQ(player->nextStageDropped, c.dropped) << c.updates << " updates, glue " << c.glue;
        if (c.dropped) {
            EXPECT_EQ(player->nextStageTimer, 0.0f);
            for (int i = 0; i < 300; ++i) {
                player->update(0.1f);
            }
            EXPECT_EQ(player->nextStageTimer, 0.0f);  // not counted again in this stage
        }
        player->balls.remove(ball);
        delete ball;
    }
}

TEST_F(PlayerPlay, ABlockContactRestartsTheNextStageCountdown)
{
    addBlock(10.0f, 10.0f, 3);
    player->nextStageTimer = 15.0f;
    // The ball starts within its radius of the block's face, so one substep is enough for the
    // contact that clears the 15 seconds.
    CBall* ball = ballAt(9.62f, 11.0f, 1.0f, 0.0f);
    player->stepBall(ball, step);
    EXPECT_EQ(player->nextStageTimer, 0.0f);
}

TEST_F(PlayerPlay, TheGlowEndsAfterItsTime)
{
    player->glowTimer = 2.5f * step;
    for (int i = 0; i < 3; ++i) {
        player->update(step);
    }
    // Two and a half steps are used up by three updates. The check allows a value below zero,
    // since the timer need not stop exactly at 0.
    EXPECT_LE(player->glowTimer, 0.0f);
}

TEST_F(PlayerPlay, TwentyGunSalvosFireNineteenTimesInPairsAndThenTheGunGoes)
{
    CParticle3DSystem bulletEffect(&game);
    game.bulletEffect = &bulletEffect;
    player->addGun();
    int salvos = 0;
    // The limit of 25 is above the 20 salvos counted, so the loop ends because the gun goes and
    // not because it runs out of turns.
    for (int i = 0; i < 25 && player->hasGun; ++i) {
        size_t before = player->bullets.size();
        // Called directly, so the pause between salvos that update keeps does not apply.
        player->fireGun();
        if (player->bullets.size() > before) {
            ++salvos;
            EXPECT_EQ(player->bullets.size(), before + 2);
        }
    }
    // The count starts at 20 and drops with each call. The call that brings it to 0 takes the gun
    // away without firing, which leaves 19 pairs.
    EXPECT_EQ(salvos, 19);
    EXPECT_FALSE(player->hasGun);
    EXPECT_EQ(player->currentState, 2);
    const CBullet* left = player->bullets.front();
    ASSERT_NE(left->particle, nullptr);
    EXPECT_FLOAT_EQ(left->particle->velocity.x, 20.0f);
    EXPECT_FLOAT_EQ(left->particle->position.x, -2.4f);
    // Bullets use draw coordinates, where y is negated. The pair starts 0.4 inside the two ends of
    // the 4-long paddle, at offsets 0.4 and 3.6.
    EXPECT_FLOAT_EQ(left->particle->position.y, player->modelPosition.y - 0.4f);
    const CBullet* right = *std::next(player->bullets.begin());
    ASSERT_NE(right->particle, nullptr);
    EXPECT_FLOAT_EQ(right->particle->position.y, player->modelPosition.y - 3.6f);  // normal gun paddle
    EXPECT_TRUE(bulletEffect.moveFlag);
    // The bullets point to particles in the local effect's pool, so they are removed before the
    // effect goes out of scope.
    for (CBullet* bullet : player->bullets) {
        delete bullet;
    }
    player->bullets.clear();
    game.bulletEffect = nullptr;
}

TEST_F(PlayerPlay, TheGunFiresASalvoAtOnceAndThenEveryHalfSecond)
{
    CParticle3DSystem bulletEffect(&game);
    game.bulletEffect = &bulletEffect;
    addBlock(19.0f, 28.0f, 1);
    player->addGun();
    // An eighth of a second is exact in binary, so the cooldown adds up without rounding and the
    // salvo falls on a definite update.
    player->update(0.125f);
    EXPECT_EQ(player->bullets.size(), 2u);  // the cooldown was 0 after the level reset
    for (int i = 0; i < 2; ++i) {
        player->update(0.125f);
    }
    EXPECT_EQ(player->bullets.size(), 2u);
    player->update(0.125f);  // half a second after the first
    EXPECT_EQ(player->bullets.size(), 4u);
    // Two salvos have been spent from the starting 20.
    EXPECT_EQ(player->gunTimer, 18);
    game.bulletEffect = nullptr;
}

TEST_F(PlayerPlay, BallsLeaveATrailOnlyAboveTheLowestParticleQuality)
{
    CParticle3DSystem trail(&game);
    game.trailGlowEffect = &trail;
    struct Case
    {
        int quality;
        int particles;
        float timer;
    };
    // The timer is set to the pause before the next particle: 0.5 at quality 2 and 0.1 at quality
    // 3, so the higher quality gives a denser trail. At quality 1 it is left at 0.
    const Case cases[] = {{1, 0, 0.0f}, {2, 1, 0.5f}, {3, 1, 0.1f}};
    for (const Case& c : cases) {
        // Emptied so that the count below holds this case's particles alone.
        trail.resetPool();
        game.pariclesQuality = c.quality;
        CBall* ball = ballAt(5.0f, 10.0f, 1.0f, 0.0f);
        player->stepBall(ball, step);
        EXPECT_EQ(trail.particlesInUse(), c.particles) << "quality " << c.quality;
        EXPECT_FLOAT_EQ(ball->trailTimer, c.timer);
    }
    game.trailGlowEffect = nullptr;
}

TEST_F(PlayerPlay, ABulletSmashesTheFirstBlockItMeetsAndVanishes)
{
    CParticle3DSystem bulletEffect(&game);
    game.bulletEffect = &bulletEffect;
    CStuff* first = addBlock(10.0f, 10.0f, 1);
    CStuff* second = addBlock(10.2f, 10.0f, 1);
    addBlock(19.0f, 28.0f, 1);
    // The bullet's particle moves in draw coordinates, so the blocks' draw positions are set to
    // match, with y negated.
    first->drawPosition.set(10.0f, -12.0f, 0.0f);
    second->drawPosition.set(10.2f, -12.0f, 0.0f);
    CBullet* bullet = new CBullet;
    bullet->particle = bulletEffect.emit(Vector3D(10.1f, -13.0f, 0.0f), nullptr, nullptr);
    player->bullets.push_back(bullet);
    CBullet* gone = new CBullet;
    CParticle3D* far = bulletEffect.emit(Vector3D(50.5f, 0.0f, 0.0f), nullptr, nullptr);
    ASSERT_NE(far, nullptr);
    // Starting from 0 shows that the rate of 2 checked below was set by the update.
    far->fadeOutRate = 0.0f;
    gone->particle = far;
    player->bullets.push_back(gone);
    player->update(step);
    EXPECT_EQ(first->health, 0);
    // The second block stands only 0.2 behind the first, so its untouched health shows that a
    // bullet is spent on one block.
    EXPECT_EQ(second->health, 1);
    EXPECT_EQ(hud->score, 100);
    EXPECT_TRUE(player->bullets.empty());
    EXPECT_FLOAT_EQ(far->fadeOutRate, 2.0f);  // let go beyond x = 50, fading within half a second
    game.bulletEffect = nullptr;
}

}  // namespace
