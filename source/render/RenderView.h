#pragma once

#include "CQuadRect.h"
#include "Matrix4.h"

#include <cstdint>

// The design canvas, how it lies on the surface, and the current view, model and projection
// matrices that the renderer uploads (the camera hands its matrices here). One view per process,
// `renderView`; a new activity resets it.
class CRenderView
{
public:
    CRenderView();
    ~CRenderView();
    CRenderView(const CRenderView&) = delete;
    CRenderView& operator=(const CRenderView&) = delete;

    // The values of a new activity: identity matrices, no sources, scale 1, fitted to the height.
    void reset();

    // Current matrices: a null source restores the default of that kind; an unforced call with
    // the last source again does nothing.
    void setViewMatrix(Matrix4* m, bool force = false);
    void setModelMatrix(Matrix4* m, bool force = false);
    void setProjectionMatrix(Matrix4* m, bool force = false);
    static void copyMatrix(const Matrix4& source, Matrix4& target);  // and marks the target changed

    // Letterboxes the design canvas in a width x height surface: the rectangle in surface pixels
    // (x or y negative when the canvas overflows) and design units per pixel. A surface of size 0
    // leaves the scale as it was.
    void computeViewport(int width, int height, float& scaleOut, CQuadRect& rectOut) const;
    // The canvas on a surface of width x height: the viewport and surface-size globals, the
    // scale, the letterboxed rectangle, the visible region, the viewport rectangle in design
    // units and the pointer's mapping (PointerInput.h).
    void updateViewport(int width, int height);
    // The default projection becomes the canvas's orthographic projection and the view the
    // identity; both are current again.
    void resetProjection();

    Matrix4 viewMatrix, modelMatrix, projectionMatrix;
    Matrix4 defaultViewMatrix, defaultModelMatrix, defaultProjectionMatrix;
    Matrix4* lastViewSource = nullptr;
    Matrix4* lastModelSource = nullptr;
    Matrix4* lastProjectionSource = nullptr;
    Matrix4* projection2D;  // owned: the surface's orthographic projection, y down

    uint8_t fitToWidth = 0;  // the canvas fits the surface's width (else its height)
    float centringDivisor = 2.0f;
    uint8_t landscape = 0;     // the last surface is wider than high
    CQuadRect viewportRect;    // the whole surface in design units (x, y, then right and bottom edges)
    CQuadRect viewportPixels;  // the letterboxed canvas in surface pixels
    float scale = 1.0f;        // design units per surface pixel
};

extern CRenderView renderView;

// The canvas and viewport values that the frame, the screens and the camera read.
extern float designWidth, designHeight;              // the virtual canvas (the game's is 1920 x 1080)
extern int32_t surfaceWidth, surfaceHeight;          // last size given to updateViewport
extern int32_t gameSurfaceWidth, gameSurfaceHeight;  // the same, kept for the game
extern int32_t viewportX, viewportY, viewportWidth, viewportHeight;
extern int32_t subViewportX, subViewportY, subViewportWidth, subViewportHeight;  // a split-view pass
extern CQuadRect visibleDesignRegion;  // the part of the canvas that the surface shows
extern int32_t visibleAreaTopOffset;
extern bool splitView;
extern float eyeOffset;  // +10 or -10 during the two split-view passes, else 0
