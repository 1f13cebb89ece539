/*
 * Holds a rectangle as a corner and a size, tests it against points and other rectangles, and
 * tracks whether a cached quad still fits it. A user asks changed or sizeChanged, rebuilds the
 * quad, then calls remember; without that last call the change would be reported again.
 */
#include "CQuadRect.h"

CQuadRect::CQuadRect(float x_, float y_, float width_, float height_) : x(x_), y(y_), height(height_), width(width_) {}

CQuadRect::CQuadRect(const Vector2D& position, float width_, float height_)
    : x(position.x), y(position.y), height(height_), width(width_)
{}

// The last rectangle starts at zeros here, so a copy of a non-zero rectangle reports a change
// until remember is called on it.
CQuadRect::CQuadRect(const CQuadRect& other) : x(other.x), y(other.y), height(other.height), width(other.width) {}

CQuadRect& CQuadRect::operator=(const CQuadRect& other)
{
    copyRect(other);
    return *this;
}

void CQuadRect::copyRect(const CQuadRect& other)
{
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
}

bool CQuadRect::changed() const
{
    return x != lastX || y != lastY || width != lastWidth || height != lastHeight;
}

bool CQuadRect::sizeChanged() const
{
    return width != lastWidth || height != lastHeight;
}

void CQuadRect::remember()
{
    lastX = x;
    lastY = y;
    lastWidth = width;
    lastHeight = height;
}

bool CQuadRect::contains(const Vector2D& point) const
{
    return contains(point.x, point.y);
}

bool CQuadRect::contains(float px, float py) const
{
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

bool CQuadRect::intersects(const CQuadRect& other) const
{
    return intersects(Vector2D(other.x, other.y), other.width, other.height);
}

bool CQuadRect::intersects(const Vector2D& point, float otherWidth, float otherHeight) const
{
    // Strict comparisons let shared edges through: with x 0 and width 10, a rectangle starting at
    // 10 still intersects.
    if (point.x + otherWidth < x)
        return false;  // entirely left
    if (point.x > x + width)
        return false;  // entirely right
    if (point.y + otherHeight < y)
        return false;  // entirely above
    if (point.y > y + height)
        return false;  // entirely below
    return true;
}

const Vector2D& CQuadRect::getPosition() const
{
    // Copy the result before asking another rectangle, since both references would then read the
    // second position.
    static Vector2D position;
    position.x = x;
    position.y = y;
    return position;
}
