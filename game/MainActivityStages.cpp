#include "MainActivity.h"

#include <cstdio>

// The HUD, the levels, the menu's difficulty mode and the game-over screen come with their
// classes; until then the flow below keeps to the activity's own state.

void MainActivity::scheduleNextLevel()
{
    nextLevelTimer = 1.0f;
}

bool MainActivity::nextLevel()
{
    if (currentLevelIndex >= static_cast<int32_t>(levelOrder.size()) - 1) {
        finished = true;
        finishTimer = 2.0f;
        return false;
    }
    applyDifficulty();
    currentLevelIndex += 1;
    currentLevel = levelOrder[static_cast<size_t>(currentLevelIndex)];
    return true;
}

void MainActivity::applyDifficulty() {}

void MainActivity::enterGameOver()
{
    gameOver = true;
}

std::string MainActivity::formatGameTime() const
{
    const int64_t t = static_cast<int64_t>(gameTimer);
    const int64_t h = t / 3600;
    const int64_t m = (t - 3600 * h) / 60;
    const int64_t s = t - 3600 * h - 60 * m;
    char text[64];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lldh %lldm %llds", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s));
    else
        std::snprintf(text, sizeof text, "%lldm %llds", static_cast<long long>(m), static_cast<long long>(s));
    return text;
}

void MainActivity::recordGameEnd() {}
