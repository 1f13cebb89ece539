#pragma once

#include "CGameScreen.h"
#include "HostFakes.h"
#include "GameActivity.h"
#include "RecordingRenderer.h"

#include <string>
#include <vector>

// An activity whose hooks record what the frame step asks of them.
class TestActivity : public GameActivity
{
public:
    void update(float dt) override
    {
        updates.push_back(dt);
        if (quitInUpdate)
            requestQuit();
    }
    void draw(bool) override { ++draws; }
    bool drawCoversSurface() const override { return coversSurface; }
    void onViewportChanged() override { ++viewportChanges; }
    void onSurfaceChanged(int, int) override {}
    void onStart(CResourceManager*) override { ++starts; }

    std::vector<float> updates;
    int draws = 0, viewportChanges = 0, starts = 0;
    bool quitInUpdate = false;
    bool coversSurface = false;
};

// A screen that counts what happens to it; `deleted` counts its destructions.
class CountingScreen : public CGameScreen
{
public:
    explicit CountingScreen(int* deleted = nullptr) : deleted(deleted) { active = 1; }
    ~CountingScreen() override
    {
        if (deleted)
            ++*deleted;
    }
    void update(float) override
    {
        ++updates;
        if (showsAnother)
            screenTransition = true;
    }
    void layout() override { ++layouts; }

    int* deleted;
    int updates = 0, layouts = 0;
    bool showsAnother = false;
};

// The host fakes, a recording renderer of width x height and a started test activity
// (onCreate, onResume) with the given gamepads: the first frame step after it runs with dt = 0.
// With `hostJoysticks` the gamepads are the host's own (SDL's) instead of fake ones.
struct StartedActivity : HostFakes
{
    explicit StartedActivity(int width = 1280, int height = 720, std::vector<FakeJoysticks::Device> pads = {},
                             bool hostJoysticks = false)
    {
        joysticks.devices.assign(pads.begin(), pads.end());
        if (hostJoysticks)
            setHostJoysticks(nullptr);
        activity = new TestActivity();
        activity->setHandler(activity);
        activity->setDesignSize(1920.0f, 1080.0f);
        recorder = new RecordingRenderer(activity, width, height);
        renderer = recorder;
        activity->onCreate();
        activity->onResume();
        recorder->take();
    }
    ~StartedActivity() { delete activity; }  // deletes the renderer too

    FakeWindow window;
    TestActivity* activity = nullptr;
    RecordingRenderer* recorder = nullptr;
};
