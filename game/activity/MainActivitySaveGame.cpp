// The saved game "gamestate" of MainActivity and the play order of a game.
#include "MainActivity.h"

#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "Log.h"
#include "Display.h"
#include "Requester.h"
#include "RestoredValues.h"

#include <algorithm>
#include <random>

const char* const saveGameRecordName = "gamestate";

namespace {

const size_t maxPlayOrder = 40;
const size_t fixedFourth = 3;          // the fourth level keeps its place in every order
const float longestGameTime = 3.6e6f;  // a thousand hours

// A minimal-standard generator seeded with the clock's microseconds: two games started in the
// same microsecond share their order.
std::minstd_rand0 orderGenerator()
{
    uint32_t micros = static_cast<uint32_t>(GameActivity::nanoTime() / 1000u);
    uint32_t seed = micros % 2147483647u;
    return std::minstd_rand0(seed == 0 ? 1u : seed);
}

int32_t low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

void MainActivity::shuffleLevels()
{
    std::minstd_rand0 generator = orderGenerator();
    levelOrder = levels;
    if (levelOrder.size() <= fixedFourth)
        return;
    std::shuffle(levelOrder.begin() + fixedFourth + 1, levelOrder.end(), generator);
    std::shuffle(levelOrder.begin(), levelOrder.begin() + fixedFourth, generator);
    if (levelOrder.size() > maxPlayOrder)
        levelOrder.resize(maxPlayOrder);
}

void MainActivity::startNewGame()
{
    loadPlayContent();
    if (levels.empty()) {
        log("Game", "no levels to play");
        return;
    }
    gameTimer = 0.0f;
    gameEnded = false;
    // A stage cleared just before the player left for the menu must not advance the new game.
    nextLevelTimer = 0.0f;
    if (hud) {
        hud->addScore(-hud->score);
        hud->setBalls(5);
        hud->show();
    }
    shuffleLevels();
    for (CLevel* level : levelOrder)
        level->restart();
    currentLevelIndex = 0;
    if (currentLevel)
        currentLevel->deactivate();
    currentLevel = levelOrder[0];
    currentLevel->activate();
    if (hud)
        hud->setLevel(1);
    if (player) {
        player->ballsInCurrentLevel = 0;
        player->basePosition.y = (static_cast<float>(currentLevel->extentY) - player->paddleSize.y) * 0.5f;
    }
    if (hud)
        hud->showWelcome();
}

bool MainActivity::saveGameState(std::string* failure)
{
    if (!player || !hud)
        return true;
    if (hud->balls == 0) {  // the game is lost: no game to resume
        deleteRecord(saveGameRecordName);
        return true;
    }
    // A stage saved as cleared would resume without a block to play: the game moves on first.
    if (!leaveClearedStage())
        return true;  // that was the last stage: the game finished and was recorded
    CXmlWriter* writer = CXmlWriter::create(saveGameRecordName, "savestate");
    if (!writer) {
        if (failure)
            *failure = std::string(saveGameRecordName) + ": the record could not be made";
        return false;
    }
    CXmlWriter::setAttribute(writer, "difficulty", static_cast<int64_t>(menuScreen ? menuScreen->mode : 1));
    CXmlWriter::setAttribute(writer, "currentLevelIndex", static_cast<int64_t>(currentLevelIndex));
    CXmlWriter::setAttribute(writer, "currentInternalLevelIndex",
                             static_cast<int64_t>(currentLevel ? currentLevel->index : 0));
    CXmlWriter::setAttribute(writer, "gameTimer", gameTimer);
    CXmlWriter::pushElement(writer, "paddle");
    player->saveState(*writer);
    CXmlWriter::popElement(writer, "paddle");
    for (CLevel* level : levelOrder) {
        CXmlWriter::pushElement(writer, "level");
        level->saveState(writer, level == currentLevel);
        CXmlWriter::popElement(writer, "level");
    }
    return CXmlDocument::savePacked(writer, saveGameRecordName, "savestate", nullptr, failure);
}

void MainActivity::saveAndQuit()
{
    std::string failure;
    if (!saveGameState(&failure)) {
        showMessage(windowTitle,
                    "The game could not be saved: " + failure +
                        "\n\nThe game stays open. Make room on the disk or make the record folder writable, "
                        "then choose Save & quit again.");
        return;
    }
    gameSavedForQuit = true;
    requestQuit();
}

int MainActivity::loadGameState()
{
    gameTimer = 0.0f;
    if (!player)
        return 0;
    TiXmlDocument* document = CXmlDocument::loadPacked(saveGameRecordName);
    if (!document)
        return 0;
    TiXmlElement* root = CXmlDocument::rootElement(document);
    TiXmlElement* paddle = root ? root->FirstChildElement("paddle") : nullptr;
    if (!paddle) {
        log("Game",
            std::string("the saved game ") + saveGameRecordName +
                " holds no paddle entry; a new game starts from the menu");
        CXmlDocument::free(document);
        return 0;
    }
    restoredCorrections() = 0;
    // The game never saves a game without a ball left, and such a game could not end.
    if (CXmlElement::getInt64Hex(paddle, "balls") < 1) {
        log("Game", "the saved game has no ball left; a new game starts from the menu");
        CXmlDocument::free(document);
        return 0;
    }
    if (menuScreen)
        menuScreen->setMode(low32(CXmlElement::getInt64(root, "difficulty", menuScreen->mode)));
    gameTimer = restoredFloat(CXmlElement::getFloat(root, "gameTimer", 0.0f), 0.0f, longestGameTime, 0.0f);
    loadPlayContent();
    int64_t restoring = CXmlElement::getInt64(root, "currentInternalLevelIndex", 0);
    currentLevelIndex = low32(CXmlElement::getInt64(root, "currentLevelIndex", 0));

    levelOrder.clear();
    bool consistent = true;
    for (TiXmlElement* entry : CXmlElement::childrenNamed(root, "level")) {
        int64_t i = CXmlElement::getInt64(entry, "index", -1);
        if (i < 0 || i >= static_cast<int64_t>(levels.size()) ||
            CXmlElement::getAttribute(entry, "name") != levels[static_cast<size_t>(i)]->name) {
            log("Game",
                "the saved game's stage \"" + CXmlElement::getAttribute(entry, "name") + "\" (index " +
                    CXmlElement::getAttribute(entry, "index") +
                    ") is no stage of the game; a new game starts from the menu");
            consistent = false;
            break;
        }
        CLevel* level = levels[static_cast<size_t>(i)];
        // A play order holds each level once; a repeated one is no order the game made.
        if (std::find(levelOrder.begin(), levelOrder.end(), level) != levelOrder.end()) {
            log("Game", "the saved game names " + level->name + " twice in its play order");
            consistent = false;
            break;
        }
        if (i == restoring)
            level->loadState(entry);
        else
            level->restart();
        levelOrder.push_back(level);
    }
    if (levelOrder.size() > maxPlayOrder)
        levelOrder.resize(maxPlayOrder);
    if (consistent && levelOrder.size() < maxPlayOrder && levels.size() >= maxPlayOrder) {
        size_t restored = levelOrder.size();
        for (CLevel* level : levels) {
            if (levelOrder.size() == maxPlayOrder)
                break;
            if (std::find(levelOrder.begin(), levelOrder.begin() + restored, level) == levelOrder.begin() + restored)
                levelOrder.push_back(level);
        }
        std::minstd_rand0 generator = orderGenerator();
        std::shuffle(levelOrder.begin() + restored, levelOrder.end(), generator);
    }
    // A stage position outside the restored order cannot be resumed either.
    if (consistent && (currentLevelIndex < 0 || static_cast<size_t>(currentLevelIndex) >= levelOrder.size())) {
        log("Game", "the saved game's stage " + std::to_string(currentLevelIndex) + " is not in its play order");
        consistent = false;
    }
    if (!consistent) {
        shuffleLevels();
        CXmlDocument::free(document);
        return 0;
    }

    if (currentLevel)
        currentLevel->deactivate();
    currentLevel = levelOrder[static_cast<size_t>(currentLevelIndex)];
    currentLevel->activate();
    gameEnded = false;
    player->loadState(paddle);
    if (hud) {
        hud->setLevel(currentLevelIndex + 1);
        hud->show();
    }
    // A record of a stage without live blocks (an older program saved a cleared stage as it
    // stood) resumes at the next stage, or at the finish after the last.
    leaveClearedStage();
    if (menuScreen)
        menuScreen->close();
    if (pauseScreen)
        pauseScreen->show();
    if (restoredCorrections() > 0)
        log("Game",
            "the saved game held " + std::to_string(restoredCorrections()) +
                " value(s) outside what a game can have; they were brought into range");
    CXmlDocument::free(document);
    return 1;
}
