// The activity's frame step, viewport, layers and matrices, with a recording renderer and a
// fake clock.
#include "CScene.h"
#include "HostFakes.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Calls = std::vector<std::string>;

// The canvas is 1920 by 1080, and scale is design units per pixel: 1080 divided by the height. For
// 1024 by 768 that is 1.40625; the picture is 768 * 16 / 9 = 1365 pixels wide and starts at (1024
// - 1365) / 2 = -170, so its sides are cut off. At 2560 by 1080 it starts at 320 and leaves bars
// instead.
TEST(Viewport, LetterboxesTheDesignCanvas)
{
    struct Case
    {
        int width, height;
        float x, y, w, h, scale;
        // designRight is a position, although it is compared with viewportRect.width: (1365 - 170)
        // * 1.40625 = 1680.46875. The visible region of the same case is 1024 * 1.40625 = 1440
        // units wide and starts at the whole part of 239.0625.
        float designX, designRight, visibleX, visibleWidth;
    } cases[] = {
        {1280, 720, 0, 0, 1280, 720, 1.5f, 0, 1920, 0, 1920},
        {1024, 768, -170, 0, 1365, 768, 1.40625f, 239.0625f, 1680.46875f, 239, 1440},
        {2560, 1080, 320, 0, 1920, 1080, 1.0f, -320, 2240, 0, 1920},
    };
    for (const Case& c : cases) {
        StartedActivity s;
        GameActivity& a = *s.activity;
        a.updateViewport(c.width, c.height);
        EXPECT_EQ(a.viewportPixels.x, c.x) << c.width;
        EXPECT_EQ(a.viewportPixels.y, c.y) << c.width;
        EXPECT_EQ(a.viewportPixels.width, c.w) << c.width;
        EXPECT_EQ(a.viewportPixels.height, c.h) << c.width;
        EXPECT_FLOAT_EQ(a.scale, c.scale) << c.width;
        EXPECT_FLOAT_EQ(a.viewportRect.x, c.designX) << c.width;
        EXPECT_FLOAT_EQ(a.viewportRect.width, c.designRight) << c.width;
        EXPECT_FLOAT_EQ(a.viewportRect.height, 1080.0f) << c.width;
        EXPECT_FLOAT_EQ(pointerOffset.x, -c.x * c.scale) << c.width;
        EXPECT_EQ(visibleDesignRegion.x, c.visibleX) << c.width;
        EXPECT_EQ(visibleDesignRegion.width, c.visibleWidth) << c.width;
        EXPECT_EQ(surfaceWidth, c.width);
        EXPECT_EQ(a.landscape, 1);
        EXPECT_EQ(s.recorder->take(), Calls{"resetState"});
    }
}

// No scale can be derived from a zero size, so the caller's value has to survive. Fitting to width
// is tried with a usable height, which must not hide the zero width.
TEST(Viewport, ASurfaceOfSizeZeroKeepsTheScale)
{
    StartedActivity s;
    float scale = 1.5f;
    CQuadRect rect;
    s.activity->computeViewport(0, 0, scale, rect);
    EXPECT_EQ(scale, 1.5f);
    s.activity->setFitToWidth(true);
    s.activity->computeViewport(0, 720, scale, rect);
    EXPECT_EQ(scale, 1.5f);
    EXPECT_TRUE(std::isfinite(s.activity->scale));
}

TEST(FrameStep, FirstFramesAndTheStallClamp)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    EXPECT_EQ(a.ready, 1);

    // First frame: dt 0 and the one skipped frame: no update, nothing drawn.
    s.clock.advanceSeconds(0.5);
    a.step();
    EXPECT_TRUE(a.updates.empty());
    EXPECT_EQ(a.starts, 1);
    EXPECT_EQ(s.recorder->take(), Calls{"swapBuffers"});

    s.clock.advanceSeconds(2.0);  // a stall
    a.step();
    ASSERT_EQ(a.updates.size(), 1u);
    EXPECT_EQ(a.updates[0], 0.1f);
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(s.recorder->take(), (Calls{"beginFrame", "clearScreen", "endFrame", "swapBuffers"}));

    s.clock.advanceSeconds(0.02);
    a.step();
    EXPECT_FLOAT_EQ(a.updates.back(), 0.02f);

    // The 0.05 s that follow are swallowed: the update still runs, but with a step of 0.
    a.skipFrameTime();
    s.clock.advanceSeconds(0.05);
    a.step();
    EXPECT_EQ(a.updates.back(), 0.0f);

    s.clock.now -= 1000;  // a clock going back gives 0, not a huge step
    a.step();
    EXPECT_EQ(a.updates.back(), 0.0f);
    EXPECT_EQ(a.starts, 1);
}

TEST(FrameStep, FixedStepsKeepTheRemainder)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    a.setFixedStep(true);
    a.step();  // dt 0, skipped frame
    // The accumulator is a global, so it is set to zero here to let the sums below start from a
    // known value.
    fixedStepAccumulator = 0.0;

    // Two whole steps fit into 0.05 s. The 0.01 s added later is shorter than a step by itself and
    // gives the third only because the remainder was kept.
    s.clock.advanceSeconds(0.05);
    a.step();
    EXPECT_EQ(a.updates.size(), 2u);
    EXPECT_NEAR(fixedStepAccumulator, 0.05 - 2 * fixedStepLength, 1e-9);

    s.clock.advanceSeconds(0.01);
    a.step();
    EXPECT_EQ(a.updates.size(), 3u);
    EXPECT_NEAR(fixedStepAccumulator, 0.06 - 3 * fixedStepLength, 1e-9);
    for (float dt : a.updates)
        EXPECT_EQ(dt, static_cast<float>(fixedStepLength));
}

// Time too short for a step is saved up, and the frame is still drawn without an update.
TEST(FrameStep, FixedStepShorterThanOneStepRunsNone)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    a.setFixedStep(true);
    a.step();
    fixedStepAccumulator = 0.0;
    s.recorder->take();
    s.clock.advanceSeconds(0.01);
    a.step();
    EXPECT_TRUE(a.updates.empty());
    EXPECT_NEAR(fixedStepAccumulator, 0.01, 1e-9);
    EXPECT_EQ(s.recorder->take(), (Calls{"beginFrame", "clearScreen", "endFrame", "swapBuffers"}));
}

TEST(FrameStep, QuitInsideUpdateDrawsNothingMore)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    a.step();
    s.recorder->take();
    a.quitInUpdate = true;
    const uint64_t lastFrame = a.lastFrameTime;
    s.clock.advanceSeconds(0.02);
    a.step();
    EXPECT_EQ(a.updates.size(), 1u);
    EXPECT_TRUE(s.recorder->take().empty());
    EXPECT_EQ(a.lastFrameTime, lastFrame);
    a.step();  // quitting: nothing at all
    EXPECT_EQ(a.updates.size(), 1u);
    EXPECT_TRUE(stepSkipped);
}

TEST(FrameStep, SplitViewDrawsTwoHalves)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    a.step();
    a.toggleSplitView();
    a.coversSurface = true;  // each half covers only its own: still cleared
    s.recorder->take();
    s.clock.advanceSeconds(0.02);
    a.step();
    EXPECT_EQ(s.recorder->take(),
              (Calls{"beginFrame", "clearScreen", "setViewport 0 0 640 720", "setViewport 640 0 640 720", "endFrame",
                     "swapBuffers"}));
    // The first step drew nothing, so both draws belong to this one frame, one for each half.
    EXPECT_EQ(a.draws, 2);
    // Switching back restores the full viewport at once, without waiting for the next step.
    a.toggleSplitView();
    EXPECT_EQ(s.recorder->take(), Calls{"setViewport 0 0 1280 720"});
}

// A draw that paints the whole surface needs no clear before it.
TEST(FrameStep, ADrawThatCoversTheSurfaceIsNotClearedFirst)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    a.step();
    a.coversSurface = true;
    s.recorder->take();
    s.clock.advanceSeconds(0.02);
    a.step();
    EXPECT_EQ(s.recorder->take(), (Calls{"beginFrame", "endFrame", "swapBuffers"}));
    EXPECT_EQ(a.draws, 1);
}

// Built by hand instead of through StartedActivity, because noRenderer has to be set before
// onCreate runs. The failure must end in a quit with exit code 1 and a single requester, and a
// later step is skipped.
TEST(FrameStep, NoRendererEndsWithTheRequester)
{
    HostFakes hosts;
    TestActivity* activity = new TestActivity();
    activity->setHandler(activity);
    activity->noRenderer = 1;
    activity->onCreate();
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(activity->quit, 1);
    EXPECT_EQ(activity->exitCode, 1);  // a program without a window has failed
    ASSERT_EQ(hosts.requester.calls.size(), 1u);
    EXPECT_EQ(hosts.requester.calls[0].title, "TalvenordixGameEngine");
    EXPECT_EQ(hosts.requester.calls[0].text, "could not open RenderSurface");
    activity->step();
    EXPECT_TRUE(stepSkipped);
    delete activity;  // copes with what was never made
}

TEST(Layers, PendingChangesAreAppliedAtTheEndOfTheFrame)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    int deleted = 0;
    auto* first = new CountingScreen(&deleted);
    auto* second = new CountingScreen(&deleted);
    auto* third = new CountingScreen(&deleted);
    a.layers = {first, second, third};
    // The front is the end of the list: first, second, third becomes second, third, first, then
    // third, second, first, and without second it is third, first.
    a.pendingBringToFront = {first};
    a.pendingSendToBack = {third};
    a.pendingDelete = {second, second};  // queued twice: deleted once
    a.step();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(a.layers, (std::list<CGameScreen*>{third, first}));

    // A screen queued both for the front and for deletion ends up deleted, and the null entry is
    // passed over.
    a.pendingBringToFront = {first};
    a.pendingDelete = {first, nullptr};
    a.step();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(a.layers, std::list<CGameScreen*>{third});
    EXPECT_TRUE(a.pendingDelete.empty());
    a.layers.clear();
    delete third;
}

// hidden is inactive and is stepped over without ending the walk; one and two are updated, and
// because two shows another screen, three is not reached. screenTransition is down again when
// updateLayers returns.
TEST(Layers, AScreenThatShowsAnotherStopsTheWalk)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    CountingScreen one, two, three, hidden;
    hidden.active = 0;
    one.showsAnother = false;
    two.showsAnother = true;
    a.layers = {&hidden, &one, &two, &three};
    a.updateLayers(0.1f);
    EXPECT_EQ(hidden.updates, 0);
    EXPECT_EQ(one.updates, 1);
    EXPECT_EQ(two.updates, 1);
    EXPECT_EQ(three.updates, 0);
    EXPECT_FALSE(screenTransition);
    screenTransition = true;  // set on entry: nobody is updated
    a.updateLayers(0.1f);
    EXPECT_EQ(one.updates, 1);
    EXPECT_FALSE(screenTransition);

    a.resize(800, 600);
    EXPECT_EQ(one.layouts, 1);
    EXPECT_EQ(hidden.layouts, 1);
    EXPECT_EQ(s.recorder->take().front(), "surfaceChanged 800 600");
    // The screens live on the stack and go before s does, so the activity must not still list
    // them.
    a.layers.clear();
}

// The setter goes by which source it was given and not by its contents, so a caller that changes a
// matrix in place has to force the copy.
TEST(Matrices, SettersSkipTheSameSourceUnlessForced)
{
    StartedActivity s;
    TestActivity& a = *s.activity;
    Matrix4 m;
    m.set(12, 5.0f);
    a.setModelMatrix(&m);
    EXPECT_EQ(a.modelMatrix.get(12), 5.0f);
    m.set(12, 7.0f);
    a.setModelMatrix(&m);  // the same source: skipped
    EXPECT_EQ(a.modelMatrix.get(12), 5.0f);
    a.setModelMatrix(&m, true);
    EXPECT_EQ(a.modelMatrix.get(12), 7.0f);
    a.modelMatrix.changed = 0;
    a.setModelMatrix(nullptr);  // the default again
    EXPECT_EQ(a.modelMatrix.get(12), 0.0f);
    EXPECT_EQ(a.modelMatrix.changed, 1);
}

// The upper bound is excluded. An empty or reversed range gives the lower bound, as with 5 to 5 or
// 9 to 2.
TEST(Activity, RandomIntegersStayInRange)
{
    for (int i = 0; i < 200; ++i) {
        int v = GameActivity::randomInt(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
    }
    EXPECT_EQ(GameActivity::randomInt(5, 5), 5);
    EXPECT_EQ(GameActivity::randomInt(9, 2), 9);
    EXPECT_EQ(GameActivity::randomInt(0), 0);
}

TEST(Activity, AGoneActivityIsNoLongerTheScenesActivity)
{
    // sceneResourceManager is a global that outlives the test, so its earlier value is put back at
    // the end.
    CResourceManager* const previousManager = sceneResourceManager;
    {
        StartedActivity s;  // the last import was on this one
        sceneResourceManager = s.activity->resourceManager;
    }
    EXPECT_EQ(sceneResourceManager, nullptr);
    EXPECT_EQ(currentResourceManager, nullptr);
    sceneResourceManager = previousManager;
}

}  // namespace

// Scenes drawn or released after an activity went must not reach it or its resource manager.
TEST(Activity, TheSceneCodeForgetsAnActivityThatGoes)
{
    {
        // The inner block ends the activity before the check, so the null must come from its
        // teardown.
        StartedActivity s;
        sceneResourceManager = s.activity->resourceManager;
    }
    EXPECT_EQ(sceneResourceManager, nullptr);
}
