#pragma once

#include "Plane.h"
#include "Quaternion.h"
#include "Vector3D.h"

class Matrix4;

// An axis-aligned bounding volume: the local box as built or merged, and the state of its last
// transform (corners, face centres, centre, radius, one inward plane per face) that culling reads.
class BoundingBox
{
public:
    Vector3D localMin, localMax;  // before any transform
    Vector3D min, max;            // the local bounds until transform runs, then the transformed bounds
    Vector3D centre;
    float radius;  // 0 until the first transform
    // 0 (min.x, min.y, min.z), 1 (max.x, min.y, min.z), 2 (max.x, max.y, min.z), 3 (min.x, max.y, min.z),
    // 4 to 7 the same at max.z; transformed.
    Vector3D corners[8];
    // 0 min z, 1 max z, 2 min y, 3 max y, 4 min x, 5 max x
    Vector3D faceCentres[6];
    // Per face: the unit direction from that face's centre toward the box centre, and as d the
    // distance between the two.
    Plane planes[6];
    Quaternion rotation;  // of the last transform matrix
    double epsilon;       // parallel-line tolerance of intersectLinePlane
    Vector3D scratch;

    BoundingBox();
    BoundingBox(const Vector3D& min, const Vector3D& max);

    void reset();

    // min and max seeded with +-9999, then extend; false for null points.
    static bool minMaxOfPoints(const float* xyz, int count, Vector3D& min, Vector3D& max);
    // Grows min and max over the whole triples among the first count floats; true when any was taken.
    static bool extend(const float* xyz, int count, Vector3D& min, Vector3D& max);
    // A new box of the points (count floats) that the caller deletes; null without points.
    static BoundingBox* createFromPoints(const float* xyz, int count);

    void merge(const BoundingBox& other);
    void transform(const Matrix4& m);

    bool overlaps(const BoundingBox& other) const;        // touching counts
    bool partlyOverlaps(const BoundingBox& other) const;  // overlapping but other not wholly inside
    int classifyPlane(const Plane& p) const;              // 0 in front, 1 behind, 2 straddling or touching

    // Where the line through a and b meets the plane, as a new vector the caller deletes; null
    // when the line runs parallel to it.
    Vector3D* intersectLinePlane(const Vector3D& a, const Vector3D& b, const Plane& p) const;
    // The nearer hit in front of the origin of the ray origin + t * dir with a sphere; hit,
    // distance and normal are filled when given. A zero direction never hits.
    bool intersectRaySphere(const Vector3D& dir, const Vector3D& origin, const Vector3D& centre, float radius,
                            Vector3D* hit, float* distance, Vector3D* normal);
};
