/*
 * Moves a game from stage to stage and closes it when it is lost or its last stage is done. A
 * cleared stage sets a one-second timer that update() runs down before nextLevel() switches
 * levels; saving and loading use leaveClearedStage() to do the same at once. Both endings,
 * enterGameOver() and the last nextLevel(), go through recordGameEnd(), which gameEnded limits to
 * one run per game.
 */
#include "MainActivity.h"

#include "CGameOver.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "SoundBank.h"

#include <cstdio>

namespace {

struct BallSpeeds
{
    int32_t maxSpeed, danger, minSpeed;
};

// The ball speeds of a difficulty mode at a stage index: every mode starts at 40 / 40 / 25.
BallSpeeds speedsFor(int32_t mode, int32_t stage)
{
    if (mode == 1 && stage >= 10)
        return {41, 41, 26};
    // The higher stage limit has to be tested first: stage 30 in mode 2 also satisfies stage >= 10
    // and would otherwise get 41.
    if (mode == 2 && stage >= 26)
        return {42, 42, 26};
    if (mode == 2 && stage >= 10)
        return {41, 41, 26};
    return {40, 40, 25};
}

// Blocks to play, every one of them smashed (a map without blocks is no cleared stage).
bool isSmashedStage(const CLevel& level)
{
    return level.countLiveBlocks() == 0 && level.countBlocks() > 0;
}

}  // namespace

void MainActivity::scheduleNextLevel()
{
    nextLevelTimer = 1.0f;
}

bool MainActivity::nextLevel()
{
    // The size is made signed before 1 is subtracted, so an empty order gives -1 and ends the game
    // instead of wrapping to a huge number.
    if (currentLevelIndex >= static_cast<int32_t>(levelOrder.size()) - 1) {
        finished = true;
        finishTimer = 2.0f;
        recordGameEnd();  // now, not at the finish screen: the program may end before it
        return false;
    }
    // Called before the index moves, so the speeds are those of the stage being left; the next
    // launch in update() calls it again with the new index.
    applyDifficulty();
    currentLevelIndex += 1;
    if (currentLevel)
        currentLevel->deactivate();
    currentLevel = levelOrder[static_cast<size_t>(currentLevelIndex)];
    if (currentLevel)
        currentLevel->activate();
    if (hud) {
        hud->setLevel(currentLevelIndex + 1);
        hud->showNextStage();
    }
    return true;
}

bool MainActivity::leaveClearedStage()
{
    bool pending = nextLevelTimer > 0.0f || (currentLevel && currentLevel->cleared);
    // Cleared so that update() does not advance a second time for the same stage.
    nextLevelTimer = 0.0f;
    // A pending change counts for one step only; after it, the loop goes on just while the new
    // stage has no live blocks.
    while (pending || (currentLevel && isSmashedStage(*currentLevel))) {
        pending = false;
        if (!nextLevel())
            return false;
    }
    return true;
}

void MainActivity::applyDifficulty()
{
    const int32_t mode = menuScreen ? menuScreen->mode : 1;
    const BallSpeeds speeds = speedsFor(mode, currentLevelIndex);
    maxBallSpeed = speeds.maxSpeed;
    dangerSpeed = speeds.danger;
    minBallSpeed = speeds.minSpeed;
    speedStep = mode == 0 ? 1.0f : 2.0f;
}

void MainActivity::enterGameOver()
{
    if (hud)
        hud->clearMessages();
    gameOver = true;
    recordGameEnd();  // now, not when the game-over screen is left: the program may end first
    if (gameOverScreen)
        gameOverScreen->show();
    playSound(13);
}

std::string MainActivity::formatGameTime() const
{
    // Fractions of a second are cut off: 3725.9 gives 3725, which is 1h 2m 5s.
    const long long t = static_cast<long long>(gameTimer);
    const long long h = t / 3600;
    const long long m = (t - 3600 * h) / 60;
    const long long s = t - 3600 * h - 60 * m;
    char text[64];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lldh %lldm %llds", h, m, s);
    else
        std::snprintf(text, sizeof text, "%lldm %llds", m, s);
    return text;
}

void MainActivity::recordGameEnd()
{
    // startNewGame() and loadGameState() clear this flag, which opens the next game for recording.
    if (gameEnded)
        return;
    gameEnded = true;
    deleteRecord(saveGameRecordName);
    if (hud) {
        // Without a HUD the values of the previous game stay in place.
        lastLevel = hud->level;
        lastScore = hud->score;
    }
    recordMutex.lock();
    // An equal score is not submitted. Raising bestValue at once keeps the same score from being
    // sent again.
    if (storedRecords[0].bestValue < static_cast<int64_t>(lastScore)) {
        submitScore(storedRecords[0].key, static_cast<long long>(lastScore));
        storedRecords[0].bestValue = lastScore;
    }
    recordMutex.unlock();
    // highLevel is the level reached in the best-scoring game, not the highest level ever reached.
    if (highScore < lastScore) {
        highScore = lastScore;
        highLevel = lastLevel;
    }
    if (menuScreen)
        menuScreen->updateScoreText();
    saveHighscores();
}
