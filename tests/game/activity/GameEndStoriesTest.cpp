// Whole games as a player has them, over several starts of the program. Each start is a process
// of its own, as it is for a player: the built content beside the program, the records in the
// story's record folder, keys and window messages through the event loop, and at the end what
// the main program does (or nothing at all, for a program that is killed). Only the records
// reach the next start.
#include "CBall.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLayoutObj.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMenuScreen.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CStuff.h"
#include "EventLoop.h"
#include "HostFakes.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Raw keys of the keyboard the player uses.
constexpr uint32_t rawSpace = 0x40, rawReturn = 0x44, rawEscape = 0x45, rawF4 = 0x53, rawLeftAlt = 0x64;

// What one start tells the next ones (and the test): text by name.
using Notes = std::map<std::string, std::string>;

// How a start of the program ends.
enum class Quit
{
    altF4,        // Alt+F4
    closeWindow,  // the window's close button
    escape,       // Esc in the menu
    killed,       // the process dies: not even the main program's end runs
};

// One start of the program in the current folder, as its main program runs it, up to the menu
// or the resumed game.
class ProgramRun
{
public:
    ProgramRun()
    {
        keyStates = new float[keyStateCount]();
        game = new MainActivity();
        new SceneSpyRenderer(game);  // the renderer; the activity would delete it
        game->onCreate();
        game->onResume();
        for (int i = 0; i < 100 && (!game->contentLoaded || game->loadingScreen->active); ++i)
            turn();
        EXPECT_TRUE(game->contentLoaded);
        settle();
    }

    // One turn of the event loop: a message when one is queued, then a frame step of 0.1 s.
    void turn()
    {
        hosts.clock.advanceSeconds(0.1);
        running = running && runLoopTurn(*game, loop);
    }
    void settle()  // half a second: screens fade, the last key's release is seen
    {
        for (int i = 0; i < 5; ++i)
            turn();
    }
    void press(uint32_t raw)
    {
        window.key(raw, true);
        turn();
        window.key(raw, false);
        turn();
        turn();
    }

    bool inMenu() const { return game->menuScreen->active && !game->hud->active; }
    bool resumedInPause() const { return game->hud->active && game->pauseScreen->active; }
    std::string menuLine(const CLayoutObj* label) const { return label ? label->text : "(no label)"; }
    CLevel& stage() const { return *game->currentLevel; }

    void startGame()  // Return on the menu's first button, Play
    {
        EXPECT_TRUE(inMenu());
        press(rawReturn);
        settle();
        EXPECT_TRUE(game->hud->active);
    }
    void dropIn()  // the stage's blocks come down
    {
        for (int i = 0; i < 30 && !stage().started; ++i)
            turn();
        EXPECT_TRUE(stage().started);
    }
    // Serves and keeps the paddle under the ball, as a good player does, for a while of play.
    void play(int seconds)
    {
        dropIn();
        for (int i = 0; i < seconds * 10 && !game->gameOver && !game->finished; ++i) {
            CPlayer& player = *game->player;
            if (player.balls.empty() && game->hud->balls > 0) {
                press(rawSpace);
                continue;
            }
            if (!player.balls.empty())
                player.basePosition.y = player.balls.front()->position.y - player.paddleSize.y * 0.5f;
            turn();
        }
    }
    void loseGame()  // every ball past the paddle, served again until none is left
    {
        dropIn();
        for (int i = 0; i < 1000 && !game->gameOver; ++i) {
            if (game->player->balls.empty() && game->hud->balls > 0)
                press(rawSpace);
            for (CBall* ball : game->player->balls)
                ball->position.x = CPlayer::lossLine - 1.0f;
            turn();
        }
        ASSERT_TRUE(game->gameOver);
        notes["score"] = std::to_string(game->hud->score);
        notes["stage"] = std::to_string(game->hud->level);
        settle();
    }
    void clearStage()  // every block smashed, as the next-stage bonus does it
    {
        dropIn();
        for (std::vector<CObject*>* list : stage().blockLists)
            for (CObject* object : *list)
                object->health = 0;
        stage().cleared = true;
        turn();
        EXPECT_GT(game->nextLevelTimer, 0.0f);
    }
    // Every stage of the order cleared; the finish screen two seconds away, or with the last
    // stage's second still running.
    void finishGame(bool inTheLastSecond = false)
    {
        for (size_t i = 0; i < game->levelOrder.size() && !game->finished; ++i) {
            clearStage();
            if (inTheLastSecond && i + 1 == game->levelOrder.size())
                break;
            for (int t = 0; t < 15 && game->nextLevelTimer > 0.0f; ++t)
                turn();
        }
        ASSERT_TRUE(game->finished || inTheLastSecond);
        notes["score"] = std::to_string(game->hud->score);
        notes["stage"] = std::to_string(game->hud->level);
    }
    void quit(Quit how)
    {
        switch (how) {
        case Quit::altF4:
            window.key(rawLeftAlt, true);
            turn();
            window.key(rawF4, true);
            turn();
            break;
        case Quit::closeWindow:
            window.messages.push_back(FakeWindow::of(WindowMessageKind::CloseWindow));
            turn();
            break;
        case Quit::escape:
            for (int i = 0; i < 3 && running; ++i)  // from the game-over screen to the menu, then out
                press(rawEscape);
            break;
        case Quit::killed: return;
        }
        for (int i = 0; i < 5 && running; ++i)
            turn();
        EXPECT_FALSE(running);
        game->onExit();
    }

    HostFakes hosts;
    FakeWindow window;
    EventLoopState loop;
    MainActivity* game = nullptr;
    bool running = true;
    Notes notes;  // handed to the starts after this one
};

std::string savedGamePath()
{
    return std::string(getenv("XDG_DATA_HOME")) + "/quorvantix/gamestate";
}

// A saved game as a player might edit it, at the first stage of the game's own content.
void writeSavedGame(const std::string& paddleAttributes, const std::string& balls = "")
{
    const std::string text = "<savestate difficulty=\"1\" currentLevelIndex=\"0\" currentInternalLevelIndex=\"0\" "
                             "gameTimer=\"nan\"><paddle " +
        paddleAttributes + ">" + balls + "</paddle><level index=\"0\" name=\"level/level1\"/></savestate>";
    writeFileBytes(savedGamePath(), "");
    ASSERT_TRUE(writePackedFile(savedGamePath(), reinterpret_cast<const uint8_t*>(text.c_str()),
                                static_cast<int32_t>(text.size() + 1)));
}

using Start = std::function<void(const Notes& before, Notes& after)>;

bool exitedCleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The start as a child process; its notes come back through a pipe. False when it failed.
bool runStart(const Start& start, Notes& notes, const std::string& logPath)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The game's log lines (and a sanitizer's report) go to the story's log.
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0)
            dup2(log, 2);
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int partsBefore = result->total_part_count();
        Notes after;
        start(notes, after);
        bool failed = false;
        for (int i = partsBefore; i < result->total_part_count(); ++i)
            failed = failed || result->GetTestPartResult(i).failed();
        std::string text;
        for (const auto& [name, value] : after)
            text += name + "\t" + value + "\n";
        const bool written = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        std::fflush(nullptr);
        _exit(written && !failed ? 0 : 1);  // no clean-up: the process ends here
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            notes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return exitedCleanly(status);
}

// A start that begins with the program's own start and hands its notes on.
Start program(std::function<void(ProgramRun&, const Notes&)> story)
{
    return [story](const Notes& before, Notes& after) {
        ProgramRun run;
        story(run, before);
        after = run.notes;
    };
}

struct Story
{
    const char* name;
    std::vector<Start> starts;
};

// The story's starts one after the other, in a folder of its own; false when one failed.
bool tellStory(const Story& story)
{
    SCOPED_TRACE(story.name);
    TempFolder folder;  // the program's folder and the record folder
    CurrentDirectory inFolder{folder.path()};
    ScopedEnv records{"XDG_DATA_HOME", folder.path().c_str()};
    for (const char* name : {"data.bin", "data.bin.cnt"}) {
        if (symlink((std::string(QV_BIN_DIR) + "/" + name).c_str(), (folder / name).c_str()) != 0) {
            ADD_FAILURE() << "no " << name << " in " << QV_BIN_DIR;
            return false;
        }
    }
    const std::string logPath = folder / "Morlune.log";
    Notes notes;
    for (size_t i = 0; i < story.starts.size(); ++i) {
        if (!runStart(story.starts[i], notes, logPath)) {
            const std::string log = readFileBytes(logPath);
            ADD_FAILURE() << "start " << i + 1 << " failed; the end of its log:\n"
                          << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
            return false;
        }
    }
    std::fflush(nullptr);
    return true;
}

TEST(GameEndStories, WhateverThePlayerDoesAtTheEndTheRecordsHold)
{
    const Story stories[] = {
        {"a resumed game lost and left at the game-over screen",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.play(20);
              EXPECT_GT(run.game->hud->score, 0);
              EXPECT_FALSE(run.game->gameOver);
              run.quit(Quit::altF4);
          }),
          program([](ProgramRun& run, const Notes&) {
              ASSERT_TRUE(run.resumedInPause());
              run.press(rawEscape);  // the game goes on
              run.loseGame();
              EXPECT_TRUE(run.game->gameOverScreen->active);
              run.quit(Quit::altF4);
          }),
          program([](ProgramRun& run, const Notes& before) {
              EXPECT_TRUE(run.inMenu());  // nothing to resume
              const std::string line = before.at("score") + " (Stage " + before.at("stage") + ")";
              EXPECT_EQ(run.menuLine(run.game->menuScreen->lastScoreLabel), "LAST: " + line);
              EXPECT_EQ(run.menuLine(run.game->menuScreen->highScoreLabel), "HIGH: " + line);
              run.quit(Quit::escape);
          })}},
        {"a lost game whose program is killed at the game-over screen",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.play(20);
              EXPECT_GT(run.game->hud->score, 0);
              run.loseGame();
              run.quit(Quit::killed);
          }),
          program([](ProgramRun& run, const Notes& before) {
              EXPECT_TRUE(run.inMenu());
              EXPECT_EQ(run.game->lastScore, std::stoi(before.at("score")));
              EXPECT_EQ(run.game->highScore, std::stoi(before.at("score")));
              run.quit(Quit::closeWindow);
          })}},
        {"a finished game left in the delay before the finish screen",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.play(2);
              run.finishGame();
              run.quit(Quit::closeWindow);
          }),
          program([](ProgramRun& run, const Notes& before) {
              EXPECT_TRUE(run.inMenu());
              EXPECT_EQ(run.game->lastScore, std::stoi(before.at("score")));
              EXPECT_EQ(run.game->lastLevel, std::stoi(before.at("stage")));
              EXPECT_EQ(run.game->lastLevel, static_cast<int>(run.game->levels.size()));
              run.quit(Quit::altF4);
          })}},
        {"a game left in the second after its last stage was cleared",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.finishGame(true);
              run.quit(Quit::altF4);
          }),
          program([](ProgramRun& run, const Notes& before) {
              EXPECT_TRUE(run.inMenu());
              EXPECT_EQ(run.game->lastScore, std::stoi(before.at("score")));
              EXPECT_EQ(run.game->lastLevel, static_cast<int>(run.game->levels.size()));
              run.quit(Quit::escape);
          })}},
        {"a game left in the second after a clear",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.clearStage();
              run.notes["next"] = run.game->levelOrder.at(1)->name;
              run.quit(Quit::altF4);
          }),
          program([](ProgramRun& run, const Notes& before) {
              ASSERT_TRUE(run.resumedInPause());
              EXPECT_EQ(run.game->currentLevelIndex, 1);
              EXPECT_EQ(run.game->hud->level, 2);
              EXPECT_EQ(run.stage().name, before.at("next"));
              EXPECT_GT(run.stage().countLiveBlocks(), 0);
              run.press(rawEscape);
              run.play(3);  // the stage drops in and is played
              EXPECT_GT(run.stage().countLiveBlocks(), 0);
              EXPECT_FALSE(run.stage().cleared);
              run.quit(Quit::altF4);
          })}},
        {"a saved game edited to a ball count below one",
         {[](const Notes&, Notes&) { writeSavedGame("balls=\"-2\""); }, program([](ProgramRun& run, const Notes&) {
              EXPECT_TRUE(run.inMenu());  // a fresh game instead
              run.startGame();
              EXPECT_EQ(run.game->hud->balls, 5);
              run.loseGame();
              run.quit(Quit::escape);
          })}},
        {"a saved game edited to a ball count no game reaches and a score that is no number",
         {[](const Notes&, Notes&) { writeSavedGame("balls=\"999999\" score=\"nan\""); },
          program([](ProgramRun& run, const Notes&) {
              ASSERT_TRUE(run.resumedInPause());
              EXPECT_EQ(run.game->hud->score, 0);
              EXPECT_EQ(run.game->formatGameTime(), "0m 0s");
              EXPECT_LE(run.game->hud->balls, 99);
              run.press(rawEscape);
              run.loseGame();  // game over still comes
              run.quit(Quit::altF4);
          }),
          program([](ProgramRun& run, const Notes&) {
              EXPECT_TRUE(run.inMenu());
              run.quit(Quit::escape);
          })}},
        {"a saved game with twenty thousand balls",
         {[](const Notes&, Notes&) {
              std::string balls;
              for (int i = 0; i < 20000; ++i)
                  balls += "<ball posx=\"10\" posy=\"12\" velx=\"0.6\" vely=\"0.8\"/>";
              writeSavedGame("balls=\"3\"", balls);
          },
          program([](ProgramRun& run, const Notes&) {
              ASSERT_TRUE(run.resumedInPause());
              EXPECT_LE(run.game->player->balls.size(), 100u);
              EXPECT_GT(run.game->player->balls.size(), 0u);
              run.press(rawEscape);
              run.play(2);
              run.loseGame();
              run.quit(Quit::closeWindow);
          })}},
    };

    // The stories do not share a thing: a few of them at a time, each in a process of its own.
    const size_t atOnce = 3;
    std::map<pid_t, const Story*> running;
    auto collectOne = [&running]() {
        int status = 0;
        const pid_t done = wait(&status);
        auto it = running.find(done);
        if (it == running.end())
            return;
        EXPECT_TRUE(exitedCleanly(status)) << it->second->name;
        running.erase(it);
    };
    for (const Story& story : stories) {
        while (running.size() >= atOnce)
            collectOne();
        std::fflush(nullptr);
        const pid_t teller = fork();
        if (teller == 0)
            _exit(tellStory(story) ? 0 : 1);
        ASSERT_GT(teller, 0);
        running[teller] = &story;
    }
    while (!running.empty())
        collectOne();
}

}  // namespace
