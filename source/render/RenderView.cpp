/*
 * Fits a design canvas of fixed proportions onto a surface of any size and keeps the matrices that
 * drawing uses. updateViewport takes the surface size, lets computeViewport place the canvas, and
 * derives the globals, the pointer mapping and viewportRect from the result. resetProjection turns
 * viewportRect into the default projection, so it has to follow updateViewport for a new size to
 * take effect.
 */
#include "RenderView.h"

#include "PointerInput.h"

#include <cmath>

CRenderView renderView;

float designWidth = 480.0f, designHeight = 800.0f;
int32_t surfaceWidth = 0, surfaceHeight = 0;
int32_t gameSurfaceWidth = 0, gameSurfaceHeight = 0;
int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
int32_t subViewportX = 0, subViewportY = 0, subViewportWidth = 0, subViewportHeight = 0;
CQuadRect visibleDesignRegion;
int32_t visibleAreaTopOffset = 0;
bool splitView = false;
float eyeOffset = 0.0f;

namespace {

// Compares the source by address, not by content: a matrix edited in place since the last call is
// picked up only with force.
void setMatrix(Matrix4* source, bool force, Matrix4*& lastSource, Matrix4& current, const Matrix4& fallback)
{
    if (!force && source == lastSource)
        return;
    current.copyFrom(source ? *source : fallback);
    current.markChanged();
    lastSource = source;
}

}  // namespace

CRenderView::CRenderView() : projection2D(new Matrix4()) {}

CRenderView::~CRenderView()
{
    delete projection2D;
}

void CRenderView::reset()
{
    for (Matrix4* m : {&viewMatrix, &modelMatrix, &projectionMatrix, &defaultViewMatrix, &defaultModelMatrix,
                       &defaultProjectionMatrix, projection2D})
        m->setIdentity();
    // Forgotten sources make the next non-null matrix load even at an address used before. Null
    // now counts as loaded, which holds because current and default matrices are all identity
    // here.
    lastViewSource = lastModelSource = lastProjectionSource = nullptr;
    fitToWidth = 0;
    centringDivisor = 2.0f;
    landscape = 0;
    viewportRect = CQuadRect();
    viewportPixels = CQuadRect();
    scale = 1.0f;
}

void CRenderView::setViewMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastViewSource, viewMatrix, defaultViewMatrix);
}

void CRenderView::setModelMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastModelSource, modelMatrix, defaultModelMatrix);
}

void CRenderView::setProjectionMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastProjectionSource, projectionMatrix, defaultProjectionMatrix);
}

void CRenderView::copyMatrix(const Matrix4& source, Matrix4& target)
{
    target.copyFrom(source);
    target.markChanged();
}

void CRenderView::computeViewport(int width, int height, float& scaleOut, CQuadRect& rectOut) const
{
    const float aspect = designWidth / designHeight;
    const float d = centringDivisor;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (fitToWidth) {
        rectOut.width = w;
        rectOut.height = std::trunc(w / aspect);
        rectOut.x = 0.0f;
        rectOut.y = std::trunc((h - w / aspect) / d);
        if (rectOut.width != 0.0f)
            scaleOut = designWidth / rectOut.width;
    } else {
        // With the 480 x 800 canvas on a 720 x 1280 surface, the width is 1280 * 0.6 = 768, x is
        // (720 - 768) / 2 = -24 and the scale is 800 / 1280 = 0.625.
        rectOut.height = h;
        rectOut.width = std::trunc(h * aspect);
        rectOut.x = std::trunc((w - h * aspect) / d);
        rectOut.y = 0.0f;
        if (rectOut.height != 0.0f)
            scaleOut = designHeight / rectOut.height;
    }
}

void CRenderView::updateViewport(int width, int height)
{
    viewportX = 0;
    viewportY = 0;
    viewportWidth = width;
    viewportHeight = height;
    surfaceWidth = width;
    surfaceHeight = height;
    gameSurfaceWidth = width;
    gameSurfaceHeight = height;
    landscape = width > height ? 1 : 0;

    computeViewport(width, height, scale, viewportPixels);
    const float px = viewportPixels.x, py = viewportPixels.y;
    // The canvas origin lies at pixel px, so surface pixel 0 has the design coordinate -px *
    // scale: 15 for px = -24 at scale 0.625.
    pointerOffset = Vector2D(-px * scale, -py * scale);
    pointerInput.scale = scale;
    pointerInput.originX = viewportX;
    pointerInput.originY = viewportY;

    // Only a negative margin hides part of the canvas; a positive one is a bar beside it, and the
    // region then starts at 0. For x = -24 on a 720 pixel wide surface it starts at 15 and is
    // min(450, 480) = 450 wide.
    visibleDesignRegion.x = std::trunc(std::fmax(0.0f, -px) * scale);
    visibleDesignRegion.y = std::trunc(std::fmax(0.0f, -py) * scale);
    visibleDesignRegion.width =
        std::fmin(std::trunc(static_cast<float>(surfaceWidth) * scale), std::trunc(designWidth));
    visibleDesignRegion.height =
        std::fmin(std::trunc(static_cast<float>(surfaceHeight) * scale), std::trunc(designHeight));
    visibleAreaTopOffset = py < 0.0f ? static_cast<int32_t>(-py * scale) : 0;

    viewportRect.copyRect(viewportPixels);
    viewportRect.x = -px * scale;
    viewportRect.y = -py * scale;
    // Right edge, not a width. With a centringDivisor of 2 both margins are equal, so px + width
    // is also the surface's width less px: (-24 + 768) * 0.625 = 465, which is 15 + 450.
    viewportRect.width = (px + viewportPixels.width) * scale;
    viewportRect.height = (py + viewportPixels.height) * scale;
}

void CRenderView::resetProjection()
{
    const CQuadRect& design = viewportRect;  // x, y, then the right and bottom edges
    projectionMatrix.setOrtho(design.x, design.width, design.height, design.y, 0.0f, 1.0f);
    // A null source given to setProjectionMatrix copies this default, so it must hold the same
    // canvas projection as the current matrix.
    defaultProjectionMatrix.copyFrom(projectionMatrix);
    defaultProjectionMatrix.markChanged();
    defaultViewMatrix.setIdentity();
    viewMatrix.copyFrom(defaultViewMatrix);
    viewMatrix.markChanged();
}
