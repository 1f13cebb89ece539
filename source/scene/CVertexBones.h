#pragma once

#include <cstdint>

// The bone influences of one vertex. A slot whose weight is 0 is free.
class CVertexBones
{
public:
    int32_t bone[4] = {0, 0, 0, 0};  // indices into the scene's bones
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t count = 0;  // influences the importer met; may exceed 4
};
