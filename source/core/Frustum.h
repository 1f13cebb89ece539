#pragma once

#include "Matrix4.h"
#include "Plane.h"

class BoundingBox;
class Vector3D;

// Six clip planes taken from a combined projection * view matrix, normals pointing inward, in
// the order right, left, bottom, top, far, near; outcodes tell which planes a point or box is
// on or behind.
class Frustum
{
public:
    Matrix4 matrix;         // own matrix: identity, or the product stored by update
    const Matrix4* source;  // not copied: must outlive the frustum's use
    Plane planes[6];

    // Without a source the frustum reads its own (identity) matrix.
    explicit Frustum(const Matrix4* source = nullptr);
    // A copy of a frustum that reads its own matrix reads the copy's own matrix.
    Frustum(const Frustum& other);
    Frustum& operator=(const Frustum& other);

    void setMatrix(const Matrix4* m);                 // source = m, then extractPlanes
    void update(const Matrix4& a, const Matrix4& b);  // own matrix = a * b, the new source
    void extractPlanes();

    // Bit i set when the point is on or behind plane i; 0 means strictly inside all six.
    int outcode(const Vector3D& p) const;
    // Outside (every corner behind one plane): the OR of the corner codes without bit 7.
    // Otherwise the OR of the corner codes with bit 7 (0x80, "may be visible"); exactly 0x80 means
    // wholly inside.
    int boxOutcode(const BoundingBox& box) const;
    static int hasBit(int code, int i) { return (code >> i) & 1; }
    static int isVisible(int code) { return code & 0x80; }
};
