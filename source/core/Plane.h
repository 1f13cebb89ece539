#pragma once

#include "Vector3D.h"

// A plane normal . p + d = 0; the normal is not normalised by the class. The distance is
// positive on the side the normal points to.
class Plane
{
public:
    Vector3D normal;
    float d;

    Plane() : normal(0.0f, 1.0f, 0.0f), d(0.0f) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), d(d) {}
    virtual ~Plane() = default;

    void reset()
    {
        normal.set(0.0f, 0.0f, 0.0f);
        d = 0.0f;
    }

    virtual void set(float a, float b, float c, float dd);
    virtual float distance(const Vector3D& p) const;  // normal . p + d, signed
    // 0 in front (distance > 0), 1 behind (< 0), 2 exactly on the plane; no tolerance.
    virtual int classify(const Vector3D& p) const;

    // A new plane through the three points (the caller deletes it): normal
    // normalize((p1 - p0) x (p2 - p0)), d = -normal . p0. Collinear points give a zero normal.
    static Plane* createFromPoints(const Vector3D* p0, const Vector3D* p1, const Vector3D* p2);
};
