#pragma once

// What the renderer tells the application about its surface: the framework implements it and
// hands itself to the renderer it makes.
class CSurfaceListener
{
public:
    virtual void onSurfaceChanged(int width, int height) = 0;  // a new surface size, before the viewport
    virtual void updateViewport(int width, int height) = 0;    // lays the canvas on the surface
    virtual void onRendererReady() = 0;                        // once, at the end of the renderer's init

protected:
    ~CSurfaceListener() = default;
};
