// The play order of a game and the saved game "gamestate": shuffle, round trip and bad records.
#include "CBall.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CStuff.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "ScreenTestGame.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

// A game with `count` empty levels named as the loader names them, a player, the HUD, the menu
// and the pause screen, and a record folder of its own.
class SavedGame : public ::testing::Test
{
protected:
    // Gives each level an index equal to its position in levels and a name counted from one, so
    // index 0 is "level/level1". Saved records carry both values and are refused when they
    // disagree, so the two must be kept in step.
    void makeLevels(int count)
    {
        for (int i = 0; i < count; ++i) {
            CLevel* level = new CLevel(game);
            level->index = i;
            level->name = "level/level" + std::to_string(i + 1);
            level->extentY = 26;
            game->levels.push_back(level);
        }
        // The play order shares the pointers of levels and starts in the same sequence.
        game->levelOrder = game->levels;
    }

    // The game gets plain pointers only; the fixture's unique_ptr members keep the ownership.
    void SetUp() override
    {
        game->player = player.get();
        game->hud = hud.get();
        game->menuScreen = menu.get();
        game->pauseScreen = pause.get();
        game->gameOver = false;
    }

    // Levels are deleted through levels alone, since levelOrder points to the same objects. The
    // other pointers are cleared because the fixture's members are destroyed in reverse order, so
    // the player and the screens go before t. A test body calls this too, so it has to leave a
    // state that makeLevels can fill again.
    void TearDown() override
    {
        for (CLevel* level : game->levels)
            delete level;
        game->levels.clear();
        game->levelOrder.clear();
        game->currentLevel = nullptr;
        game->player = nullptr;
        game->hud = nullptr;
        game->menuScreen = nullptr;
        game->pauseScreen = nullptr;
    }

    std::string recordPath() const { return t.folder / "quorvantix/gamestate"; }

    // An ASSERT in a helper returns from the helper only, so if packing fails the test itself
    // still runs on.
    void writeRecord(const std::string& text)
    {
        writeFileBytes(recordPath(), "");
        // The length takes in the closing zero byte: a text of 4 characters is packed as 5 bytes.
        ASSERT_TRUE(writePackedFile(recordPath(), reinterpret_cast<const uint8_t*>(text.c_str()),
                                    static_cast<int32_t>(text.size() + 1)));
    }

    // Level positions in `levels` of the current play order.
    std::vector<int> order() const
    {
        // The level's own index serves as its position because makeLevels sets the two equal.
        std::vector<int> positions;
        for (CLevel* level : game->levelOrder)
            positions.push_back(level->index);
        return positions;
    }

    // This has to stay the first member: the record folder, the game pointer and the objects built
    // on the game below all draw on it, and being first it is also destroyed last.
    ScreenTestGame t;
    ScopedEnv records{"XDG_DATA_HOME", t.folder.path().c_str()};
    MainActivity* game = t.game;
    std::unique_ptr<CPlayer> player = std::make_unique<CPlayer>(game);
    std::unique_ptr<CHud> hud = std::make_unique<CHud>(game);
    std::unique_ptr<CMenuScreen> menu = std::make_unique<CMenuScreen>(game);
    std::unique_ptr<CPause> pause = std::make_unique<CPause>(game);
};

TEST_F(SavedGame, ThePlayOrderKeepsTheFourthLevelAndHoldsAtMostForty)
{
    // The counts sit around the limits: nothing at all, fewer levels than the fixed fourth place
    // needs, exactly four, one that follows it, and 50, of which 40 are kept.
    for (int count : {0, 1, 3, 4, 5, 50}) {
        SCOPED_TRACE(count);
        // makeLevels appends, so the levels of the previous count must go first. This also takes
        // away the player, the HUD and the screens, so shuffleLevels has to work without them.
        TearDown();
        makeLevels(count);
        game->shuffleLevels();
        std::vector<int> positions = order();
        ASSERT_EQ(positions.size(), static_cast<size_t>(std::min(count, 40)));
        // A set drops duplicates, so equal sizes mean that no level is played twice.
        std::set<int> distinct(positions.begin(), positions.end());
        EXPECT_EQ(distinct.size(), positions.size());
        if (count <= 3) {
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(positions[i], i);
            continue;
        }
        // The first three places hold levels 0, 1 and 2 in whatever order, level 3 stays in its
        // place, and the later places draw on the rest.
        EXPECT_EQ(std::set<int>(positions.begin(), positions.begin() + 3), (std::set<int>{0, 1, 2}));
        EXPECT_EQ(positions[3], 3);
        for (size_t i = 4; i < positions.size(); ++i)
            EXPECT_GE(positions[i], 4);
    }
}

TEST_F(SavedGame, GamesStartedInTheSameMicrosecondShareTheirOrder)
{
    makeLevels(30);
    // The clock counts nanoseconds. The start is a whole microsecond, so 999 more stay within it,
    // while the further 1000 below reach 5000001999 and so the next one.
    t.clock.now = 5000000000ull;
    game->shuffleLevels();
    std::vector<int> first = order();
    t.clock.now += 999;  // the same microsecond
    // An equal result also shows that a shuffle doesn't build on the order left by the one before.
    game->shuffleLevels();
    EXPECT_EQ(order(), first);
    t.clock.now += 1000;
    game->shuffleLevels();
    EXPECT_NE(order(), first);
}

// Saves a game in progress, checks the written XML value by value, then changes the live state and
// loads the record back.
TEST_F(SavedGame, ARunningGameIsSavedWithItsPaddleBallsAndPlayOrder)
{
    makeLevels(6);
    game->nextLevelTimer = 0.4f;  // the last game's stage was cleared as the player left it
    game->startNewGame();
    EXPECT_EQ(game->nextLevelTimer, 0.0f);
    EXPECT_EQ(hud->balls, 5);
    EXPECT_EQ(hud->level, 1);
    EXPECT_EQ(game->currentLevel, game->levelOrder[0]);
    // A new game centres the paddle in the level's height of 26: a paddle 6 high would start at
    // 10.
    EXPECT_FLOAT_EQ(player->basePosition.y, (26.0f - player->paddleSize.y) * 0.5f);

    menu->setMode(2);
    // The stage is held twice, as a place in the play order and as a pointer, and both have to be
    // moved together. The record keeps the place as currentLevelIndex and the level's position in
    // levels as currentInternalLevelIndex.
    game->currentLevelIndex = 2;
    game->currentLevel = game->levelOrder[2];
    game->gameTimer = 12.5f;
    hud->score = 4321;
    hud->balls = 4;
    player->setPaddleState(12);
    player->gunTimer = 7;
    player->glueTimer = 1.5f;
    player->ballsInCurrentLevel = 3;
    player->currentBallSpeed = 30;
    // One ball of each kind: a stuck one, saved with its offset on the paddle, and a flying one,
    // saved with its direction. The test created them, so it deletes them after the save.
    CBall* glued = new CBall(player.get(), Vector2D(0.0f, 0.0f));
    glued->stuck = true;
    glued->stuckYPosOffset = 0.75f;
    glued->position = Vector3D(-3.0f, 5.0f, 0.0f);
    CBall* flying = new CBall(player.get(), Vector2D(0.6f, -0.8f));
    flying->position = Vector3D(10.0f, 2.5f, 0.0f);
    player->balls = {glued, flying};
    // The old best is below the score of 4321, so saving has to replace it.
    game->storedRecords[0].bestValue = 100;
    game->saveGameState();
    EXPECT_EQ(game->storedRecords[0].bestValue, 4321);  // the score goes to the score board first
    for (CBall* ball : player->balls)
        delete ball;
    player->balls.clear();

    TiXmlDocument* document = CXmlDocument::loadPacked("gamestate");
    TiXmlElement* root = CXmlDocument::rootElement(document);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "savestate");
    EXPECT_EQ(CXmlElement::getAttribute(root, "difficulty"), "2");
    EXPECT_EQ(CXmlElement::getAttribute(root, "currentLevelIndex"), "2");
    // The fallback of -1 is no level's index, so a missing attribute fails the check.
    EXPECT_EQ(CXmlElement::getInt64(root, "currentInternalLevelIndex", -1), game->levelOrder[2]->index);
    EXPECT_EQ(CXmlElement::getAttribute(root, "gameTimer"), "12.500000");
    TiXmlElement* paddle = root->FirstChildElement();
    ASSERT_NE(paddle, nullptr);
    EXPECT_STREQ(paddle->Value(), "paddle");
    // Timers are written with six decimals and counts without, so gunTimer appears as 7.000000
    // though it was set to a plain 7.
    const char* const paddleValues[][2] = {
        {"currentState", "12"}, {"gunTimer", "7.000000"},   {"glueTimer", "1.500000"},    {"balls", "4"},
        {"score", "4321"},      {"currentBallSpeed", "30"}, {"ballsInCurrentLevel", "3"}, {"minBallSpeed", "25"},
    };
    for (const auto& value : paddleValues)
        EXPECT_EQ(CXmlElement::getAttribute(paddle, value[0]), value[1]) << value[0];
    std::vector<TiXmlElement*> balls = CXmlElement::childrenNamed(paddle, "ball");
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(CXmlElement::getAttribute(balls[0], "stuck"), "true");
    EXPECT_EQ(CXmlElement::getAttribute(balls[0], "stuckYPosOffset"), "0.750000");
    EXPECT_EQ(CXmlElement::getAttribute(balls[1], "velx"), "0.600000");
    EXPECT_EQ(CXmlElement::getAttribute(balls[1], "posx"), "10.000000");
    EXPECT_EQ(CXmlElement::childrenNamed(root, "level").size(), 6u);
    EXPECT_EQ(paddle->NextSiblingElement() ? std::string(paddle->NextSiblingElement()->Value()) : "", "level");
    // The elements belong to the document, so root, paddle and balls must not be used after this.
    CXmlDocument::free(document);

    // Read back at a later start: the same order, stage and paddle.
    std::vector<int> savedOrder = order();
    // The pointer can be compared after loading because a record only arranges and selects the
    // levels that exist; it creates none.
    CLevel* playing = game->currentLevel;
    game->shuffleLevels();
    game->currentLevel = nullptr;
    game->currentLevelIndex = 0;
    // The paddle state, like the stage above, is moved off its saved value, so the checks after
    // loading can't pass on what was left over.
    player->setPaddleState(2);
    ASSERT_EQ(game->loadGameState(), 1);
    EXPECT_EQ(order(), savedOrder);
    EXPECT_EQ(game->currentLevel, playing);
    EXPECT_EQ(player->currentState, 12);
    EXPECT_EQ(player->balls.size(), 2u);
    for (CBall* ball : player->balls)
        delete ball;
    player->balls.clear();
}

TEST_F(SavedGame, ARecordIsRestoredInThePauseScreen)
{
    makeLevels(4);
    // The play order is 3, 0, 1, 2, so place 2 is level 1, which agrees with
    // currentInternalLevelIndex. The HUD counts stages from one and shows 3.
    writeRecord(
        "<savestate difficulty=\"2\" currentLevelIndex=\"2\" currentInternalLevelIndex=\"1\" gameTimer=\"12.5\">"
        "<paddle currentState=\"12\" glowTimer=\"0.25\" gunTimer=\"7.000000\" glueTimer=\"1.5\" balls=\"4\" "
        "score=\"4321\" currentBallSpeed=\"30\" ballsInCurrentLevel=\"3\">"
        "<ball stuck=\"true\" stuckYPosOffset=\"0.75\" posx=\"-3\" posy=\"5\" posz=\"0\"/>"
        "<ball stuck=\"false\" posx=\"10\" posy=\"2.5\" velx=\"0.6\" vely=\"-0.8\"/></paddle>"
        "<level index=\"3\" name=\"level/level4\"/><level index=\"0\" name=\"level/level1\"/>"
        "<level index=\"1\" name=\"level/level2\"/><level index=\"2\" name=\"level/level3\"/></savestate>");
    ASSERT_EQ(game->loadGameState(), 1);
    EXPECT_EQ(order(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(game->currentLevelIndex, 2);
    EXPECT_EQ(game->currentLevel, game->levels[1]);
    EXPECT_EQ(menu->mode, 2);
    EXPECT_FLOAT_EQ(game->gameTimer, 12.5f);
    EXPECT_EQ(hud->score, 4321);
    EXPECT_EQ(hud->balls, 4);
    EXPECT_EQ(hud->level, 3);
    EXPECT_TRUE(pause->active);
    EXPECT_EQ(player->currentState, 12);
    EXPECT_FLOAT_EQ(player->glowTimer, 0.25f);
    EXPECT_EQ(player->gunTimer, 7);
    EXPECT_FLOAT_EQ(player->glueTimer, 1.5f);
    EXPECT_EQ(player->ballsInCurrentLevel, 3);
    EXPECT_EQ(player->currentBallSpeed, 30);
    ASSERT_EQ(player->balls.size(), 2u);
    CBall* first = player->balls.front();
    CBall* second = player->balls.back();
    EXPECT_TRUE(first->stuck);
    EXPECT_FLOAT_EQ(first->stuckYPosOffset, 0.75f);
    // The vertical axis is turned round for drawing: a position of 5 is drawn at -5.
    EXPECT_FLOAT_EQ(first->drawPosition.y, -5.0f);
    EXPECT_FALSE(second->stuck);
    EXPECT_FLOAT_EQ(second->position.x, 10.0f);
    EXPECT_FLOAT_EQ(second->direction.x, 0.6f);
    EXPECT_FLOAT_EQ(second->direction.y, -0.8f);
    for (CBall* ball : player->balls)
        delete ball;
    player->balls.clear();
}

TEST_F(SavedGame, ALostGameIsNotSavedAndRemovesAnOlderRecord)
{
    makeLevels(2);
    // An older record is put there first, so its removal can be seen. Without balls left there is
    // no game to resume, and the load below finds nothing.
    writeRecord("<savestate><paddle/></savestate>");
    hud->balls = 0;
    game->saveGameState();
    EXPECT_FALSE(fileExists(recordPath()));
    EXPECT_EQ(game->loadGameState(), 0);
}

TEST_F(SavedGame, DamagedRecordsGiveTheMenuAndAFreshOrder)
{
    // Each record has one fault. Index 9 with "level/level10" agrees with itself and fails only
    // because there are five levels. Stage 3 is refused against the single level that the record
    // names, although a short order would be topped up afterwards.
    const struct
    {
        const char* label;
        std::string record;  // packed; empty: no record at all
    } cases[] = {
        {"no record", ""},
        {"no paddle", "<savestate currentLevelIndex=\"0\"><level index=\"0\" name=\"level/level1\"/></savestate>"},
        {"index past the pool", "<savestate><paddle/><level index=\"9\" name=\"level/level10\"/></savestate>"},
        {"negative index", "<savestate><paddle/><level index=\"-1\" name=\"level/level1\"/></savestate>"},
        {"no index", "<savestate><paddle/><level name=\"level/level1\"/></savestate>"},
        {"wrong name", "<savestate><paddle/><level index=\"1\" name=\"level/level1\"/></savestate>"},
        {"stage outside the order",
         "<savestate currentLevelIndex=\"3\"><paddle/><level index=\"0\" name=\"level/level1\"/></savestate>"},
        {"no levels at all", "<savestate><paddle/></savestate>"},
        {"not xml", "<savestate><paddle>"},
    };
    makeLevels(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Replaces the record of the previous case with an empty file; for the first case that is
        // all the loader finds.
        writeFileBytes(recordPath(), "");
        if (!std::string(c.record).empty())
            writeRecord(c.record);
        // Cleared for each case, so the checks below show that a refused record sets no stage and
        // doesn't open the pause screen.
        game->currentLevel = nullptr;
        pause->active = 0;
        StderrCapture quiet;  // the refusals are logged
        EXPECT_EQ(game->loadGameState(), 0);
        EXPECT_EQ(game->currentLevel, nullptr);
        EXPECT_FALSE(pause->active);
        std::vector<int> positions = order();
        EXPECT_EQ(std::set<int>(positions.begin(), positions.end()), (std::set<int>{0, 1, 2, 3, 4}));
    }
}

TEST_F(SavedGame, RecordValuesAreReadAsTheGameWritesAndChecked)
{
    makeLevels(2);
    // Numbers follow the game's own notation: "#1A" is hexadecimal and gives 26, "010" is octal
    // and gives 8, and 2.9 is cut to 2 for the whole-number gunTimer. The paddle state 99 doesn't
    // exist and becomes 2.
    writeRecord("<savestate currentLevelIndex=\"1\" difficulty=\"7\">"
                "<paddle currentState=\"99\" balls=\"#1A\" ballsInCurrentLevel=\"010\" gunTimer=\"2.9\" "
                "currentBallSpeed=\"2000000000\" minBallSpeed=\"1\">"
                "<ball posx=\"1\" posy=\"2\"/></paddle>"
                "<level index=\"1\" name=\"level/level2\"/><level index=\"0\" name=\"level/level1\"/></savestate>");
    menu->mode = 1;
    ASSERT_EQ(game->loadGameState(), 1);
    EXPECT_EQ(order(), (std::vector<int>{1, 0}));
    // Place 1 of the order 1, 0 is level 0.
    EXPECT_EQ(game->currentLevel, game->levels[0]);
    EXPECT_EQ(menu->mode, 1);  // only 0, 1 and 2 are modes
    EXPECT_EQ(player->currentState, 2);
    EXPECT_EQ(hud->balls, 26);
    EXPECT_EQ(player->ballsInCurrentLevel, 8);
    EXPECT_EQ(player->gunTimer, 2);
    // 2000000000 still fits 32 bits, so it is a limit on the speed that brings it down, not a
    // failed conversion.
    EXPECT_LE(player->currentBallSpeed, std::max(maxBallSpeed, dangerSpeed));
    EXPECT_EQ(minBallSpeed, 25);  // the speeds come from the stage's tuning, not the record
    ASSERT_EQ(player->balls.size(), 1u);
    // Without a direction it would stand still for ever: it leaves as a served ball does.
    EXPECT_FLOAT_EQ(player->balls.front()->direction.x, 0.70710678f);
    // Both parts are 1 / sqrt(2): up and sideways in equal measure, with length 1.
    EXPECT_FLOAT_EQ(player->balls.front()->direction.y, 0.70710678f);
    EXPECT_FLOAT_EQ(player->balls.front()->drawPosition.y, -2.0f);
    delete player->balls.front();
    player->balls.clear();
}

// Hand-edited or damaged records: each value comes back as a game can have it, or the record
// gives no saved game; either way the game can go on and can end.
TEST_F(SavedGame, RecordValuesBeyondAnyGameAreHeldToWhatAGameHas)
{
    std::string manyBalls;
    for (int i = 0; i < 20000; ++i)
        manyBalls += "<ball posx=\"5\" posy=\"5\" velx=\"0.6\" vely=\"0.8\"/>";
    // root and paddle are attributes, balls is the XML inside the paddle element. hudBalls is the
    // count shown by the HUD, ballsInPlay the number of ball objects. Values past a limit are held
    // to it: 999999 balls become 99, 99999999999 points become 999999999, and 20000 ball elements
    // give 100 balls. A score that is no number gives 0, and so does a negative one. 1e39 is too
    // large for a float, while 1e38 still fits.
    const struct
    {
        const char* label;
        std::string root, paddle, balls;
        int restored;  // 0: the menu and a new game
        int32_t hudBalls, score;
        size_t ballsInPlay;
        int32_t ballSpeed;  // -1: not looked at
    } cases[] = {
        {"no ball left", "", "balls=\"0\"", "", 0, 0, 0, 0, -1},
        {"below no ball", "", "balls=\"-2\"", "", 0, 0, 0, 0, -1},
        {"a ball count no game reaches", "", "balls=\"999999\" score=\"nan\"", "", 1, 99, 0, 0, -1},
        {"a score past any game", "", "balls=\"3\" score=\"99999999999\"", "", 1, 3, 999999999, 0, -1},
        {"a score below nothing", "", "balls=\"3\" score=\"-500\"", "", 1, 3, 0, 0, -1},
        {"timers beyond any game", "gameTimer=\"1e38\"",
         "balls=\"3\" glowTimer=\"1e38\" glueTimer=\"-1e38\" gunTimer=\"1e38\"", "", 1, 3, 0, 0, -1},
        {"balls that would never move", "", "balls=\"3\" currentBallSpeed=\"0\"",
         "<ball posx=\"5\" posy=\"5\" velx=\"0.6\" vely=\"0.8\"/>", 1, 3, 0, 1, 20},
        {"balls far out of the field", "", "balls=\"3\"",
         "<ball posx=\"1e39\" posy=\"5\" velx=\"0.6\"/><ball posx=\"5\" posy=\"5\" velx=\"1e39\" vely=\"1e39\"/>", 1, 3,
         0, 2, -1},
        {"twenty thousand balls", "", "balls=\"3\"", manyBalls, 1, 3, 0, 100, -1},
    };
    makeLevels(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeRecord("<savestate " + c.root + "><paddle " + c.paddle + ">" + c.balls +
                    "</paddle><level index=\"0\" name=\"level/level1\"/></savestate>");
        game->currentLevel = nullptr;
        pause->active = 0;
        // Zeroed for each case: a refused record must leave both at 0, and a restored one can't
        // pass on values from the case before.
        hud->balls = hud->score = 0;
        StderrCapture quiet;
        ASSERT_EQ(game->loadGameState(), c.restored);
        EXPECT_EQ(pause->active != 0, c.restored == 1);
        EXPECT_EQ(hud->balls, c.hudBalls);
        EXPECT_EQ(hud->score, c.score);
        EXPECT_EQ(player->balls.size(), c.ballsInPlay);
        if (c.ballSpeed >= 0) {
            EXPECT_EQ(player->currentBallSpeed, c.ballSpeed);
        }
        for (CBall* ball : player->balls) {
            EXPECT_TRUE(std::isfinite(ball->position.x));
            // The length must be 1 even where the record gives only velx, or velocities beyond the
            // range of a float.
            EXPECT_NEAR(ball->direction.length(), 1.0f, 1e-5f);
        }
        // These limits are checked in each case, whether the record names the timers or leaves
        // them out.
        EXPECT_GE(game->gameTimer, 0.0f);
        EXPECT_LE(game->gameTimer, 3.6e6f);
        EXPECT_GE(player->glowTimer, 0.0f);
        EXPECT_LE(player->glowTimer, 10.0f);
        EXPECT_GE(player->glueTimer, 0.0f);
        EXPECT_LE(player->gunTimer, 20);
        for (CBall* ball : player->balls)
            delete ball;
        player->balls.clear();
    }
}

TEST_F(SavedGame, APlayOrderNamingALevelTwiceIsNoSavedGame)
{
    makeLevels(3);
    // Each entry is valid by itself, its index in range and its name matching, and stage 1 lies
    // within the two entries. Only the repetition makes the record unusable.
    writeRecord("<savestate currentLevelIndex=\"1\"><paddle balls=\"3\"/><level index=\"2\" name=\"level/level3\"/>"
                "<level index=\"2\" name=\"level/level3\"/></savestate>");
    StderrCapture quiet;
    EXPECT_EQ(game->loadGameState(), 0);
    EXPECT_EQ(game->currentLevel, nullptr);
    std::vector<int> positions = order();
    EXPECT_EQ(std::set<int>(positions.begin(), positions.end()), (std::set<int>{0, 1, 2}));
}

// Records that an older program wrote in the second after a clear: the stage has blocks, all of
// them smashed. The game goes on at the next stage, or has finished after the last.
TEST_F(SavedGame, ARecordOfAClearedStageResumesPastIt)
{
    makeLevels(2);
    // One block per level, so a single smashed block clears a stage. The levels of the other tests
    // have no blocks, and a stage like that is resumed where it was, not taken as cleared.
    for (CLevel* level : game->levels) {
        level->blockLists.push_back(new std::vector<CObject*>());
        level->blockLists[0]->push_back(new CStuff(level, 0, Vector2D(0, 0), Vector3D(5, 4, 0), Vector3D(1, 2, 1),
                                                   Vector3D(), nullptr, "blocks", 0));
    }
    // With two levels, clearing stage 0 leads on to stage 1. Clearing stage 1 leaves the index at
    // 1 and marks the game as finished.
    const struct
    {
        int stage;
        int32_t resumedAt;
        bool finished;
    } cases[] = {{0, 1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        const std::string smashed = "<block posz=\"0\" health=\"0\"/>";
        writeRecord("<savestate currentLevelIndex=\"" + std::to_string(c.stage) + "\" currentInternalLevelIndex=\"" +
                    std::to_string(c.stage) +
                    "\"><paddle balls=\"2\" score=\"700\"/><level index=\"0\" "
                    "name=\"level/level1\">" +
                    (c.stage == 0 ? smashed : "") +
                    "</level><level index=\"1\" "
                    "name=\"level/level2\">" +
                    (c.stage == 1 ? smashed : "") + "</level></savestate>");
        // Both cases share one game object, so the marks of an ended game are reset before each
        // load.
        game->finished = false;
        game->lastScore = 0;
        ASSERT_EQ(game->loadGameState(), 1);
        EXPECT_EQ(game->currentLevelIndex, c.resumedAt);
        EXPECT_EQ(game->finished, c.finished);
        if (c.finished) {
            EXPECT_EQ(game->lastScore, 700);  // the game has ended: its score is kept
            // An ended game must not be offered again at the next start, so its record goes.
            EXPECT_FALSE(fileExists(recordPath()));
        } else {
            // The record lists no block for the next stage, so that level's own block has to be
            // still alive.
            EXPECT_GT(game->currentLevel->countLiveBlocks(), 0);
        }
    }
    game->finished = false;
}

TEST_F(SavedGame, AShortOrderIsToppedUpToFortyWithTheMissingLevels)
{
    // 45 levels are more than an order holds: the two from the record keep the first places, 38
    // others fill it to 40, and five are left out.
    makeLevels(45);
    writeRecord("<savestate><paddle balls=\"3\"/><level index=\"7\" name=\"level/level8\"/>"
                "<level index=\"3\" name=\"level/level4\"/></savestate>");
    ASSERT_EQ(game->loadGameState(), 1);
    std::vector<int> positions = order();
    ASSERT_EQ(positions.size(), 40u);
    EXPECT_EQ(positions[0], 7);
    EXPECT_EQ(positions[1], 3);
    std::set<int> distinct(positions.begin(), positions.end());
    EXPECT_EQ(distinct.size(), 40u);
}

}  // namespace
