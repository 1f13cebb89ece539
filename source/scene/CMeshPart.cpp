/*
 * Makes empty mesh parts and measures the longest triangle edge of an index list, in the units of
 * the points.
 */
#include "CMeshPart.h"

#include <algorithm>
#include <cmath>

CMeshPart* CMeshPart::create()
{
    return new CMeshPart();
}

float CMeshPart::longestEdgeOf(const float* points, int32_t pointCount, const uint32_t* indices, int32_t indexCount)
{
    float longest = 0.0f;
    if (!points || !indices)
        return longest;
    auto edge = [&](uint32_t a, uint32_t b) {
        // Only the edge with the bad index is dropped: for indices 0, 1, 9 over 3 points, edge 0-1
        // still counts.
        if (a >= static_cast<uint32_t>(pointCount) || b >= static_cast<uint32_t>(pointCount))
            return;
        const float* p = points + 3 * static_cast<size_t>(a);
        const float* q = points + 3 * static_cast<size_t>(b);
        longest = std::max(
            longest,
            std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2])));
    };
    // Reads whole triples only: 7 indices give i = 0 and 3, and the last index is ignored.
    for (int32_t i = 0; i + 2 < indexCount; i += 3) {
        edge(indices[i], indices[i + 1]);
        edge(indices[i + 1], indices[i + 2]);
        edge(indices[i + 2], indices[i]);
    }
    return longest;
}
