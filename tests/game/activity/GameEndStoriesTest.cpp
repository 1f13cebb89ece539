// Whole games as a player has them, over several starts of the program. Each start is a process
// of its own, as it is for a player: the built content beside the program, the records in the
// story's record folder, keys and window messages through the event loop, and at the end what
// the main program does (or nothing at all, for a program that is killed). Only the records
// reach the next start.
#include "BuiltGame.h"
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
#include "StoragePaths.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Raw keys of the keyboard the player uses.
constexpr uint32_t rawSpace = 0x40, rawReturn = 0x44, rawEscape = 0x45, rawDown = 0x4D, rawF4 = 0x53, rawLeftAlt = 0x64;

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
    // `content`: whether the game's content is expected to load (it does not from a damaged archive).
    explicit ProgramRun(bool content = true)
    {
        keyStates = new float[keyStateCount]();
        game = new MainActivity();
        new SceneSpyRenderer(game);  // the renderer; the activity would delete it
        game->onCreate();
        game->onResume();
        for (int i = 0; i < 100 && running && (!game->contentLoaded || game->loadingScreen->active); ++i)
            turn();
        if (!content)
            return;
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
    void chooseSaveAndQuit()  // from the pause screen's first button, Continue, down to Save & quit
    {
        press(rawDown);
        press(rawDown);
        press(rawReturn);
        settle();
    }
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
    // A ball held by the glue bonus goes where the paddle goes until it is let go with Space,
    // as a player lets it go: the items a stage drops are random, so any story can catch it.
    bool ballGlued() const
    {
        const std::list<CBall*>& balls = game->player->balls;
        return std::any_of(balls.begin(), balls.end(), [](const CBall* ball) { return ball->stuck; });
    }
    // Serves and keeps the paddle under the ball, as a good player does, for a while of play.
    void play(int seconds)
    {
        dropIn();
        for (int i = 0; i < seconds * 10 && !game->gameOver && !game->finished; ++i) {
            CPlayer& player = *game->player;
            if ((player.balls.empty() && game->hud->balls > 0) || ballGlued()) {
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
            if ((game->player->balls.empty() && game->hud->balls > 0) || ballGlued())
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

std::string recordFolderPath()
{
    return std::string(getenv("XDG_DATA_HOME")) + "/quorvantix";
}

// The names of the files in the record folder.
std::vector<std::string> recordFiles()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(recordFolderPath(), error))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string savedGamePath()
{
    return recordFolderPath() + "/gamestate";
}

// A fingerprint of the saved game as it is on the disk, to be compared between starts.
std::string savedGameFingerprint()
{
    return std::to_string(std::hash<std::string>()(readFileBytes(savedGamePath())));
}

// Makes the capabilities that let root write anywhere effective or not in this process.
bool overridePermissions(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const uint32_t bit = 1u << (capability % 32);
        __user_cap_data_struct& word = data[capability / 32];
        word.effective = on ? (word.effective | (word.permitted & bit)) : (word.effective & ~bit);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// The record folder made read-only while the object lives. Root writes into any folder, so this
// process gives up the capability to override permissions for as long (as root gets it back).
class ReadOnlyRecordFolder
{
public:
    ReadOnlyRecordFolder()
    {
        mkdir(recordFolderPath().c_str(), 0755);
        EXPECT_EQ(chmod(recordFolderPath().c_str(), 0555), 0);
        EXPECT_TRUE(overridePermissions(false));
    }
    ~ReadOnlyRecordFolder()
    {
        overridePermissions(true);
        chmod(recordFolderPath().c_str(), 0755);
    }
};

bool logHas(const std::string& text)
{
    std::fflush(nullptr);
    return readFileBytes("Morlune.log").find(text) != std::string::npos;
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

// A record as it is on the disk, in the record folder.
void writeRecordBytes(const std::string& name, const std::string& bytes)
{
    writeFileBytes(recordFolderPath() + "/" + name, bytes);
}

void writePackedRecord(const std::string& name, const std::string& text)
{
    writeRecordBytes(name, "");
    ASSERT_TRUE(writePackedFile(recordFolderPath() + "/" + name, reinterpret_cast<const uint8_t*>(text.c_str()),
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

void tellStories(const Story* begin, const Story* end);
template <size_t n> void tellStories(const Story (&stories)[n])
{
    tellStories(stories, stories + n);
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
              EXPECT_EQ(run.game->lastLevel, builtStageCount);  // the menu has built no level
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
              EXPECT_EQ(run.game->lastLevel, builtStageCount);  // the menu has built no level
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

    tellStories(stories);
}

TEST(GameEndStories, ASaveThatFailsIsSaidAndLosesNothing)
{
    const Story stories[] = {
        {"save and quit into a read-only record folder, then onto a full disk",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.play(3);
              run.quit(Quit::altF4);
              run.notes["saved"] = savedGameFingerprint();
          }),
          program([](ProgramRun& run, const Notes& before) {
              ASSERT_TRUE(run.resumedInPause());
              {
                  ReadOnlyRecordFolder readOnly;
                  run.chooseSaveAndQuit();
              }
              EXPECT_EQ(run.game->pauseScreen->gui.focused, run.game->pauseScreen->buttonSaveQuit);
              struct Failure
              {
                  const char* what;
                  int error;
              } failures[] = {{"read-only", EACCES}, {"full", ENOSPC}};
              for (size_t i = 0; i < 2; ++i) {
                  SCOPED_TRACE(failures[i].what);
                  if (failures[i].error == ENOSPC) {
                      failNextFileWrite(ENOSPC);  // the disk is full for the next write
                      run.press(rawReturn);
                      run.settle();
                  }
                  EXPECT_TRUE(run.running);  // the program stays, in the pause screen
                  EXPECT_TRUE(run.resumedInPause());
                  ASSERT_EQ(run.hosts.requester.calls.size(), i + 1);
                  const std::string& text = run.hosts.requester.calls[i].text;
                  EXPECT_NE(text.find(savedGamePath() + ": " + std::strerror(failures[i].error)), std::string::npos)
                      << text;
                  EXPECT_EQ(savedGameFingerprint(), before.at("saved"));  // the game saved before is intact
              }
              run.press(rawReturn);  // the fault is gone: saved, and the program ends
              for (int i = 0; i < 5 && run.running; ++i)
                  run.turn();
              EXPECT_FALSE(run.running);
              run.game->onExit();
              EXPECT_NE(savedGameFingerprint(), before.at("saved"));
              run.notes["saved"] = savedGameFingerprint();
          }),
          program([](ProgramRun& run, const Notes& before) {
              ASSERT_TRUE(run.resumedInPause());
              EXPECT_EQ(savedGameFingerprint(), before.at("saved"));
              run.quit(Quit::closeWindow);
          })}},
        {"the window closed while the record folder is read-only",
         {program([](ProgramRun& run, const Notes&) {
              run.startGame();
              run.play(3);
              run.quit(Quit::altF4);
              run.notes["saved"] = savedGameFingerprint();
              run.notes["time"] = run.game->formatGameTime();
          }),
          program([](ProgramRun& run, const Notes& before) {
              ASSERT_TRUE(run.resumedInPause());
              run.press(rawEscape);
              run.play(3);
              ReadOnlyRecordFolder readOnly;
              run.quit(Quit::closeWindow);  // the program ends all the same
              EXPECT_TRUE(
                  logHas("The running game could not be saved: " + savedGamePath() + ": " + std::strerror(EACCES)));
              EXPECT_EQ(savedGameFingerprint(), before.at("saved"));
          }),
          program([](ProgramRun& run, const Notes& before) {
              ASSERT_TRUE(run.resumedInPause());  // the game saved before it
              EXPECT_EQ(run.game->formatGameTime(), before.at("time"));
              run.quit(Quit::closeWindow);
          })}},
        {"scores and settings that cannot be saved", {program([](ProgramRun& run, const Notes&) {
             ReadOnlyRecordFolder readOnly;
             for (int game = 0; game < 2; ++game) {
                 run.startGame();
                 run.loseGame();
                 run.press(rawEscape);  // back to the menu
                 run.settle();
             }
             run.game->saveSettings();
             run.game->saveSettings();
             // Told once for each, and logged at every failure.
             std::map<std::string, int> told;
             for (const FakeRequester::Call& call : run.hosts.requester.calls)
                 ++told[call.text];
             const std::string reason = std::string(": ") + std::strerror(EACCES);
             EXPECT_EQ(told["The high scores could not be saved: " + recordFolderPath() + "/gamestatekey" + reason], 1);
             EXPECT_EQ(told["The settings could not be saved: " + recordFolderPath() + "/config.xml" + reason], 1);
             EXPECT_EQ(run.hosts.requester.calls.size(), 2u);
             EXPECT_TRUE(logHas("could not write " + recordFolderPath() + "/config.xml" + reason));
             EXPECT_TRUE(run.inMenu());
             run.quit(Quit::escape);
         })}},
    };
    tellStories(stories);
}

// Records that the program refuses, broken, hostile or edited beyond what a game has, each with a
// line that names it and says why; the program starts all the same.
TEST(GameEndStories, RefusedRecordsAreSaidAndTheGameStarts)
{
    const Story stories[] = {
        {"broken records and a settings file of 100,000 attributes",
         {[](const Notes&, Notes&) {
              std::string settings = "<config";
              for (int i = 0; i < 100000; ++i)
                  settings += " a" + std::to_string(i) + "=\"1\"";
              writeRecordBytes("config.xml", settings + "/>");
              writeRecordBytes("gamestate", "this is no saved game");
              writeRecordBytes("gamestatekey", std::string("6GOOS6\0", 7) + std::string(20, '\x7f'));
          },
          program([](ProgramRun& run, const Notes&) {
              EXPECT_TRUE(run.inMenu());
              EXPECT_TRUE(logHas("config.xml is not read: an element of it has 100000 attributes"));
              EXPECT_TRUE(logHas("gamestate is not read: "));
              EXPECT_TRUE(logHas("MathH: error deflating gamestatekey"));
              run.quit(Quit::escape);
          })}},
        {"a saved game of numbers no game reaches",
         {[](const Notes&, Notes&) { writeSavedGame("balls=\"3\" glowTimer=\"1e308\" glueTimer=\"-1e308\""); },
          program([](ProgramRun& run, const Notes&) {
              ASSERT_TRUE(run.resumedInPause());
              EXPECT_TRUE(logHas("the saved game held 3 value(s) outside what a game can have"));
              run.quit(Quit::closeWindow);
          })}},
        {"a saved game naming a stage outside the game's folder",
         {[](const Notes&, Notes&) {
              writePackedRecord("gamestate",
                                "<savestate currentLevelIndex=\"0\"><paddle balls=\"3\"/>"
                                "<level index=\"0\" name=\"../../../etc/passwd\"/></savestate>");
          },
          program([](ProgramRun& run, const Notes&) {
              EXPECT_TRUE(run.inMenu());
              EXPECT_TRUE(logHas("the saved game's stage \"../../../etc/passwd\" (index 0) is no stage of the game"));
              run.quit(Quit::escape);
          })}},
    };
    tellStories(stories);
}

// The records are the scores, the saved game and the settings; achievements reached in play are
// not among them, so every start begins with none reached.
TEST(GameEndStories, AchievementsStartAfreshAtEveryStart)
{
    const Story story = {
        "achievements reached, then the program ends",
        {program([](ProgramRun& run, const Notes&) {
             run.startGame();
             run.game->reachAchievement(3);  // five balls in play
             run.game->reachAchievement(5);  // stage ten
             EXPECT_EQ(run.game->achievements[3].progress, 100);
             run.loseGame();
             run.quit(Quit::altF4);
         }),
         program([](ProgramRun& run, const Notes&) {
             EXPECT_TRUE(run.inMenu());
             for (int i = 0; i < 60; ++i)  // past any check of achievements that a start schedules
                 run.turn();
             for (const AchievementRecord& achievement : run.game->achievements)
                 EXPECT_EQ(achievement.progress, 0) << achievement.name;
             const std::vector<std::string> files = recordFiles();
             EXPECT_NE(std::find(files.begin(), files.end(), "gamestatekey"), files.end());  // the scores
             for (const std::string& name : files)
                 EXPECT_TRUE(name == "gamestatekey" || name == "gamestate" || name == "config.xml") << name;
             run.quit(Quit::escape);
         })}};
    EXPECT_TRUE(tellStory(story));
}

// What the damaged archive lacks is said, on the requester and the terminal, and the program
// ends with an error code rather than showing a black window until it is killed.
TEST(GameEndStories, ADamagedDataFileIsSaidAndEndsTheProgram)
{
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    ScopedEnv records{"XDG_DATA_HOME", folder.path().c_str()};
    std::string archive = readFileBytes(std::string(QV_BIN_DIR) + "/data.bin");
    ASSERT_GT(archive.size(), 100000u);
    // The entries' bytes are overwritten; the directory at the end and the index still open it.
    for (size_t i = 64; i < archive.size() * 9 / 10; i += 97)
        archive[i] = static_cast<char>(archive[i] ^ 0x5A);
    writeFileBytes(folder / "data.bin", archive);
    writeFileBytes(folder / "data.bin.cnt", readFileBytes(std::string(QV_BIN_DIR) + "/data.bin.cnt"));
    Notes notes;
    const bool ended = runStart(
        [](const Notes&, Notes&) {
            ProgramRun run(false);
            for (int i = 0; i < 10 && run.running; ++i)
                run.turn();
            EXPECT_FALSE(run.running);
            EXPECT_EQ(run.game->exitCode, 1);
            EXPECT_FALSE(run.game->contentLoaded);
            ASSERT_EQ(run.hosts.requester.calls.size(), 1u);
            const std::string& text = run.hosts.requester.calls[0].text;
            EXPECT_EQ(text.rfind("data.bin is damaged (", 0), 0u) << text;
            EXPECT_NE(text.find("level/level1.tmx"), std::string::npos) << text;
            EXPECT_NE(text.find("rebuild or reinstall the game"), std::string::npos) << text;
            EXPECT_TRUE(logHas(text));
            run.game->onExit();
        },
        notes, folder / "Morlune.log");
    EXPECT_TRUE(ended) << readFileBytes(folder / "Morlune.log").substr(0, 4000);
}

void tellStories(const Story* begin, const Story* end)
{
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
    for (const Story* story = begin; story != end; ++story) {
        while (running.size() >= atOnce)
            collectOne();
        std::fflush(nullptr);
        const pid_t teller = fork();
        if (teller == 0)
            _exit(tellStory(*story) ? 0 : 1);
        ASSERT_GT(teller, 0);
        running[teller] = story;
    }
    while (!running.empty())
        collectOne();
}

}  // namespace
