/*
 * Lays out a quad's corner positions and texture coordinates in one heap block and has the
 * renderer make a vertex buffer from it. Replacing or destroying the quad releases that buffer
 * through the shared renderer pointer, which may be null. The triangle fills expand the quad
 * fills' four corners into six vertices, for drawing without indices.
 */
#include "VBO.h"

#include <cstdlib>

#include "CStateRenderer.h"
#include "Log.h"

VBO::~VBO()
{
    std::free(data);
    data = nullptr;
    if (vertexBuffer) {
        if (renderer) {
            renderer->deleteVertexBuffer(vertexBuffer);
        } else {
            log(engineTag, "~VBO Warning: Renderer already closed!");
        }
        vertexBuffer = nullptr;
    }
}

void VBO::setQuad(float x, float y, float w, float h, float u, float v, float du, float dv)
{
    if (vertexBuffer) {
        if (renderer)
            renderer->deleteVertexBuffer(vertexBuffer);
        // Cleared even without a renderer, so the early returns below leave no stale buffer
        // pointer.
        vertexBuffer = nullptr;
    }
    vertexCount = 4;
    byteSize = quadBytes;
    std::free(data);
    // 80 / 4 = 20 floats: 12 for positions, then 8 for texture coordinates.
    data = static_cast<float*>(std::calloc(quadBytes / sizeof(float), sizeof(float)));
    if (!data) {
        log(engineTag, "VBO: out of memory");
        vertexCount = 0;
        byteSize = 0;
        return;
    }
    fillQuadPositions(data, x, y, w, h);
    fillQuadTexCoords(data + quadTexCoordOffset / sizeof(float), u, v, du, dv);
    if (!renderer)
        return;
    // Tag and value pairs ended by 0. An ellipsis converts nothing to the tag type, hence the
    // unsigned literals and cast.
    vertexBuffer = renderer->createVertexBuffer(quadBytes, data, 0x80000001u, 4u,  // vertex count
                                                0x80000004u, 3u,                   // position components
                                                0x80000013u, 2u,                   // texture coordinate components
                                                0x80000012u, unsigned(quadTexCoordOffset), 0u);
}

void VBO::setQuad(int w, int h)
{
    setQuad(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, 0.0f, 1.0f, 1.0f);
}

void VBO::fillQuadPositions(float* out, float x, float y, float w, float h)
{
    const float p[12] = {x, y, 0.0f, x + w, y, 0.0f, x + w, y + h, 0.0f, x, y + h, 0.0f};
    for (int i = 0; i < 12; ++i)
        out[i] = p[i];
}

void VBO::fillQuadTexCoords(float* out, float u, float v, float du, float dv)
{
    // du and dv are extents, not end coordinates: u = 0.25 with du = 0.5 puts the right edge at
    // 0.75.
    const float t[8] = {u, v, u + du, v, u + du, v + dv, u, v + dv};
    for (int i = 0; i < 8; ++i)
        out[i] = t[i];
}

void VBO::fillTrianglePositions(float* out, float x, float y, float w, float h)
{
    float corners[12];
    fillQuadPositions(corners, x, y, w, h);
    // Both triangles share the diagonal 1-3. For i = 4 corner 2 is taken, so out[12..14] becomes
    // (x + w, y + h, 0).
    static const int order[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            out[i * 3 + k] = corners[order[i] * 3 + k];
}

void VBO::fillTriangleTexCoords(float* out, float u, float v, float du, float dv)
{
    float corners[8];
    fillQuadTexCoords(corners, u, v, du, dv);
    // Must match the order in fillTrianglePositions, or vertices get another corner's texture
    // coordinates.
    static const int order[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 2; ++k)
            out[i * 2 + k] = corners[order[i] * 2 + k];
}
