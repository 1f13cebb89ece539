#pragma once

#include "Vector2D.h"

class CQuadRect;

// A 2D polygon of owned points, for hit areas: translate, rotate about a pivot, bounds and the
// even-odd point test. Indices are not range-tested.
class Polygon2
{
public:
    Vector2D* points;  // the vertices, in order; owned
    Vector2D* work;    // working copy of the same length used by rotate; owned
    int count;

    Polygon2();
    explicit Polygon2(int count);  // count points at (0, 0)
    Polygon2(const Polygon2& other);
    Polygon2& operator=(const Polygon2& other);
    ~Polygon2();

    void setPoint(int i, float x, float y) { points[i].set(x, y); }
    Vector2D* getPoint(int i) { return &points[i]; }
    const Vector2D* getPoint(int i) const { return &points[i]; }

    void translate(const Vector2D& offset);
    void translate(float x, float y);
    // Counter-clockwise about the pivot (the origin when null).
    void rotate(const Vector2D* pivot, float sin, float cos);
    void rotate(const Vector2D* pivot, float angle);
    // The rotated points written into out's points (as many as both hold); this polygon stays.
    void rotateInto(const Vector2D& pivot, Polygon2& out, float angle) const;

    // x, y = the smallest coordinates; the height and width fields receive the largest y and x
    // (corners, not sizes: the caller subtracts). An empty polygon gives 9e8, 9e8, -9e8, -9e8.
    void getBounds(CQuadRect& out) const;
    // Even-odd rule: a point on an edge at the smaller x or y side is inside, at the larger outside.
    bool contains(const Vector2D& p) const;
    // True when a corner or the centre of the rectangle lies inside the polygon.
    bool overlapsRect(const CQuadRect& r) const;

private:
    void resize(int newCount);
};
