#pragma once

#include "CResourceManager.h"
#include "GameActivity.h"

// An activity for the 2D drawing tests: the game's hooks do nothing; it has a resource manager
// but no renderer, sprite batch or display of its own.
class DrawingTestActivity : public GameActivity
{
public:
    DrawingTestActivity() { resourceManager = new CResourceManager(); }
    void update(float) override {}
    void draw(bool) override {}
    void onViewportChanged() override {}
    void onSurfaceChanged(int, int) override {}
    void onStart(CResourceManager*) override {}

    // A window of width x height pixels and a canvas of the same size (one unit per pixel).
    void useWindow(int width, int height)
    {
        fullscreen = 0;
        windowWidth = width;
        windowHeight = height;
        setDesignSize(float(width), float(height));
    }
};
