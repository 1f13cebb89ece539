#pragma once

#include <memory>
#include <string>

#include "Color.h"

class CFont;
class CSpriteBatch;
class CTexture;
class CVertexBuffer;
class Matrix4;
class VBO;

// One queued 2D draw: a state change, a textured quad or a text. Records are reused from frame
// to frame and keep stale fields that their kind does not read.
class Sprite
{
public:
    enum Kind
    {
        kindNone = 0,
        kindState = 1,
        kindQuad = 2,
        kindText = 3
    };

    CSpriteBatch* batch = nullptr;  // null for records made outside a batch
    int blendMode = 2;
    unsigned char renderTargetFlag = 0;
    Matrix4* modelMatrix = nullptr;  // state entries; null selects the default model matrix
    int kind = kindNone;
    CTexture* texture = nullptr;
    int flipMode = 0;  // 0 none, 2 mirrored horizontally, 4 vertically, 6 both
    float regionWidth = 0.0f, regionHeight = 0.0f;
    float rotation = 0.0f;  // degrees about z
    float scaleX = 0.0f, scaleY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float pivotX = 0.0f, pivotY = 0.0f;
    CVertexBuffer* ownQuadBuffer = nullptr;  // a region quad; null draws the texture's quad
    // Keeps the region quad's buffer and data alive while the entry is queued: the quad's rectangle
    // may be rebuilt for a later entry of the same queue.
    std::shared_ptr<VBO> ownQuad;
    Color* colour = nullptr;  // owned
    CFont* font = nullptr;
    std::string text;
    std::u32string wideText;
    unsigned char utf32Flag = 0;

    explicit Sprite(CSpriteBatch* batch = nullptr);
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();

    virtual void drawGlyph(int code);                // six vertices of the bound font buffer
    virtual void drawText(const std::string* text);  // null: the entry's own text
    virtual void drawQuad();
    virtual void render();

    // The quad's local transform relative to the current model: translate, rotate, scale, move by
    // the pivot, then the mirroring of the flip mode.
    void localTransform(Matrix4& out) const;

private:
    void renderState();
    void applyDefaultProjection();
    template <typename Text> void drawCodes(const Text& codes);
};
