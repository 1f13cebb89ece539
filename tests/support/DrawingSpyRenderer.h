/*
 * Keeps the overridden state and draw calls in one ordered log, so that a test can check both what
 * was called and in which sequence. Draw entries carry the texture that was bound last, which ties
 * each draw to its image without searching back. Buffers are plain records owned by two lists, and
 * stay alive until they are deleted through the renderer or the spy itself goes.
 */
#pragma once

// A headless renderer for the 2D drawing tests: besides the frame calls it records the calls that
// the sprite batch, fonts and textures make, gives uploaded textures a GL name and a quad, and
// hands out buffer records. It installs itself as the global renderer while it lives.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CIndexBuffer.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "GameActivity.h"
#include "Matrix4.h"
#include "RecordingRenderer.h"
#include "VBO.h"

class DrawingSpyRenderer : public RecordingRenderer
{
public:
    struct Call
    {
        enum Kind
        {
            bindTexture,
            blendMode,
            cullMode,
            viewport,
            restoreViewport,
            matrices,
            triangles,
            elements
        } kind;
        // The meaning depends on the kind: a mode sits in a; a viewport has x in a and y in b, its
        // size being dropped; triangles have first and count; elements have their count in a.
        // Unused fields are 0.
        int a, b;           // mode, first / count, x / y
        CTexture* texture;  // bound texture for draws
    };

    explicit DrawingSpyRenderer(GameActivity* owner = nullptr) : RecordingRenderer(owner, 1920, 1080)
    {
        // Each spy puts back the renderer it found, so nested spies must be destroyed in the
        // reverse order of their creation.
        previous = renderer;
        renderer = this;
    }
    ~DrawingSpyRenderer() override
    {
        for (CVertexBuffer* b : vertexBuffers)
            delete b;
        for (CIndexBuffer* b : indexBuffers)
            delete b;
        renderer = previous;
    }

    std::vector<Call> events;
    // Copies, so later changes to a matrix don't show here. The n-th matrices event belongs to the
    // n-th entry.
    std::vector<Matrix4> models;  // the model matrix of every uploadMatrices
    std::vector<float> updated;   // the data of the last updateVertexBuffer
    std::vector<CVertexBuffer*> vertexBuffers;
    std::vector<CIndexBuffer*> indexBuffers;
    int deletedVertexBuffers = 0;
    CVertexBuffer* boundVertex = nullptr;
    CTexture* boundTexture = nullptr;
    int nextGlId = 1;

    int count(Call::Kind kind) const
    {
        int n = 0;
        for (const Call& c : events)
            n += c.kind == kind;
        return n;
    }
    // Empties the events and the models together, which keeps their numbering in step. Buffers,
    // bindings, the deletion count and the last update stay as they are.
    void clear()
    {
        events.clear();
        models.clear();
    }

    void setBlendMode(int mode) override { events.push_back({Call::blendMode, mode, 0, nullptr}); }
    void setCullMode(int mode) override { events.push_back({Call::cullMode, mode, 0, nullptr}); }
    void uploadTexture(CTexture* texture, const void*) override
    {
        texture->glId = nextGlId++;
        // Twelve position floats, then eight texture coordinates, make 20 floats or the 80 bytes
        // given to the buffer. The buffer refers to this record rather than copying it, and it
        // joins vertexBuffers, so an upload also shows up there.
        texture->quadRecord = static_cast<float*>(std::calloc(20, sizeof(float)));
        VBO::fillQuadPositions(texture->quadRecord, 0.0f, 0.0f, float(texture->width), float(texture->height));
        VBO::fillQuadTexCoords(texture->quadRecord + 12, 0.0f, 0.0f, 1.0f, 1.0f);
        texture->quadBuffer = createVertexBuffer(80, texture->quadRecord, 0u);
    }
    void bindTexture(CTexture* texture) override
    {
        boundTexture = texture;
        events.push_back({Call::bindTexture, 0, 0, texture});
    }
    void setViewport(int x, int y, int, int) override { events.push_back({Call::viewport, x, y, nullptr}); }
    void restoreViewport() override { events.push_back({Call::restoreViewport, 0, 0, nullptr}); }
    void uploadMatrices(Matrix4& model, Matrix4&) override
    {
        models.push_back(model);
        events.push_back({Call::matrices, 0, 0, nullptr});
    }
    void drawTriangles(int first, int count) override
    {
        events.push_back({Call::triangles, first, count, boundTexture});
    }
    void bindVertexBuffer(CVertexBuffer* buffer) override { boundVertex = buffer; }
    CVertexBuffer* getBoundVertexBuffer() override { return boundVertex; }
    void drawElements(int count) override { events.push_back({Call::elements, count, 0, boundTexture}); }
    CIndexBuffer* createIndexBuffer(int size, const uint16_t* indices) override
    {
        auto* b = new CIndexBuffer();
        b->size = size;
        // Only the pointer is kept: the caller's indices must outlive any look at them through
        // this record.
        b->indices16 = indices;
        indexBuffers.push_back(b);
        return b;
    }
    // Static and dynamic buffers get the same kind of record, and the variable arguments are never
    // read.
    CVertexBuffer* createVertexBuffer(int size, const void* data, ...) override { return makeVertexBuffer(size, data); }
    CVertexBuffer* createDynamicVertexBuffer(int size, const void* data, ...) override
    {
        return makeVertexBuffer(size, data);
    }
    void updateVertexBuffer(int offset, int size, const void* data) override
    {
        const float* f = static_cast<const float*>(data);
        // The size is in bytes, so 80 gives 20 floats. Each update replaces the one before,
        // whatever its offset.
        updated.assign(f, f + size / 4);
        (void)offset;
    }
    void deleteVertexBuffer(CVertexBuffer* buffer) override
    {
        release(vertexBuffers, buffer);
        // Counts the calls, even for a buffer that isn't in the list. Deleted index buffers are
        // not counted.
        ++deletedVertexBuffers;
    }
    void deleteIndexBuffer(CIndexBuffer* buffer) override { release(indexBuffers, buffer); }

private:
    CStateRenderer* previous = nullptr;
    CVertexBuffer* makeVertexBuffer(int size, const void* data)
    {
        auto* b = new CVertexBuffer();
        b->size = size;
        b->data = data;
        vertexBuffers.push_back(b);
        return b;
    }
    // Deletes a buffer only if the list holds it, and takes it out at once so that the destructor
    // won't delete it again. Null or a foreign pointer is ignored.
    template <typename T> static void release(std::vector<T*>& list, T* b)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == b) {
                delete b;
                list.erase(list.begin() + long(i));
                return;
            }
    }
};
