/*
 * Carries out one queued 2D record through the global renderer and renderView. A state record sets
 * up projection, viewport, culling, model matrix and blending for the records after it. A quad or
 * text record multiplies its local transform onto the current model matrix, draws, and puts the
 * model back, so neighbouring records do not add up their transforms. State therefore has to be
 * rendered before the draws that rely on it.
 */
#include "Sprite.h"

#include <type_traits>

#include "CFont.h"
#include "CRenderTarget.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "Matrix4.h"
#include "RenderView.h"

namespace {

// The projection kept in a render target for its pixel space (null when the target has none).
template <typename Target> auto targetProjection(Target* target, int) -> decltype(&target->projection)
{
    return &target->projection;
}
// The argument 0 matches the int overload better, but that one drops out when Target has no
// projection member, and this one is chosen. The null it returns makes setProjectionMatrix restore
// the default projection.
template <typename Target> Matrix4* targetProjection(Target*, long)
{
    return nullptr;
}

}  // namespace

Sprite::Sprite(CSpriteBatch* ownerBatch) : batch(ownerBatch), colour(new Color(0.0f, 0.0f, 0.0f, 0.0f)) {}

Sprite::~Sprite()
{
    delete colour;
}

// The font buffer holds six vertices per code, in code order: code 65 starts at vertex 390. The
// matrices go up for each glyph because drawCodes moves the model between glyphs.
void Sprite::drawGlyph(int code)
{
    renderer->uploadMatrices(renderView.modelMatrix, renderView.viewMatrix);
    renderer->drawTriangles(code * 6, 6);
}

// Places each glyph from the text's origin, kept in the font's scratchMatrix, by a pen position
// that is absolute within the text. The model is left at the last character's position; render()
// restores it.
template <typename Text> void Sprite::drawCodes(const Text& codes)
{
    CFont* f = font;
    Matrix4& model = renderView.modelMatrix;
    f->scratchMatrix->copyFrom(model);
    float penX = 0.0f, penY = 0.0f;
    for (size_t i = 0; i < codes.size(); ++i) {
        // 8-bit characters are unsigned bytes, wide ones 32-bit codes.
        const unsigned int c = static_cast<unsigned int>(
            static_cast<typename std::make_unsigned<typename Text::value_type>::type>(codes[i]));
        if (i > 0)
            model.copyFrom(*f->scratchMatrix);
        model.translate(penX, penY, 0.0f);
        model.markChanged();
        // A line feed only moves the pen. With a line height of 20, the B of "A\nB" is drawn at
        // (0, 20).
        if (c == 10) {
            penY += static_cast<float>(f->lineHeight);
            penX = 0.0f;
            continue;
        }
        const int advance = f->advance(c);
        if (advance <= 0)
            continue;  // above the highest code, or no glyph
        drawGlyph(static_cast<int>(c));
        penX += static_cast<float>(advance);
    }
}

// A string passed in wins over the record's own text and is read as bytes whatever utf32Flag says;
// an empty one draws nothing and does not fall back.
void Sprite::drawText(const std::string* s)
{
    if (!font || !renderer)
        return;
    renderer->bindTexture(font->texture);
    renderer->bindVertexBuffer(font->glyphBuffer);
    renderer->bindIndexBuffer(nullptr);
    if (s) {
        if (!s->empty())
            drawCodes(*s);
    } else if (utf32Flag) {
        if (!wideText.empty())
            drawCodes(wideText);
    } else if (!text.empty()) {
        drawCodes(text);
    }
}

void Sprite::drawQuad()
{
    if (!texture || !texture->loaded || !renderer)
        return;
    renderer->bindTexture(texture);
    if (!texture->quadBuffer)
        return;
    // A region quad replaces only the vertices; the texture and the shared indices stay the same.
    renderer->bindVertexBuffer(ownQuadBuffer ? ownQuadBuffer : texture->quadBuffer);
    renderer->bindIndexBuffer(CSpriteBatch::quadIndexBuffer);
    renderer->drawElements(6);
}

// The call made last acts on a vertex first: mirroring, pivot, scale, rotation, then position. A
// new record has scale 0, which collapses it to a point, so both scales must be set before
// drawing.
void Sprite::localTransform(Matrix4& m) const
{
    m.setIdentity();
    m.translate(x, y, 0.0f);
    if (rotation != 0.0f)
        m.rotate(rotation, 0.0f, 0.0f, 1.0f);
    // z keeps scale 1 so that the normal matrix of the result stays invertible.
    if (scaleX != 1.0f || scaleY != 1.0f)
        m.scale(scaleX, scaleY, 1.0f);
    // Brings the pivot to the origin, so that it lands on (x, y) under any rotation or scale.
    if (pivotX != 0.0f || pivotY != 0.0f)
        m.translate(-pivotX, -pivotY, 0.0f);
    if (kind != kindQuad)
        return;
    float w = 0.0f, h = 0.0f;
    if (ownQuadBuffer) {
        w = regionWidth;
        h = regionHeight;
    } else if (texture) {
        w = static_cast<float>(texture->width);
        h = static_cast<float>(texture->height);
    }
    switch (flipMode) {
    case 2:
        // Mirrors within the quad's own width: with w = 64, a vertex at 10 goes to -54 and then to
        // 54.
        m.scale(-1.0f, 1.0f, 1.0f);
        m.translate(-w, 0.0f, 0.0f);
        break;
    case 4:
        m.scale(1.0f, -1.0f, 1.0f);
        m.translate(0.0f, -h, 0.0f);
        break;
    case 6:
        m.scale(-1.0f, -1.0f, 1.0f);
        m.translate(-w, -h, 0.0f);
        break;
    default: break;
    }
}

void Sprite::applyDefaultProjection()
{
    renderView.setProjectionMatrix(nullptr, false);
    if (splitView)
        renderer->setViewport(subViewportX, subViewportY, subViewportWidth, subViewportHeight);
    else
        renderer->restoreViewport();
}

// Blending is set every time, the rest only when begin2D returns true. A render target record
// takes precedence over the batch's pendingProjection, which in turn overrides keepProjectionFlag.
void Sprite::renderState()
{
    if (renderer->begin2D()) {
        if (!batch) {
            applyDefaultProjection();
        } else if (renderTargetFlag) {
            CRenderTarget* target = renderer->currentRenderTarget;
            if (target) {
                renderView.setProjectionMatrix(targetProjection(target, 0), false);
                renderer->setViewport(0, 0, target->width, target->height);
            } else {
                renderView.setProjectionMatrix(renderView.projection2D, false);
                renderer->setViewport(0, 0, surfaceWidth, surfaceHeight);
            }
        } else if (batch->pendingProjection) {
            // Changes the projection alone; the viewport stays as it was.
            renderView.setProjectionMatrix(batch->pendingProjection, false);
        } else if (!batch->keepProjectionFlag) {
            applyDefaultProjection();
        }
        renderer->setCullMode(2);
        renderView.setModelMatrix(modelMatrix, false);
    }
    renderer->setBlendMode(blendMode);
}

void Sprite::render()
{
    if (!renderer)
        return;
    if (kind == kindState) {
        renderState();
        return;
    }
    if (kind != kindQuad && kind != kindText)
        return;
    Matrix4& model = renderView.modelMatrix;
    // A copy, since the product is written into the model itself and the old value is needed again
    // at the end.
    const Matrix4 saved = model;
    Matrix4 local;
    localTransform(local);
    Matrix4::multiply(model, saved, local);
    model.markChanged();
    if (kind == kindText) {
        drawText(nullptr);
    } else {
        renderer->uploadMatrices(model, renderView.viewMatrix);
        drawQuad();
    }
    // An unforced setModelMatrix with the same source copies nothing, so without this the next
    // state record could keep this record's transform.
    model.copyFrom(saved);
}
