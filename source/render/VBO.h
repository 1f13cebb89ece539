#pragma once

class CVertexBuffer;

// The vertex data and renderer buffer of one quad. Corners in the order top left, top right,
// bottom right, bottom left (y down), drawn through the shared index buffer {0, 1, 3, 1, 2, 3}.
// Data layout (80 bytes): 4 positions (x, y, 0) from byte 0, 4 texture coordinates from byte 48.
class VBO
{
public:
    static constexpr int quadBytes = 80;
    static constexpr int quadTexCoordOffset = 48;

    int vertexCount = 0;
    int byteSize = 0;
    CVertexBuffer* vertexBuffer = nullptr;
    float* data = nullptr;  // owned (C allocator); the vertex buffer points into it

    VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    // Releases the buffer through the renderer; after the renderer is gone only logs a warning.
    ~VBO();

    // Rebuilds the quad: the old buffer is released and the old data freed first.
    void setQuad(float x, float y, float w, float h, float u, float v, float du, float dv);
    void setQuad(int w, int h);  // (0, 0, w, h) with the whole texture

    // Fill functions: write corner layouts into caller arrays.
    static void fillQuadPositions(float* out, float x, float y, float w, float h);        // 12 floats
    static void fillQuadTexCoords(float* out, float u, float v, float du, float dv);      // 8 floats
    static void fillTrianglePositions(float* out, float x, float y, float w, float h);    // 18 floats
    static void fillTriangleTexCoords(float* out, float u, float v, float du, float dv);  // 12 floats
};
