#pragma once

#include "Assert.h"

#include <cstdint>
#include <string>

class CFont;
class CIndexBuffer;
class CQuadRect;
class CTexture;
class CVertexBuffer;
class Color;
class Matrix4;
class Sprite;
class Vector2D;

// The 2D queue: up to 5000 reusable entries (state changes, textured quads, texts) drawn in
// queue order and emptied by drawAll/flush. Queuing never allocates. A quad or text queued into a
// full queue flushes it first; a state entry queued into a full queue is dropped.
//
// Runs of consecutive quads of one texture and one colour are drawn with one draw call: their
// corners are transformed on the CPU into one vertex buffer.
class CSpriteBatch
{
public:
    static constexpr int defaultCapacity = 5000;

    int currentLayer = 0;
    int* fillCounts = nullptr;   // per layer
    Sprite*** layers = nullptr;  // per layer an array of capacity entries
    int capacity = 0;
    int layerCount = 0;
    // The projection of the last addModelMatrix/addState since the last flush; every state entry
    // applies it when drawn.
    Matrix4* pendingProjection = nullptr;
    unsigned char renderTargetFlag = 0;
    unsigned char keepProjectionFlag = 0;

    // Shared by every quad: the indices {0, 1, 3, 1, 2, 3}; made by the first init.
    static CIndexBuffer* quadIndexBuffer;
    static const uint16_t quadIndices[6];

    CSpriteBatch() = default;
    CSpriteBatch(const CSpriteBatch&) = delete;
    CSpriteBatch& operator=(const CSpriteBatch&) = delete;
    ~CSpriteBatch();

    void init();
    void setLayer(int layer);  // selects the layer and empties it
    void drawAll();            // draws the queue in order and empties it
    void flush();              // drawAll, then forgets the pending projection and keep flag
    void setRenderTargetMode(bool on);

    int queuedCount() const { return fillCounts ? fillCounts[currentLayer] : 0; }
    Sprite* entry(int index) const
    {
        QV_ASSERT(index >= 0 && index < queuedCount(), "entry reads only the queued entries");
        return layers[currentLayer][index];
    }

    // State entries.
    void addStateReset();
    void addBlendMode(int blendMode);
    void addBlendModeKeepProjection(bool keepProjection, int blendMode);
    // The projection (null: none) becomes the pending one, also when the entry is dropped.
    void addModelMatrix(Matrix4* model, Matrix4* projection);
    void addState(int blendMode, Matrix4* model, Matrix4* projection);

    // Quads. Rotations are radians. Textures that never got a GL texture are ignored; textures
    // that were unloaded are loaded again, and ignored when that fails.
    void addImage(CTexture* texture, const Vector2D& position, const Color& colour);
    void addImageRect(CTexture* texture, const CQuadRect& rect, const Color& colour);
    void addImage(CTexture* texture, const CQuadRect& rect, const Color& colour)
    {
        addImageRect(texture, rect, colour);
    }
    void addImageRegion(CTexture* texture, const Vector2D& position, CQuadRect* region, const Color& colour,
                        float rotation, const Vector2D& pivot, float scale, int flipMode);
    void addImageRegion(CTexture* texture, const Vector2D& position, CQuadRect* region, const Color& colour,
                        float rotation, const Vector2D& pivot, float scaleX, float scaleY, int flipMode);
    void addImageTransformed(CTexture* texture, CQuadRect* quad, CQuadRect* region, const Color& colour, float rotation,
                             const Vector2D& pivot, int flipMode);

    // Texts.
    void addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour);
    void addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour, float scale);
    void addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour, float rotation,
                 const Vector2D& pivot, int flipMode, float scale);
    void addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour);
    void addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour, float scale);
    void addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour, float rotation,
                 const Vector2D& pivot, int flipMode, float scale);

    // Whether a texture may be queued (loading an unloaded one by its name).
    static bool prepareTexture(CTexture* texture);

private:
    Sprite* nextStateEntry();
    Sprite* nextDrawEntry();
    Sprite* queueQuad(CTexture* texture, float x, float y, const Color& colour);
    Sprite* queueText(CFont* font, const Vector2D& position, const Color& colour, float rotation, const Vector2D& pivot,
                      int flipMode, float scale);

    template <typename Text>
    void queueTextOf(CFont* font, const Text& text, const Vector2D& position, const Color& colour, float rotation,
                     const Vector2D& pivot, int flipMode, float scale);

    bool batchable(const Sprite* sprite) const;
    void drawQuadRun(Sprite** entries, int count);

    float* runVertices = nullptr;    // capacity x 4 vertices of (x, y, z, u, v)
    uint16_t* runIndices = nullptr;  // capacity x 6 indices
    CVertexBuffer* runBuffer = nullptr;
    CIndexBuffer* runIndexBuffer = nullptr;
};

extern CSpriteBatch* spriteBatch;  // the framework's batch, made when the renderer is ready; null before
