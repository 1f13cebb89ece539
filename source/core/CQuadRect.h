#pragma once

#include "Vector2D.h"

#include <memory>

class VBO;

// A rectangle on the design canvas (y down) that can carry a cached quad. The quad is rebuilt
// by its users only when the rectangle changed since the last build (see changed, remember).
class CQuadRect
{
public:
    // The cached quad, none until first built. Made by the sprite batch, whose shared pointer
    // carries the deleter: the rectangle frees its quad without knowing the renderer.
    std::shared_ptr<VBO> vbo;
    float x = 0.0f, y = 0.0f;
    float height = 0.0f, width = 0.0f;
    // the rectangle the cached quad was last built for
    float lastX = 0.0f, lastY = 0.0f, lastHeight = 0.0f, lastWidth = 0.0f;

    CQuadRect() = default;
    CQuadRect(float x, float y, float width, float height);
    CQuadRect(const Vector2D& position, float width, float height);
    // A copy takes the rectangle only: the cached quad stays with its owner.
    CQuadRect(const CQuadRect& other);
    CQuadRect& operator=(const CQuadRect& other);  // as copyRect

    void copyRect(const CQuadRect& other);  // x, y, width, height; quad and last rectangle stay
    bool changed() const;                   // x, y, width or height differs from the last
    bool sizeChanged() const;               // width or height differs from the last
    void remember();                        // the last rectangle becomes the current one

    bool contains(const Vector2D& point) const;  // edges included
    bool contains(float px, float py) const;
    bool intersects(const CQuadRect& other) const;  // touching edges intersect
    bool intersects(const Vector2D& point, float otherWidth, float otherHeight) const;

    // (x, y) in one static vector shared by every rectangle, overwritten by the next call.
    const Vector2D& getPosition() const;
};
