/*
 * Measures points against a plane and builds planes from three points; classify takes its sign
 * from the virtual distance.
 */
#include "Plane.h"

void Plane::set(float a, float b, float c, float dd)
{
    normal.set(a, b, c);
    d = dd;
}

float Plane::distance(const Vector3D& p) const
{
    return normal.dot(p) + d;
}

int Plane::classify(const Vector3D& p) const
{
    float distanceToPlane = distance(p);
    if (distanceToPlane > 0.0f)
        return 0;
    if (distanceToPlane < 0.0f)
        return 1;
    return 2;
}

Plane* Plane::createFromPoints(const Vector3D* p0, const Vector3D* p1, const Vector3D* p2)
{
    Vector3D e1, e2, n;
    p1->subtract(*p0, e1);
    p2->subtract(*p0, e2);
    // The order of the points decides the facing: swapping p1 and p2 reverses the normal.
    e1.cross(e2, n);
    n.normalize();
    return new Plane(n.x, n.y, n.z, -n.dot(*p0));
}
