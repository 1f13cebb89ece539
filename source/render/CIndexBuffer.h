#pragma once

#include <cstdint>

// An index buffer made by the renderer: 16-bit or 32-bit indices (exactly one pointer is set).
// The data is the caller's and is not copied. deleteIndexBuffer frees the record.
class CIndexBuffer
{
public:
    bool uploaded = false;
    bool dynamic = false;
    uint32_t glBuffer = 0;  // 0 until uploaded
    int32_t size = 0;       // bytes
    const uint16_t* indices16 = nullptr;
    const uint32_t* indices32 = nullptr;
};
