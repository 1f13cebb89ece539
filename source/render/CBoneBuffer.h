#pragma once

#include <cstdint>

// A uniform buffer of bone matrices (room for maxBones 4x4 float matrices), bound to the gBones
// block of the skinning programs.
class CBoneBuffer
{
public:
    static constexpr int maxBones = 100;
    static constexpr int byteSize = maxBones * 64;

    uint32_t glBuffer = 0;
};
