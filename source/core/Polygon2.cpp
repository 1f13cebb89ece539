/*
 * Stores a polygon's vertices and moves, rotates, bounds and hit-tests them. resize allocates
 * points and work together with count, so the two arrays match in length, and rotate goes through
 * work before storing each vertex. overlapsRect is built on contains.
 */
#include "Polygon2.h"

#include "CQuadRect.h"
#include "MathH.h"

#include <cstddef>

Polygon2::Polygon2() : points(nullptr), work(nullptr), count(0) {}

Polygon2::Polygon2(int count) : points(nullptr), work(nullptr), count(0)
{
    resize(count);
}

Polygon2::Polygon2(const Polygon2& other) : points(nullptr), work(nullptr), count(0)
{
    *this = other;
}

Polygon2& Polygon2::operator=(const Polygon2& other)
{
    if (this == &other)
        return *this;
    // Equal counts reuse the arrays. resize discards the old points, which is fine as all are then
    // overwritten; work is scratch and is not copied.
    if (count != other.count)
        resize(other.count);
    for (int i = 0; i < count; ++i)
        points[i] = other.points[i];
    return *this;
}

Polygon2::~Polygon2()
{
    delete[] points;
    delete[] work;
}

void Polygon2::resize(int newCount)
{
    delete[] points;
    delete[] work;
    points = work = nullptr;
    count = newCount > 0 ? newCount : 0;
    if (count > 0) {
        points = new Vector2D[size_t(count)];
        work = new Vector2D[size_t(count)];
    }
}

void Polygon2::translate(const Vector2D& offset)
{
    translate(offset.x, offset.y);
}

void Polygon2::translate(float x, float y)
{
    for (int i = 0; i < count; ++i) {
        points[i].x += x;
        points[i].y += y;
    }
}

void Polygon2::rotate(const Vector2D* pivot, float sin, float cos)
{
    const Vector2D origin;
    // The pivot may be one of this polygon's own points: its offset is zero, so it is written back
    // unchanged and later vertices still see the same pivot.
    const Vector2D& p = pivot ? *pivot : origin;
    for (int i = 0; i < count; ++i) {
        Vector2D& w = work[i];
        w.set(points[i].x - p.x, points[i].y - p.y);
        w.set(w.x * cos - w.y * sin, w.y * cos + w.x * sin);
        w += p;
        points[i] = w;
    }
}

void Polygon2::rotate(const Vector2D* pivot, float angle)
{
    rotate(pivot, MathH::sin(angle), MathH::cos(angle));
}

void Polygon2::rotateInto(const Vector2D& pivot, Polygon2& out, float angle) const
{
    float s = MathH::sin(angle), c = MathH::cos(angle);
    int n = count < out.count ? count : out.count;  // never past out's points
    for (int i = 0; i < n; ++i) {
        float x = points[i].x - pivot.x, y = points[i].y - pivot.y;
        out.points[i].set(x * c - y * s + pivot.x, y * c + x * s + pivot.y);
    }
}

void Polygon2::getBounds(CQuadRect& out) const
{
    // Starts inverted so that the first point replaces all four. Points (2, 3) and (5, 1) give x =
    // 2, y = 1, width = 5, height = 3.
    out.x = out.y = 9e8f;
    out.height = out.width = -9e8f;
    for (int i = 0; i < count; ++i) {
        out.x = MathH::min(out.x, points[i].x);
        out.y = MathH::min(out.y, points[i].y);
        out.height = MathH::max(out.height, points[i].y);
        out.width = MathH::max(out.width, points[i].x);
    }
}

bool Polygon2::contains(const Vector2D& p) const
{
    if (count < 1)
        return false;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const Vector2D& a = points[i];
        const Vector2D& b = points[j];
        // The first test is false for a horizontal edge, so the division never has a zero divisor.
        // It also counts a vertex shared by two edges consistently.
        if ((p.y < b.y) != (p.y < a.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool Polygon2::overlapsRect(const CQuadRect& r) const
{
    // Width and height are sizes here, so a rectangle filled by getBounds needs its corners turned
    // into sizes first.
    const Vector2D probes[5] = {{r.x, r.y},
                                {r.x + r.width, r.y},
                                {r.x + r.width, r.y + r.height},
                                {r.x, r.y + r.height},
                                {r.x + r.width * 0.5f, r.y + r.height * 0.5f}};
    for (const Vector2D& p : probes)
        if (contains(p))
            return true;
    return false;
}
