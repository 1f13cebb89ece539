// The frame step, the order in which the screens update and draw, and the start and end of the
// framework's objects: renderer, audio, resource manager, sprite batch and input states.
#include "GameActivity.h"

#include "CEGL20Renderer.h"
#include "CGameScreen.h"
#include "CPassTimer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CSoundSystem.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "Display.h"
#include "GamePadState.h"
#include "GamepadManager.h"
#include "InputCodes.h"
#include "Log.h"
#include "RemoteState.h"
#include "RenderSurface.h"
#include "Requester.h"
#include "TouchCollection.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

GameActivity::GameActivity()
{
    // The canvas, the pointer and the window request start afresh with every activity.
    renderView.reset();
    pointerInput = PointerInput();
    windowSettings = WindowSettings();
    currentActivity = this;
    keyboardInput = new GamePadState();
    pointerState = new TouchCollection();
    previousPointerState = new TouchCollection();
    // The screen list borrows both touch states; the destructor deletes them and then clears these
    // pointers.
    screens.pointerState = pointerState;
    screens.previousPointerState = previousPointerState;
    for (int i = 0; i < maxGamepads; ++i)
        gamepads[i] = new GamePadState();
    combinedInput = new GamePadState();
    for (int i = 0; i < maxRemotes; ++i) {
        remotes[i] = new RemoteState();
        previousRemotes[i] = new RemoteState();
    }
    onPlatformCreate();
}

GameActivity::~GameActivity()
{
    delete spriteBatch;
    spriteBatch = nullptr;
    handler = nullptr;
    // Scenes released later must not reach this activity's manager.
    if (sceneResourceManager == resourceManager)
        sceneResourceManager = nullptr;
    delete resourceManager;
    // resourceManager refers to the global currentResourceManager, so this clears the global too.
    resourceManager = nullptr;
    CSoundSystem::shutdown();
    delete renderer;
    renderer = nullptr;
    releaseGamepads();
    // The input states live as long as the activity.
    delete keyboardInput;
    delete pointerState;
    delete previousPointerState;
    for (int i = 0; i < maxGamepads; ++i)
        delete gamepads[i];
    delete combinedInput;
    for (int i = 0; i < maxRemotes; ++i) {
        delete remotes[i];
        delete previousRemotes[i];
    }
    screens.pointerState = screens.previousPointerState = nullptr;
    if (currentActivity == this)
        currentActivity = nullptr;
}

void GameActivity::toggleSplitView()
{
    splitView = !splitView;
    // Only the width changes. While the split is on, the step sets the viewport of each half
    // itself before drawing it.
    if (renderer)
        renderer->setViewport(viewportX, viewportY, splitView ? viewportWidth / 2 : viewportWidth, viewportHeight);
}

void GameActivity::onResume()
{
    suspended = 0;
    if (spriteBatch)
        spriteBatch->setLayer(0);
}

void GameActivity::onCreate()
{
    platformInit();
    onRenderTargetsChanged();
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (!renderer) {
        if (!noRenderer) {
            renderer = new CEGL20Renderer(this);
            // A renderer without a surface is of no use and is deleted at once, which leads to the
            // same exit as having none.
            if (!renderer->surface) {
                delete renderer;
                renderer = nullptr;
            }
        }
        if (!renderer) {
            showFatalMessage(engineTag, "could not open RenderSurface");
            // The start ends here with exit code 1; sound, the resource manager and the projection
            // are not set up.
            requestQuit(1);
            return;
        }
    }

    CSoundSystem::init();
    // 4 needs a width greater than the height, so a square surface counts as portrait, 5.
    orientation = renderer->surface && renderer->surface->width > renderer->surface->height ? 4 : 5;
    // A surface of size 0 leaves the scale as it was rather than dividing by it.
    if (fitToWidth ? surfaceWidth != 0 : surfaceHeight != 0)
        scale = fitToWidth ? designWidth / static_cast<float>(surfaceWidth)
                           : designHeight / static_cast<float>(surfaceHeight);
    // Made before the renderer's init, since onRendererReady hands the manager to the notice.
    if (!resourceManager)
        resourceManager = new CResourceManager();
    renderer->init();
    projection2D->setOrtho(0.0f, static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight), 0.0f, 0.0f, 1.0f);
    pollGamepads();
    if (gamepadManager && gamepadManager->deviceCount > 0)
        controllerInUse = true;
}

void GameActivity::onRendererReady()
{
    onPlatformRendererReady();
    if (renderer && renderer->surface)
        updateViewport(renderer->surface->width, renderer->surface->height);
    if (!spriteBatch) {
        spriteBatch = new CSpriteBatch();
        spriteBatch->init();
    }
    lastFrameTime = nanoTime();
    if (showNotice)
        overlay = createNotice();
    // With a notice, the game's start waits for a requestStart. Without one, the next step that
    // runs makes the start.
    if (overlay)
        overlay->build(resourceManager);
    else
        startRequested = 1;
    // Set last: until then the step returns at once, so it cannot meet a half-made batch or
    // notice.
    ready = 1;
}

void GameActivity::updateViewport(int width, int height)
{
    renderView.updateViewport(width, height);
    onRenderTargetsChanged();
    if (handler)
        handler->onViewportChanged();
    if (renderer)
        renderer->resetState();
}

void GameActivity::resize(int width, int height)
{
    // Without a renderer the screens are still laid out, but a renderer that has no surface ends
    // the call before that.
    if (renderer) {
        if (!renderer->surface)
            return;
        renderer->onSurfaceChanged(width, height);
        projection2D->setOrtho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f, 1.0f);
    }
    for (CGameScreen* screen : layers)
        if (screen)
            screen->layout();
}

// Runs one frame: the pending start, the time step, then either the notice or the handler's
// updates and drawing, the swap, and last the screen list's pending changes.
void GameActivity::step()
{
    // A skipped step leaves lastFrameTime alone, so a long suspension shows up as one large
    // elapsed time, which is cut to 0.1 seconds below.
    if (!ready || !spriteBatch || suspended || quit) {
        stepSkipped = true;
        return;
    }
    stepSkipped = false;

    if (startRequested) {
        // started keeps onStart to one call, however often a start is requested.
        if (!started && handler) {
            handler->onStart(resourceManager);
            started = 1;
        }
        showNotice = 0;
        startRequested = 0;
    }

    frameStartTime = nanoTime();
    double dt = 0.0;
    // Gives a single step of dt 0, so time spent on something long, such as loading, does not move
    // the game on.
    if (skipFrameTimeFlag) {
        skipFrameTimeFlag = 0;
    } else {
        // Signed: a clock that seems to go back gives 0, not a huge step.
        int64_t elapsed = static_cast<int64_t>(frameStartTime - lastFrameTime);
        // Ticks become seconds, and a frequency of 0 counts as 1 to avoid dividing by zero. With
        // 1000000000 ticks a second, 16000000 ticks give 0.016; a pause of 0.25 seconds is cut to
        // 0.1.
        dt = static_cast<double>(elapsed) / static_cast<double>(clockFrequency ? clockFrequency : 1);
        if (dt < 0.0)
            dt = 0.0;
        else if (dt > 0.1)
            dt = static_cast<double>(0.1f);
    }
    frameTime = dt;

    spriteBatch->setLayer(0);
    onPlatformFrame(static_cast<float>(dt));

    // While a notice shows, the handler neither updates nor draws, though the input still rolls.
    // The local pointer lets the code below tell whether update closed or replaced it.
    if (CActivityOverlay* notice = overlay) {
        notice->update(static_cast<float>(dt));
        rollInput();
        // The notice may have closed itself in its update.
        if (overlay == notice)
            notice->draw();
        if (renderer) {
            renderer->beginFrame();
            spriteBatch->drawAll();
            renderer->endFrame();
            renderer->swapBuffers();
        }
    } else {
        if (handler) {
            // Starts at 1, so the first step with a handler makes no update. As noUpdateYet is
            // still set then, that step draws nothing either.
            if (framesToSkip > 0) {
                --framesToSkip;
            } else if (!fixedStep) {
                noUpdateYet = 0;
                lastUpdateOfFrame = true;
                handler->update(static_cast<float>(dt));
                CSoundSystem::update(static_cast<float>(dt));
                if (quit)
                    return;  // neither drawn nor swapped
                // Rolled after the update, so the state that the update read becomes the previous
                // one for the next update.
                rollInput();
                updatedSinceDraw = true;
            } else {
                // Time left over from earlier frames is added to this one. With a step length of
                // 0.016, a leftover of 0.006 and a dt of 0.036, the total is 0.042: two updates
                // run and 0.010 is kept.
                double total = fixedStepAccumulator + dt;
                fixedStepAccumulator = 0.0;
                if (total > 0.0) {
                    noUpdateYet = 0;
                    if (total < fixedStepLength) {
                        fixedStepAccumulator = total;
                    } else {
                        for (;;) {
                            total -= fixedStepLength;
                            // Set before the call, so the handler can read it during its update.
                            // In the example above it is false for the first update and true for
                            // the second.
                            lastUpdateOfFrame = fixedStepLength >= total;
                            handler->update(static_cast<float>(fixedStepLength));
                            if (quit)
                                return;
                            CSoundSystem::update(static_cast<float>(fixedStepLength));
                            // Rolled once per fixed update, not once per frame, so a press that is
                            // new in the first update is no longer new in the second.
                            rollInput();
                            updatedSinceDraw = true;
                            if (total <= 0.0)
                                break;
                            if (total < fixedStepLength) {
                                fixedStepAccumulator = total;
                                break;
                            }
                        }
                    }
                }
            }

            // Once the first update is past, a frame without an update is drawn again, with
            // updatedSinceDraw false to tell the handler so.
            if (!noUpdateYet && renderer) {
                renderer->beginFrame();
                beginTimedPass("screen clear");
                // The split view clears in any case: halves of an odd width such as 1921 are 960
                // each and leave one column that no pass draws.
                if (splitView || !handler->drawCoversSurface())
                    renderer->clearScreen();
                if (!splitView) {
                    eyeOffset = 0.0f;
                    handler->draw(updatedSinceDraw);
                    spriteBatch->drawAll();
                } else {
                    const int half = viewportWidth / 2;
                    const int passX[2] = {viewportX, viewportX + half};
                    // The left half is drawn with an eye offset of 10 and the right half with -10.
                    const float passEye[2] = {10.0f, -10.0f};
                    for (int pass = 0; pass < 2; ++pass) {
                        subViewportX = passX[pass];
                        subViewportY = viewportY;
                        subViewportWidth = half;
                        subViewportHeight = viewportHeight;
                        renderer->setViewport(subViewportX, subViewportY, subViewportWidth, subViewportHeight);
                        eyeOffset = passEye[pass];
                        handler->draw(updatedSinceDraw);
                        // The batch is emptied within each pass, while that half's viewport and
                        // eye offset still hold.
                        spriteBatch->drawAll();
                    }
                    eyeOffset = 0.0f;
                }
                endTimedPass();
                renderer->endFrame();
                // Cleared only after both passes, so the two halves get the same value.
                updatedSinceDraw = false;
            }
        }
        if (renderer) {
            beginTimedPass("swap");
            renderer->swapBuffers();
            endTimedPass();
        }
    }

    // Applied once updating and drawing are over, so no screen leaves the list while a loop walks
    // over it.
    screens.applyPendingChanges();
    // Takes the start of this frame, not its end, so the time the step itself needed counts in the
    // next dt.
    lastFrameTime = frameStartTime;
}

void GameActivity::updateLayers(float dt)
{
    // A transition set before the call costs one whole round of updates and is then cleared.
    if (screenTransition) {
        screenTransition = false;
        return;
    }
    // A list: screens made during an update append themselves without moving the others.
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        CGameScreen* s = *it;
        // A transition set by a screen's update stops the round, so the screens behind it wait for
        // the next one.
        if (screenTransition)
            break;
        // A fading screen is updated even when it is no longer active, so its fade can finish;
        // drawing asks for active alone.
        if (s && (s->active || s->fading))
            s->update(dt);
        if (quit)
            return;
    }
    screenTransition = false;
}

void GameActivity::drawLayers()
{
    if (!spriteBatch)
        return;
    // The screens queue their drawing between this reset and the flush, in list order.
    spriteBatch->addStateReset();
    for (CGameScreen* s : layers)
        if (s && s->active)
            s->draw();
    spriteBatch->flush();
}

void GameActivity::drawLayerOverlays()
{
    // Same order and same test as drawLayers, but for the 3D models, and without touching the
    // sprite batch here.
    for (CGameScreen* s : layers)
        if (s && s->active)
            s->draw3D();
}
