#pragma once

#include <cstdint>

class CMaterial;
class CIndexBuffer;

// One indexed draw of a mesh: its indices, their buffer and the material they use.
class CMeshPart
{
public:
    static CMeshPart* create();  // every field null or 0

    uint32_t* indices = nullptr;  // not owned: the node's index array
    int32_t byteSize = 0;
    int32_t indexCount = 0;
    CMaterial* material = nullptr;  // null draws with the default material
    CIndexBuffer* indexBuffer = nullptr;
};
