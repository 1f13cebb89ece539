/*
 * Closes a completed game in two steps. Show deletes the saved game, fills in the time and submits
 * any improved score or time; update then waits out the delay and, on a released key or pointer,
 * clears the end flags, sends the pause screen to the menu and closes.
 */
#include "CFinishScreen.h"

#include "CHud.h"
#include "CLayoutObj.h"
#include "CMutex.h"
#include "CPause.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "TouchCollection.h"

CFinishScreen::CFinishScreen(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "finish", nullptr, 1, 1920, 1080), activity(activity)
{
    if (!root)
        return;
    // The layout's text is kept because show appends the time to it; reading the label back would
    // pile up times on a second show.
    timeLabel = root->findChild("time");
    if (timeLabel)
        timeTemplate = timeLabel->text;
}

void CFinishScreen::show()
{
    if (!activity)
        return;
    activity->deleteRecord("gamestate");
    CGameScreen::show();
    inputDelay = 3.0f;
    if (timeLabel)
        timeLabel->setText(timeTemplate + activity->formatGameTime() + ".", 1.0f);
    const int64_t score = activity->hud ? activity->hud->score : 0;
    const int64_t time = static_cast<int64_t>(activity->gameTimer * 1000.0f);
    // Held across comparing and storing, as saveState changes the same slot under this mutex.
    recordMutex.lock();
    StoredRecordSlot& best = activity->storedRecords[0];
    if (score > best.bestValue) {
        activity->submitScore(best.key, score);
        best.bestValue = score;
    }
    // Times are in milliseconds, so 754.25 s becomes 754250. A stored 0 means no time yet, and any
    // time replaces it.
    StoredRecordSlot& fastest = activity->storedRecords[1];
    if (fastest.bestValue == 0 || time < fastest.bestValue) {
        activity->submitScore(fastest.key, time);
        fastest.bestValue = time;
    }
    recordMutex.unlock();
}

void CFinishScreen::update(float dt)
{
    CGameScreen::update(dt);
    if (!activity)
        return;
    if (inputDelay > 0.0f) {
        inputDelay -= dt;
        return;
    }
    GamePadState* input = activity->combinedInput;
    bool go = activity->isPaused();
    for (int code : {keyEscape, padButton0, keyReturn, padButton8})
        go = go || (input && input->wasReleased(code));
    go = go || activity->pointerReleased();
    if (!go)
        return;
    activity->finished = false;
    activity->gameOver = false;
    if (activity->pauseScreen)
        activity->pauseScreen->returnToMenu();
    close();
}
