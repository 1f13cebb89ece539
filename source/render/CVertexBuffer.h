#pragma once

#include <cstdint>

// Tags that describe a vertex buffer's attributes: (tag, value) pairs of 32 bits ending with tag 0.
// Offsets and strides are in bytes, components are floats per vertex. Other tags are ignored.
enum VertexBufferTag : uint32_t
{
    vertexTagEnd = 0,
    vertexTagCount = 0x80000001,  // the vertex count; callers pass it, nothing reads it
    vertexTagPositionStride = 0x80000002,
    vertexTagPositionOffset,
    vertexTagPositionComponents,
    vertexTagColorStride = 0x80000005,
    vertexTagColorOffset,
    vertexTagColorComponents,
    vertexTagNormalStride = 0x80000008,
    vertexTagNormalOffset,
    vertexTagNormalComponents,
    vertexTagBoneIndexStride = 0x8000000B,
    vertexTagBoneIndexOffset,
    vertexTagBoneIndexComponents,
    vertexTagBoneWeightStride = 0x8000000E,
    vertexTagBoneWeightOffset,
    vertexTagBoneWeightComponents,
    vertexTagTexCoord0Stride = 0x80000011,
    vertexTagTexCoord0Offset,
    vertexTagTexCoord0Components,
    vertexTagTexCoord1Stride = 0x80000014,
    vertexTagTexCoord1Offset,
    vertexTagTexCoord1Components,
    vertexTagTexCoord2Stride = 0x80000017,
    vertexTagTexCoord2Offset,
    vertexTagTexCoord2Components,
    vertexTagTexCoord3Stride = 0x8000001A,
    vertexTagTexCoord3Offset,
    vertexTagTexCoord3Components,
};

// The attributes of a vertex buffer in record order.
enum VertexAttribute
{
    attributePosition,
    attributeColor,
    attributeNormal,
    attributeTexCoord0,
    attributeTexCoord1,
    attributeTexCoord2,
    attributeTexCoord3,
    attributeBoneIndices,
    attributeBoneWeights,
    vertexAttributeCount
};

struct VertexAttributeLayout
{
    int32_t offset = 0;
    int32_t stride = 0;
    int32_t components = 0;  // 0: the attribute is not used
};

// A vertex buffer made by the renderer. The data is the caller's and is not copied: it must
// stay valid until the first bind uploads it. deleteVertexBuffer frees the record.
class CVertexBuffer
{
public:
    bool uploaded = false;
    bool dynamic = false;
    int32_t size = 0;
    const void* data = nullptr;
    uint32_t glBuffer = 0;     // 0 until uploaded
    uint32_t vertexArray = 0;  // 0 until uploaded (or without vertex arrays)
    VertexAttributeLayout attributes[vertexAttributeCount];
};

// Vertex attribute locations shared by the shaders (layout(location = N)) and the renderer,
// indexed by VertexAttribute; -1 skips the attribute.
extern int vertexAttribLocations[vertexAttributeCount];
// The OpenGL ES library branch fills the table with each bound program's own locations; a renderer
// that goes puts the shaders' fixed ones back, which a renderer on Mesa relies on.
void restoreFixedAttribLocations();
constexpr int texCoordSetCount = 4;
