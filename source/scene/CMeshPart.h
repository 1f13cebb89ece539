#pragma once

#include <cstdint>

class CMaterial;
class CIndexBuffer;

// One indexed draw of a mesh: its indices, their buffer and the material they use.
class CMeshPart
{
public:
    static CMeshPart* create();  // every field null or 0
    // The longest edge of the triangles that `indices` make of the points (x, y, z each); indices
    // outside the points are passed over.
    static float longestEdgeOf(const float* points, int32_t pointCount, const uint32_t* indices, int32_t indexCount);

    uint32_t* indices = nullptr;  // not owned: the node's index array
    int32_t byteSize = 0;
    int32_t indexCount = 0;
    CMaterial* material = nullptr;  // null draws with the default material
    CIndexBuffer* indexBuffer = nullptr;
    // The longest edge of the part's triangles in model units, as the importer measured it
    // (unmeasured: larger than any); see largestVertexLitEdge.
    float longestEdge = 3.0e38f;
};
