/*
 * Advances the game by one frame of dt seconds and turns raw input into controller states. A frame
 * first settles whether the gamepad or the pointer is in use, then runs timers and backgrounds,
 * and stops early under an open screen or after the last stage; otherwise effects, ball launch,
 * paddle, level and camera follow. The choice kept in gamepadInUse also decides which input
 * launches a ball and whether pollGamepad() reports anything. readMenuInput() and pollGamepad()
 * fill the same controllerState, so a result must be used before either is called again.
 */
#include "MainActivity.h"

#include "CBall.h"
#include "CCamera.h"
#include "CCameraShake.h"
#include "CFinishScreen.h"
#include "CFloatingText.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMenuScreen.h"
#include "CObject.h"
#include "CParticle3DSystem.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CRenderTarget.h"
#include "CSettingsScreen.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "Light.h"
#include "MathH.h"
#include "SceneLights.h"
#include "SoundBank.h"
#include "TouchCollection.h"

#include <cmath>

namespace {

bool isShown(const CGameScreen* screen)
{
    return screen && screen->active;
}

bool held(const GamePadState* state, int code)
{
    return state && state->isPressed(code);
}

bool released(const GamePadState* state, int code)
{
    return state && state->wasReleased(code) != nullptr;
}

// Key repeat of one menu axis: the value passes at once, again after 0.5 s of holding, then
// every 0.1 s; t is the repeat timer, h the hold time.
float repeatAxis(float value, float& t, float& h, float dt)
{
    // Only a zero value resets the timers: a direct flip from 1 to -1 counts as continued holding
    // and does not pass at once.
    if (value == 0.0f) {
        t = h = 0.0f;
        return 0.0f;
    }
    float result = value;
    // With dt = 0.03 the value passes in frame 0, then in frame 17 (h = 0.51), where t restarts,
    // and in frame 21, where t has grown to 0.12.
    if (h > 0.5f) {
        if (t >= 0.1f)
            t = 0.0f;
        else if (t > 0.0f)
            result = 0.0f;
    } else if (h != 0.0f) {
        result = 0.0f;
    }
    t += dt;
    h += dt;
    return result;
}

// A star tile scrolling right; back by three widths once it reaches two.
void scrollTile(Vector2D& tile, float distance, float width)
{
    tile.x += distance;
    // Subtracting keeps the overshoot: with a width of 512, a tile at 1030 goes to -506 and not to
    // a fixed start. A width of 0, used when the texture is absent, makes the jump zero.
    if (tile.x >= 2.0f * width)
        tile.x -= 3.0f * width;
}

}  // namespace

void MainActivity::update(float dt)
{
    GamePadState* input = combinedInput;
    TouchCollection* pointer = pointerState;

    // 1. Input source: a key or a gamepad value in this roll, unless the pointer moved or pressed.
    if (controllerActivity || (input && input->keyboardInput))
        gamepadInUse = true;
    // Tested after the gamepad, so the pointer wins when both are used in one frame.
    if (pointer &&
        (pointer->motions[0].x > 1.0f || pointer->motions[0].y > 1.0f || pointer->buttons[0] || pointer->buttons[1]))
        gamepadInUse = false;

    // 2. Timers and backgrounds of the loaded game.
    if (contentLoaded) {
        if (achievementCheckTimer > 0.0f) {
            achievementCheckTimer = MathH::approachZero(achievementCheckTimer, dt);
            // This test is reached only while the timer was still running, so the checks run once
            // per expiry and not in every later frame.
            if (achievementCheckTimer == 0.0f) {
                // Held across all three calls because they change achievement progress without
                // locking, while onAchievementProgress() changes it under this mutex.
                achievementMutex.lock();
                // The best score and its level are checked, not the running game, so a game counts
                // here once recordGameEnd() has stored it as the best.
                updateScoreAchievements(highScore);
                updateLevelAchievements(highLevel);
                checkAllAchievements();
                achievementMutex.unlock();
            }
        }
        if (sceneRenderTarget &&
            (sceneRenderTarget->width != renderTargetWidth || sceneRenderTarget->height != renderTargetHeight))
            createRenderTarget();
        if (isShown(menuScreen) || isShown(settingsScreen)) {
            for (int layer = 0; layer < 2; ++layer) {
                const float width =
                    starLayerTextures[layer] ? static_cast<float>(starLayerTextures[layer]->width) : 0.0f;
                const float speed = layer == 0 ? 100.0f : 150.0f;
                for (Vector2D& tile : starTiles[layer])
                    scrollTile(tile, speed * dt, width);
            }
        }
        if (isShown(hud)) {
            for (int band = 0; band < 4; ++band) {
                CQuadRect& rect = starBands[band];
                rect.x += (band < 2 ? 100.0f : 150.0f) * dt;
                // A band travels from 1024 left of the origin to 1024 right of it; the 2048 step
                // keeps any overshoot.
                if (rect.x >= starBandOriginX + 1024.0f)
                    rect.x -= 2048.0f;
            }
        }
    }

    // 3, 4.
    updateSounds(dt);
    if (showFPS)
        fpsTimer -= dt;

    // 5. Screen gate: only the screens run under these.
    if (isShown(loadingScreen) || isShown(menuScreen) || isShown(settingsScreen) || isShown(pauseScreen)) {
        // Returning here freezes the game clock, the stage timer, effects and balls. A pause
        // opened further down takes effect at this gate in the next frame.
        updateLayers(dt);
        return;
    }

    // 6. Finish: the screens run; two seconds later the finish screen replaces the HUD.
    if (finished) {
        updateLayers(dt);
        // nextLevel() sets the two seconds. At zero this block is skipped, so the finish screen is
        // opened once.
        if (finishTimer > 0.0f) {
            finishTimer = MathH::approachZero(finishTimer, dt);
            if (finishTimer == 0.0f) {
                if (hud)
                    hud->close();
                if (finishScreen)
                    finishScreen->show();
            }
        }
        return;
    }

    // 7. Pause request.
    if (!isShown(gameOverScreen) && pauseScreen &&
        (isPaused() || released(input, keyEscape) || released(input, padButton8) || released(input, padButton9)))
        pauseScreen->show();

    // 8. Effects.
    updateSceneLights(dt);
    CFloatingText::updateAll(dt);
    for (CParticle3DSystem* system : burstEffects)
        system->update(dt);
    for (CParticle3DSystem* system : playerEffects)
        system->update(dt);

    // 9. Stage timer.
    if (nextLevelTimer > 0.0f) {
        // Once at or below zero the outer test fails, so one cleared stage advances the game once.
        // If that was the last stage, the rest of this frame still runs and the finish branch
        // takes over in the next.
        nextLevelTimer -= dt;
        if (nextLevelTimer <= 0.0f)
            nextLevel();
    }

    // 10. Player and level.
    if (player && !gameOver) {
        // Time counts only here, so menus, pauses, the finish and the game-over screen add nothing
        // to it.
        gameTimer += dt;
        // A cleared stage waiting for its successor is not running: losing the last ball in that
        // second neither ends the game nor allows a launch.
        const bool levelRunning = currentLevel && !currentLevel->cleared;
        const bool launch = gamepadInUse
            ? released(input, remoteButton8) || released(input, keySpace) || released(input, padButton0)
            : pointerReleased();
        // One launch input frees every stuck ball. The glue itself goes only if its timer is
        // already at zero; otherwise later catches can still stick.
        if (levelRunning && !player->balls.empty() && player->hasGlue && launch) {
            for (CBall* ball : player->balls)
                ball->stuck = false;
            if (player->glueTimer == 0.0f)
                player->removeGlue();
        }
        if (levelRunning && player->balls.empty()) {
            // The game is lost only when no ball is in play and the HUD count is zero; with balls
            // left, the game waits for the launch input.
            if (hud && hud->balls == 0) {
                enterGameOver();
            } else if (launch) {
                // Set before the ball is added, so the speed limits already match the current
                // stage.
                applyDifficulty();
                player->addBall(nullptr);
            }
        }
        float axis = input ? input->getValue(padAxisY) : 0.0f;
        // Buttons and keys override the stick with a full step; negative is up. If both directions
        // are held, up wins.
        if (held(input, padUp) || held(input, keyUp))
            axis = -1.0f;
        else if (held(input, padDown) || held(input, keyDown))
            axis = 1.0f;
        // The pointer sets the position directly. The ten-unit margin on both sides makes y = 540
        // give 550 / 1100, half the travel range.
        if (!freeCamera && !gamepadInUse && pointer)
            player->basePosition.y = player->travelRange[1] * (pointer->positions[0].y + 10.0f) / (1080.0f + 20.0f);
        if (axis != 0.0f) {
            static const float noMove = 0.0f;
            player->setMoveInput(&noMove, &axis);
        }
    }
    // Level and player are updated after a game over too; only clock, launch and steering stop.
    if (currentLevel)
        currentLevel->update(dt);
    if (player)
        player->update(dt);

    // 11. Camera.
    if (!freeCamera) {
        // The shake writes eye, target and up vector of the normal view; the free camera is moved
        // by keys and pointer instead.
        if (player && cameraShake)
            cameraShake->update(dt, cameraEye, cameraTarget, cameraUp);
    } else if (camera && input) {
        // Scaled by dt, so a held key moves the camera 50 units a second at any frame rate.
        const float step = 50.0f * dt;
        if (held(input, 'W'))
            camera->moveRelative(step, 0.0f, 0.0f);
        if (held(input, 'A'))
            camera->moveRelative(0.0f, -step, 0.0f);
        if (held(input, 'S'))
            camera->moveRelative(-step, 0.0f, 0.0f);
        if (held(input, 'D'))
            camera->moveRelative(0.0f, step, 0.0f);
        if (held(input, 'R'))
            camera->moveRelative(0.0f, 0.0f, step);
        if (held(input, 'F'))
            camera->moveRelative(0.0f, 0.0f, -step);
        if (pointer) {
            if (pointer->wheel != 0.0f)
                camera->moveRelative(0.0f, 0.0f, pointer->wheel * dt);
            if (pointer->motions[0].x != 0.0f)
                camera->rotate(0.0f, 0.0f, 0.1f * pointer->motions[0].x);
            if (pointer->motions[0].y != 0.0f)
                camera->rotate(0.1f * pointer->motions[0].y, 0.0f, 0.0f);
        }
    }

    // 12. Shadow timing.
    if (renderer)
        for (Light* light : renderer->lightList())
            light->tickShadowUpdate(dt);

    // 13.
    updateLayers(dt);
}

// Gives the menu input of this frame, or null when there is none. The caller keeps repeat between
// frames: elements 0 and 1 are the repeat timer and hold time of the horizontal axis, 2 and 3
// those of the vertical one.
CControllerState* MainActivity::readMenuInput(GamePadState* state, float repeat[4], float dt)
{
    float horizontal = 0.0f, vertical = 0.0f;
    bool confirm = false, back = false;
    if (state) {
        // The keyboard counts even when no gamepad or remote is present: the combined state of a
        // keyboard alone is never active, and its cursor, Ctrl, Space and Return keys would then
        // never reach a menu.
        const bool device = state->active;
        if (device) {
            const float stickX = state->getValue(padAxisX);
            const float stickY = state->getValue(padAxisY);
            // Below 0.8 the stick does nothing, and from there it counts as a full step, so a menu
            // sees only -1, 0 or 1 whatever the deflection.
            if (std::fabs(stickX) >= 0.8f)
                horizontal = stickX > 0.0f ? 1.0f : -1.0f;
            if (std::fabs(stickY) >= 0.8f)
                vertical = stickY > 0.0f ? 1.0f : -1.0f;
            // Later tests overwrite earlier ones: buttons beat the stick, left beats right, up
            // beats down, and the cursor keys below beat them all.
            if (held(state, padRight))
                horizontal = 1.0f;
            if (held(state, padLeft))
                horizontal = -1.0f;
            if (held(state, padDown))
                vertical = 1.0f;
            if (held(state, padUp))
                vertical = -1.0f;
        }
        // Cursor keys are read from the combined state whatever state was passed in, while Ctrl,
        // Space and Return are read from the passed one.
        GamePadState* keys = combinedInput;
        if (held(keys, keyRight))
            horizontal = 1.0f;
        if (held(keys, keyLeft))
            horizontal = -1.0f;
        if (held(keys, keyDown))
            vertical = 1.0f;
        if (held(keys, keyUp))
            vertical = -1.0f;

        back = device && released(state, padButton1);
        // The keys and padButton0 confirm on release, but codes 260 to 263 confirm in every frame
        // they are held, since confirm does not go through repeatAxis().
        confirm = released(state, keyControl) || released(state, keySpace) || released(state, keyReturn) ||
            (device &&
             (held(state, 260) || held(state, 261) || held(state, 262) || held(state, 263) ||
              released(state, padButton0)));
        // A fallback, used only when nothing else was chosen and the previous value of padButton8
        // was within 0.3 of zero.
        if (device && !confirm && !back && std::fabs(state->getPreviousValue(padButton8)) <= 0.3f)
            confirm = released(state, remoteButton8);
    }
    // Also run without a state: the zero then clears the timers, so the next press passes at once.
    horizontal = repeatAxis(horizontal, repeat[0], repeat[1], dt);
    vertical = repeatAxis(vertical, repeat[2], repeat[3], dt);
    if (horizontal == 0.0f && vertical == 0.0f && !confirm && !back)
        return nullptr;
    // Only the first two sticks and flags are written; the other two keep what pollGamepad() last
    // stored.
    controllerState->stick[0] = horizontal;
    controllerState->stick[1] = vertical;
    controllerState->flags[0] = confirm ? 1 : 0;
    controllerState->flags[1] = back ? 1 : 0;
    return controllerState;
}

// Reports held buttons and raw axis values, without the repeat or release logic of
// readMenuInput(). The result is null while the pointer is in use, the state is inactive or
// nothing is pressed.
CControllerState* MainActivity::pollGamepad()
{
    GamePadState* input = combinedInput;
    if (!gamepadInUse || !input || !input->active)
        return nullptr;
    auto stickValue = [input](int code) {
        const float v = input->getValue(code);
        // Values up to 0.3 are treated as rest; larger ones pass unscaled, so the output jumps
        // from 0 to just above 0.3.
        return std::fabs(v) <= 0.3f ? 0.0f : v;
    };
    float sticks[4] = {stickValue(padAxisX), stickValue(padAxisY), stickValue(padAxis3), stickValue(padAxis4)};
    if (held(input, padRight) || held(input, keyRight))
        sticks[0] = 1.0f;
    if (held(input, padLeft) || held(input, keyLeft))
        sticks[0] = -1.0f;
    if (held(input, padDown) || held(input, keyDown))
        sticks[1] = 1.0f;
    if (held(input, padUp) || held(input, keyUp))
        sticks[1] = -1.0f;
    // Button groups: confirm, back, the shoulder buttons, start / select.
    uint8_t flags[4] = {
        static_cast<uint8_t>(held(input, padButton0) || held(input, keySpace) || held(input, keyReturn)),
        static_cast<uint8_t>(held(input, padButton1) || held(input, keyEscape)),
        static_cast<uint8_t>(held(input, 260) || held(input, 261) || held(input, 262) || held(input, 263)),
        static_cast<uint8_t>(held(input, padButton8) || held(input, padButton9)),
    };
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        // Stored even when all are zero, so controllerState holds no old press although null is
        // returned.
        controllerState->stick[i] = sticks[i];
        controllerState->flags[i] = flags[i];
        any = any || sticks[i] != 0.0f || flags[i] != 0;
    }
    return any ? controllerState : nullptr;
}

SceneLight* MainActivity::allocSceneLight(const Vector3D& position)
{
    return addSceneLight(position);
}

// Height is ignored and only the first block list is searched. Dead blocks and empty entries do
// not count.
bool MainActivity::isPointOverLiveObject(const Vector3D& point) const
{
    if (!currentLevel || currentLevel->blockLists.empty() || !currentLevel->blockLists[0])
        return false;
    for (const CObject* object : *currentLevel->blockLists[0]) {
        if (!object || object->health <= 0)
            continue;
        const Vector3D& p = object->position;
        // The position is the low x and high z corner: a block at x 10, z 20 with size 4 by 2
        // covers x 10 to 14 and z 18 to 20, edges included.
        if (p.x <= point.x && point.x <= p.x + object->size.x && p.z - object->size.z <= point.z && point.z <= p.z)
            return true;
    }
    return false;
}

// Gives three balls, where startNewGame() gives five.
void MainActivity::resetHud()
{
    if (!hud)
        return;
    hud->setBalls(3);
    // Zeroed before addScore(0), so that call already works from the cleared score.
    hud->score = 0;
    hud->addScore(0);
    hud->level = 0;
}
