// An automatic player: every stage of the built game, played through MainActivity in each
// difficulty mode with a gamepad's stick and Space, by a paddle controller that follows the ball
// and aims it at the blocks. Each stage must be cleared by the balls within a bounded time of
// play; a stage that cannot be (blocks out of every ball's reach, a ball trapped by a moving
// block) fails with its name and the blocks that were left.
#include "BuiltGame.h"
#include "CBall.h"
#include "CHud.h"
#include "CLevel.h"
#include "CPlayer.h"
#include "CStuff.h"
#include "GamePadState.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int stickY = 275, spaceKey = 191;
constexpr float stepLength = 1.0f / 20.0f;  // the game's step at 20 frames a second
constexpr float playLimit = 900.0f;         // seconds of play a stage may take
constexpr int nextStageAchievement = 9;     // reached only when the next-stage bonus smashes the blocks
const char* const modeNames[3] = {"kids", "normal", "hard"};

std::vector<CStuff*> liveBlocks(const CLevel& level)
{
    std::vector<CStuff*> blocks;
    for (const std::vector<CObject*>* list : level.blockLists)
        for (CObject* object : *list) {
            CStuff* block = dynamic_cast<CStuff*>(object);
            if (block && block->objectClass == CStuff::classBlock && block->health > 0)
                blocks.push_back(block);
        }
    return blocks;
}

// y folded back into the field between its walls, as the ball bounces off them.
float fold(float y, float low, float high)
{
    const float span = high - low;
    if (span <= 0.0f)
        return low;
    float t = std::fmod(y - low, 2.0f * span);
    if (t < 0.0f)
        t += 2.0f * span;
    return low + (t <= span ? t : 2.0f * span - t);
}

// The paddle controller. It reads the game's state and, each step, leans the stick towards the
// place where the paddle sends the next ball at a block, and lets go of Space to serve or to
// launch a glued ball. It stays clear of the next-stage bonus, which would clear the stage for it.
class Controller
{
public:
    Controller(ScreenTestGame& fixture, unsigned seed) : fixture(fixture), game(fixture.game), random(seed) {}

    void steer()
    {
        fixture.clearInput();
        CPlayer* player = game->player;
        const CLevel* level = game->currentLevel;
        if (!player || !level)
            return;
        const float half = player->paddleSize.y * 0.5f;
        const float centre = player->basePosition.y + half;
        lineX = player->basePosition.x + player->paddleSize.x + CBall::radius;
        low = CBall::radius;
        high = float(level->extentY) - CBall::radius;

        bool serve = player->balls.empty();
        const CBall* next = nullptr;
        float nextTime = 0.0f, nextY = 0.0f;
        for (const CBall* ball : player->balls) {
            serve = serve || ball->stuck;
            if (ball->stuck || ball->direction.x >= 0.0f)
                continue;
            const float t = (ball->position.x - lineX) / -ball->direction.x;
            if (!next || t < nextTime) {
                next = ball;
                nextTime = t;
                nextY = fold(ball->position.y + ball->direction.y * t, low, high);
            }
        }
        float goal = centre;
        if (next) {
            goal = nextY - aimOffset(next, nextY, half);
        } else if (!player->balls.empty()) {
            goal = player->balls.front()->position.y;
        }
        goal = avoidNextStageBonus(goal, half, float(level->extentY));
        // The stick's lean moves the paddle by up to 50 units a second: just as far as the goal.
        game->combinedInput->values[stickY] = std::clamp((goal - centre) / (50.0f * stepLength), -1.0f, 1.0f);
        if (serve && !serveHeld) {
            fixture.releaseKey(spaceKey);
            serveHeld = true;
        } else {
            serveHeld = false;
        }
    }

private:
    // Where on the paddle the ball should land: an offset from the paddle's middle that sends it
    // along a line that meets a block. Chosen once per approach of a ball (it changes when the
    // ball bounces).
    float aimOffset(const CBall* ball, float arrivalY, float half)
    {
        Aim& aim = aims[ball];
        if (aim.direction.x == ball->direction.x && aim.direction.y == ball->direction.y)
            return aim.offset * half;
        aim.direction = ball->direction;
        std::vector<float> hitting;
        const std::vector<CStuff*> blocks = liveBlocks(*game->currentLevel);
        for (int i = 0; i <= 22; ++i) {
            const float slope = -0.55f + 0.05f * float(i);
            if (meetsABlock(arrivalY, slope, blocks))
                hitting.push_back(slope);
        }
        std::uniform_int_distribution<size_t> pick(0, hitting.empty() ? 22 : hitting.size() - 1);
        aim.offset = hitting.empty() ? -0.55f + 0.05f * float(pick(random)) : hitting[pick(random)];
        return aim.offset * half;
    }

    // The ball's path from the paddle line at y along the slope, bouncing off the side walls,
    // up to the far wall: does it touch a live block?
    bool meetsABlock(float y, float slope, const std::vector<CStuff*>& blocks) const
    {
        const float farX = float(game->currentLevel->extentX);
        const float length = std::sqrt(1.0f + slope * slope);
        for (float x = lineX, along = 0.0f; x < farX; x += 0.25f / length, along += 0.25f) {
            const float at = fold(y + slope * (x - lineX), low, high);
            for (const CStuff* block : blocks)
                if (x > block->position.x - CBall::radius && x < block->position.x + block->size.x + CBall::radius &&
                    at > block->position.y - CBall::radius && at < block->position.y + block->size.y + CBall::radius)
                    return true;
        }
        return false;
    }

    float avoidNextStageBonus(float goal, float half, float extentY) const
    {
        const CPlayer* player = game->player;
        for (const std::vector<CObject*>* list : game->currentLevel->blockLists)
            for (const CObject* object : *list) {
                const CStuff* item = dynamic_cast<const CStuff*>(object);
                if (!item || item->objectClass != CStuff::classBonusItem || item->kind != CStuff::bonusNextLevel)
                    continue;
                if (item->position.x > lineX + 6.0f || item->position.x + item->size.x < player->basePosition.x - 1.0f)
                    continue;
                const float margin = 0.8f;
                const float top = item->position.y - margin, bottom = item->position.y + item->size.y + margin;
                if (goal + half < top || goal - half > bottom)
                    continue;
                const float above = top - half, below = bottom + half;
                const bool aboveFits = above - half >= 0.0f;
                const bool belowFits = below + half <= extentY;
                if (aboveFits && (!belowFits || std::fabs(above - goal) < std::fabs(below - goal)))
                    goal = above;
                else
                    goal = below;
            }
        return goal;
    }

    struct Aim
    {
        Vector2D direction;
        float offset = 0.0f;
    };

    ScreenTestGame& fixture;
    MainActivity* game;
    std::mt19937 random;
    std::map<const CBall*, Aim> aims;
    bool serveHeld = false;
    float lineX = 0.0f, low = 0.0f, high = 0.0f;
};

struct Play
{
    bool cleared = false;
    bool byBonus = false;
    float seconds = 0.0f;
    int ballsLost = 0;
};

class StagePlay : public ::testing::TestWithParam<int>
{
protected:
    // One stage in one mode, from its drop-in to its last block or the time limit.
    Play play(int stage, int mode)
    {
        Play result;
        std::srand(unsigned(stage * 3 + mode));
        if (!built.enterStage(stage, mode))
            return result;
        gamepadInUse = true;  // the keys steer, not the pointer
        game->achievements[nextStageAchievement].progress = 0;
        if (mode == 2)
            game->player->currentBallSpeed = maxBallSpeed;  // in hard mode the speed carries over from stage to stage
        Controller controller(fixture, unsigned(stage * 7 + mode));
        CLevel* level = game->currentLevel;
        // Nothing is drawn: the objects need not rebuild their drawing matrices.
        const bool drawnFrames = lastUpdateOfFrame;
        lastUpdateOfFrame = false;
        while (result.seconds < playLimit) {
            controller.steer();
            const int balls = game->hud->balls;
            game->update(stepLength);
            result.seconds += stepLength;
            if (game->hud->balls < balls)
                ++result.ballsLost;
            if (game->hud->balls < 2)
                game->hud->setBalls(5);  // the proof is that the stage can be cleared, not in how many balls
            if (level->cleared || game->gameOver)
                break;
        }
        lastUpdateOfFrame = drawnFrames;
        result.cleared = level->cleared && liveBlocks(*level).empty();
        result.byBonus = game->achievements[nextStageAchievement].progress == 100;
        return result;
    }

    static std::string describeLeft(const CLevel& level)
    {
        std::ostringstream text;
        for (const CStuff* block : liveBlocks(level)) {
            text << " kind " << block->kind << " at column " << block->tilePosition.x << " row "
                 << block->tilePosition.y;
            if (block->movingPartner)
                text << " (moving)";
            text << ";";
        }
        return text.str();
    }

    ScreenTestGame fixture;
    MainActivity* game = fixture.game;
    BuiltGame built{game};
};

// Stages in groups, so that each test loads the game once for several of them.
constexpr int stagesPerTest = 4;

TEST_P(StagePlay, AreClearedInEveryMode)
{
    ASSERT_TRUE(built.loaded());
    ASSERT_EQ(int(game->levels.size()), builtStageCount);
    const int first = GetParam() * stagesPerTest + 1;
    for (int stage = first; stage < first + stagesPerTest && stage <= builtStageCount; ++stage) {
        for (int mode = 0; mode < 3; ++mode) {
            const Play result = play(stage, mode);
            const CLevel& level = *game->levels[size_t(stage - 1)];
            EXPECT_TRUE(result.cleared) << level.name << " in " << modeNames[mode] << " mode: not cleared in "
                                        << playLimit << " s; left:" << describeLeft(level);
            EXPECT_FALSE(result.byBonus) << level.name << " in " << modeNames[mode]
                                         << " mode was cleared by the next-stage bonus";
            std::printf("stage %2d  %-6s  %6.1f s  %d balls lost\n", stage, modeNames[mode], double(result.seconds),
                        result.ballsLost);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, StagePlay, ::testing::Range(0, (builtStageCount + stagesPerTest - 1) / stagesPerTest),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int first = info.param * stagesPerTest + 1;
                             return "levels" + std::to_string(first) + "to" +
                                 std::to_string(std::min(first + stagesPerTest - 1, builtStageCount));
                         });

}  // namespace
