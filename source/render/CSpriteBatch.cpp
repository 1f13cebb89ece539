/*
 * Collects images, texts and state changes as entries of a pool made in advance and draws them in
 * the order they were queued. The add methods fill the next entry of the current layer; flush, or
 * a draw entry that finds the layer full, runs drawAll, which joins neighbouring quads of one
 * texture and colour into a single draw call and lets the other entries render themselves. init
 * must come first, as it makes the pool. Entries keep pointers to textures, fonts and model
 * matrices, so these must stay alive until the entries are drawn.
 */
#include "CSpriteBatch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CFont.h"
#include "CIndexBuffer.h"
#include "CQuadRect.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "Color.h"
#include "RenderView.h"
#include "Matrix4.h"
#include "Sprite.h"
#include "VBO.h"
#include "Vector2D.h"

CSpriteBatch* spriteBatch = nullptr;
CIndexBuffer* CSpriteBatch::quadIndexBuffer = nullptr;
// Two triangles, 0-1-3 and 1-2-3, that share the edge from corner 1 to corner 3. init repeats the
// pattern for each quad of a run.
const uint16_t CSpriteBatch::quadIndices[6] = {0, 1, 3, 1, 2, 3};

namespace {

// Callers give rotations in radians and entries keep degrees. Queuing multiplies by this, so
// 1.5708 becomes 90, and drawQuadRun divides by it again.
const float degreesPerRadian = 57.29577951308232f;
const int runFloatsPerVertex = 5;  // x, y, z, u, v
// 4 corners x 5 floats x 4 bytes = 80 bytes.
const int runBytesPerQuad = 4 * runFloatsPerVertex * 4;

// The quad of a rectangle, ready to be rebuilt. A quad that an entry of the queue still holds is
// not rebuilt in place (that would free what the entry draws): the rectangle gets a new one, and
// the old one goes when the entry has been drawn.
VBO& quadToRebuild(std::shared_ptr<VBO>& quad)
{
    if (!quad || quad.use_count() > 1)
        quad = std::make_shared<VBO>();
    return *quad;
}

}  // namespace

CSpriteBatch::~CSpriteBatch()
{
    if (quadIndexBuffer) {
        if (renderer)
            renderer->deleteIndexBuffer(quadIndexBuffer);
        // The buffer is static and thus shared by all batches; the null lets a later init create
        // it again.
        quadIndexBuffer = nullptr;
    }
    // The buffers go before the arrays below, because an index buffer record points at the
    // caller's indices and does not copy them.
    if (renderer) {
        if (runBuffer)
            renderer->deleteVertexBuffer(runBuffer);
        if (runIndexBuffer)
            renderer->deleteIndexBuffer(runIndexBuffer);
    }
    for (int l = 0; l < layerCount; ++l) {
        for (int i = 0; i < capacity; ++i)
            delete layers[l][i];
        delete[] layers[l];
    }
    delete[] layers;
    delete[] fillCounts;
    std::free(runVertices);
    delete[] runIndices;
}

// Makes the pool and the run buffers. It frees nothing from before, so it is meant to run once for
// a batch.
void CSpriteBatch::init()
{
    layerCount = 1;
    capacity = defaultCapacity;
    fillCounts = new int[layerCount]();
    layers = new Sprite**[layerCount];
    for (int l = 0; l < layerCount; ++l) {
        // All entries are made here; queuing later only raises a fill count and overwrites fields.
        layers[l] = new Sprite*[capacity];
        for (int i = 0; i < capacity; ++i)
            layers[l][i] = new Sprite(this);
    }
    renderTargetFlag = 0;
    keepProjectionFlag = 0;
    pendingProjection = nullptr;

    runVertices =
        static_cast<float*>(std::calloc(static_cast<size_t>(capacity) * 4 * runFloatsPerVertex, sizeof(float)));
    runIndices = new uint16_t[static_cast<size_t>(capacity) * 6];
    // Quad q uses the vertices 4q to 4q + 3, so quad 2 gets 8, 9, 11, 9, 10, 11. With 16-bit
    // indices the capacity must not exceed 16384 quads, whose last vertex is 65535.
    for (int q = 0; q < capacity; ++q)
        for (int k = 0; k < 6; ++k)
            runIndices[q * 6 + k] = static_cast<uint16_t>(q * 4 + quadIndices[k]);

    // Without a renderer the pool can still be filled; the run buffers are missing, and drawAll
    // then joins no quads.
    if (!renderer)
        return;
    renderer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!quadIndexBuffer)
        quadIndexBuffer = renderer->createIndexBuffer(sizeof(quadIndices), quadIndices);
    const unsigned stride = runFloatsPerVertex * 4;
    // Position and texture coordinates are interleaved: each vertex takes 20 bytes, with u and v
    // at byte 12, behind the three position floats. drawQuadRun writes the same layout.
    runBuffer = renderer->createDynamicVertexBuffer(
        capacity * runBytesPerQuad, runVertices, unsigned(vertexTagCount), unsigned(capacity * 4),
        unsigned(vertexTagPositionStride), stride, unsigned(vertexTagPositionOffset), 0u,
        unsigned(vertexTagPositionComponents), 3u, unsigned(vertexTagTexCoord0Stride), stride,
        unsigned(vertexTagTexCoord0Offset), 12u, unsigned(vertexTagTexCoord0Components), 2u, unsigned(vertexTagEnd));
    runIndexBuffer = renderer->createIndexBuffer(capacity * 6 * 2, runIndices);
}

// Makes a layer current and empties it: entries queued there and not yet drawn are dropped. Their
// quads are released too, so that the rectangles they came from can rebuild them in place. A
// number out of range changes nothing.
void CSpriteBatch::setLayer(int layer)
{
    if (layer < 0 || layer >= layerCount)
        return;
    currentLayer = layer;
    for (int i = 0; i < fillCounts[layer] && i < capacity; ++i)
        layers[layer][i]->ownQuad.reset();
    fillCounts[layer] = 0;
}

// State entries queued from now on carry the flag; those already in the queue keep the value they
// were given.
void CSpriteBatch::setRenderTargetMode(bool on)
{
    renderTargetFlag = on ? 1 : 0;
    if (renderer)
        renderer->drawingMode = -1;
}

// Drawing comes first, while the projection settings of this batch are still in place. Both are
// cleared afterwards, so they last for one flush.
void CSpriteBatch::flush()
{
    drawAll();
    if (pendingProjection || keepProjectionFlag) {
        if (renderer)
            renderer->drawingMode = -1;
    }
    pendingProjection = nullptr;
    keepProjectionFlag = 0;
}

// ---- drawing ------------------------------------------------------------------------------

bool CSpriteBatch::batchable(const Sprite* s) const
{
    // drawQuadRun computes the corners on the CPU, so an entry can join a run only if its quad's
    // data is in memory and holds a whole quad. Text and state entries never qualify.
    if (s->kind != Sprite::kindQuad || !s->texture || !s->texture->loaded || !s->texture->quadBuffer)
        return false;
    const CVertexBuffer* quad = s->ownQuadBuffer ? s->ownQuadBuffer : s->texture->quadBuffer;
    return quad->data && quad->size >= VBO::quadBytes;
}

// Transforms the corners of several quads into one vertex list and draws it with one call. Texture
// and colour are taken from the first entry, so all must share them, and count must not exceed the
// capacity that runVertices was made for.
void CSpriteBatch::drawQuadRun(Sprite** entries, int count)
{
    float* out = runVertices;
    for (int q = 0; q < count; ++q) {
        const Sprite* s = entries[q];
        // The entry's local transform as a 2D affine map [a c tx; b d ty], built in the order of
        // Sprite::localTransform.
        float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = s->x, ty = s->y;
        if (s->rotation != 0.0f) {
            const float r = s->rotation / degreesPerRadian;
            const float cs = std::cos(r), sn = std::sin(r);
            // The columns are the images of the x and y axes. At 90 degrees a = 0, b = 1, c = -1,
            // d = 0, so the point (10, 0) moves to (0, 10).
            a = cs;
            b = sn;
            c = -sn;
            d = cs;
        }
        if (s->scaleX != 1.0f || s->scaleY != 1.0f) {
            // Scaling the columns makes the scale act on a corner before the rotation does, so a
            // turned image is stretched along its own axes.
            a *= s->scaleX;
            b *= s->scaleX;
            c *= s->scaleY;
            d *= s->scaleY;
        }
        // Moving corners by minus the pivot first puts the pivot itself at x, y. With pivot (50,
        // 25) and position (200, 100), an unscaled and unturned corner (0, 0) lands at (150, 75).
        float ox = -s->pivotX, oy = -s->pivotY;
        const float* data =
            static_cast<const float*>((s->ownQuadBuffer ? s->ownQuadBuffer : s->texture->quadBuffer)->data);
        // The size is needed only for mirroring and must match the quad in use: the region's for
        // an own quad, else the texture's.
        float w = 0.0f, h = 0.0f;
        if (s->ownQuadBuffer) {
            w = s->regionWidth;
            h = s->regionHeight;
        } else {
            w = static_cast<float>(s->texture->width);
            h = static_cast<float>(s->texture->height);
        }
        float fx = 1.0f, fy = 1.0f;
        // 2 mirrors left to right, 4 top to bottom and 6 does both; other values leave the image
        // as it is.
        switch (s->flipMode) {
        case 2: fx = -1.0f; break;
        case 4: fy = -1.0f; break;
        case 6:
            fx = -1.0f;
            fy = -1.0f;
            break;
        default: break;
        }
        // Mirroring: scale(fx, fy) then translate(-w or 0, -h or 0) in local coordinates.
        const float mx = fx < 0.0f ? -w : 0.0f, my = fy < 0.0f ? -h : 0.0f;
        // The offset counts bytes, hence the division by 4 for an index into floats.
        const float* tex = data + VBO::quadTexCoordOffset / 4;
        for (int k = 0; k < 4; ++k) {
            // Mirroring swaps the sides within the same area: with w = 64 and fx = -1, x = 0
            // becomes (0 - 64) x -1 = 64, and 64 becomes 0.
            const float lx = (data[k * 3] + mx) * fx + ox;
            const float ly = (data[k * 3 + 1] + my) * fy + oy;
            out[0] = a * lx + c * ly + tx;
            out[1] = b * lx + d * ly + ty;
            out[2] = 0.0f;
            out[3] = tex[k * 2];
            out[4] = tex[k * 2 + 1];
            out += runFloatsPerVertex;
        }
    }
    const Sprite* first = entries[0];
    renderer->setColor(first->colour->r, first->colour->g, first->colour->b, first->colour->a);
    // The entries' own transforms are already in the vertices, so the view's model matrix is used
    // without a local part.
    renderer->uploadMatrices(renderView.modelMatrix, renderView.viewMatrix);
    renderer->bindTexture(first->texture);
    // updateVertexBuffer is not told which buffer to fill, so the run buffer has to be bound
    // before it. Only the used part is sent: 3 quads take 240 bytes and 18 indices.
    renderer->bindVertexBuffer(runBuffer);
    renderer->updateVertexBuffer(0, count * runBytesPerQuad, runVertices);
    renderer->bindIndexBuffer(runIndexBuffer);
    renderer->drawElements(count * 6);
}

// Draws layer 0 from first to last and empties it. Only neighbours are joined, which keeps the
// painting order: with textures A A B A the first two form a run, and B and the last A are drawn
// alone.
void CSpriteBatch::drawAll()
{
    currentLayer = 0;
    if (!fillCounts)
        return;
    Sprite** pool = layers[0];
    const int count = fillCounts[0] < capacity ? fillCounts[0] : capacity;
    const bool canBatch = renderer && runBuffer && runIndexBuffer;
    for (int i = 0; i < count;) {
        Sprite* s = pool[i];
        if (canBatch && batchable(s)) {
            int end = i + 1;
            // A run has one texture and one colour. The colours are compared byte by byte; values
            // that are equal but stored differently merely end the run early.
            while (end < count && batchable(pool[end]) && pool[end]->texture == s->texture &&
                   std::memcmp(pool[end]->colour, s->colour, sizeof(Color)) == 0)
                ++end;
            // A single quad goes the ordinary way through render below.
            if (end - i > 1) {
                drawQuadRun(pool + i, end - i);
                i = end;
                continue;
            }
        }
        // Queuing a state change sets no colour, so the one in such an entry is left over from an
        // earlier use.
        if (s->kind != Sprite::kindState && renderer)
            renderer->setColor(s->colour->r, s->colour->g, s->colour->b, s->colour->a);
        s->render();
        ++i;
    }
    // The quads are released only after everything is drawn, since entries may share one. After
    // that a rectangle is the sole holder again and can rebuild its quad in place.
    for (int i = 0; i < count; ++i)
        pool[i]->ownQuad.reset();
    fillCounts[0] = 0;
}

// ---- queuing ------------------------------------------------------------------------------

Sprite* CSpriteBatch::nextStateEntry()
{
    if (!fillCounts)
        return nullptr;
    int& fill = fillCounts[currentLayer];
    // A full layer gives null and the callers return without queuing, whereas nextDrawEntry makes
    // room with a flush.
    if (fill >= capacity)
        return nullptr;
    return layers[currentLayer][fill++];
}

Sprite* CSpriteBatch::nextDrawEntry()
{
    if (!fillCounts)
        return nullptr;
    if (fillCounts[currentLayer] >= capacity)
        flush();
    // The count is looked up only after the flush, which goes back to layer 0 and sets its count
    // to 0.
    int& fill = fillCounts[currentLayer];
    return layers[currentLayer][fill++];
}

bool CSpriteBatch::prepareTexture(CTexture* texture)
{
    if (!texture)
        return false;
    if (!texture->loaded) {
        // A texture without a name never had a GL texture of its own to come back to. One whose
        // last load found no picture is not looked for again each time it is queued; a reload
        // of textures (ensureLoaded) tries it again.
        if (!texture->canReload() || texture->loadFailed)
            return false;
        if (!texture->ensureLoaded())
            return false;
    }
    // Being loaded is not enough: without a GL texture there is nothing to bind.
    return texture->glId != CTexture::noGlTexture;
}

void CSpriteBatch::addStateReset()
{
    addBlendMode(2);  // the default model and blending; the pending projection stays
}

void CSpriteBatch::addBlendMode(int blendMode)
{
    Sprite* s = nextStateEntry();
    if (!s)
        return;
    s->kind = Sprite::kindState;
    s->modelMatrix = nullptr;
    s->blendMode = blendMode;
    s->renderTargetFlag = renderTargetFlag;
}

void CSpriteBatch::addBlendModeKeepProjection(bool keepProjection, int blendMode)
{
    Sprite* s = nextStateEntry();
    if (!s)
        return;
    s->kind = Sprite::kindState;
    s->modelMatrix = nullptr;
    s->blendMode = blendMode;
    s->renderTargetFlag = renderTargetFlag;
    // The flag belongs to the batch and not to the entry, so it holds for all that the next flush
    // draws.
    keepProjectionFlag = keepProjection ? 1 : 0;
}

void CSpriteBatch::addModelMatrix(Matrix4* model, Matrix4* projection)
{
    addState(2, model, projection);
}

// The model matrix takes effect at this place in the queue, while the projection is kept once for
// the batch: the last one given before the flush counts, and null withdraws an earlier one. It is
// stored even if no entry is left.
void CSpriteBatch::addState(int blendMode, Matrix4* model, Matrix4* projection)
{
    pendingProjection = projection;
    Sprite* s = nextStateEntry();
    if (!s)
        return;
    s->kind = Sprite::kindState;
    s->modelMatrix = model;
    s->blendMode = blendMode;
    s->renderTargetFlag = renderTargetFlag;
}

Sprite* CSpriteBatch::queueQuad(CTexture* texture, float x, float y, const Color& colour)
{
    // Checked before an entry is taken, so a texture that cannot be drawn leaves no half-filled
    // entry in the queue.
    if (!prepareTexture(texture))
        return nullptr;
    Sprite* s = nextDrawEntry();
    if (!s)
        return nullptr;
    s->kind = Sprite::kindQuad;
    s->texture = texture;
    s->x = x;
    // Entries are reused, so what an earlier image or text left behind must be overwritten. A null
    // ownQuadBuffer selects the texture's own quad.
    s->y = y;
    s->scaleX = 1.0f;
    s->scaleY = 1.0f;
    s->rotation = 0.0f;
    s->pivotX = 0.0f;
    s->pivotY = 0.0f;
    s->flipMode = 0;
    s->ownQuadBuffer = nullptr;
    s->ownQuad.reset();
    *s->colour = colour;
    return s;
}

void CSpriteBatch::addImage(CTexture* texture, const Vector2D& position, const Color& colour)
{
    queueQuad(texture, position.x, position.y, colour);
}

void CSpriteBatch::addImageRect(CTexture* texture, const CQuadRect& rect, const Color& colour)
{
    Sprite* s = queueQuad(texture, rect.x, rect.y, colour);
    if (!s)
        return;
    // Stretches the texture's quad to the rectangle: a texture 64 wide in a rectangle 96 wide gets
    // scale 1.5.
    s->scaleX = rect.width / static_cast<float>(texture->width);
    s->scaleY = rect.height / static_cast<float>(texture->height);
}

void CSpriteBatch::addImageRegion(CTexture* texture, const Vector2D& position, CQuadRect* region, const Color& colour,
                                  float rotation, const Vector2D& pivot, float scale, int flipMode)
{
    addImageRegion(texture, position, region, colour, rotation, pivot, scale, scale, flipMode);
}

void CSpriteBatch::addImageRegion(CTexture* texture, const Vector2D& position, CQuadRect* region, const Color& colour,
                                  float rotation, const Vector2D& pivot, float scaleX, float scaleY, int flipMode)
{
    Sprite* s = queueQuad(texture, position.x, position.y, colour);
    if (!s)
        return;
    s->rotation = rotation * degreesPerRadian;
    s->pivotX = pivot.x;
    s->pivotY = pivot.y;
    s->scaleX = scaleX;
    s->scaleY = scaleY;
    s->flipMode = flipMode;
    if (!region)
        return;
    // The quad is kept in the region, so drawing the same unchanged region every frame builds it
    // only once.
    if (!region->vbo || region->changed()) {
        // Regions are given in pixels of the source picture. With a source 256 wide, a region at x
        // = 64 with width 32 gives u = 0.25 and a span of 0.125.
        const float sw = static_cast<float>(texture->sourceWidth), sh = static_cast<float>(texture->sourceHeight);
        // The quad has the region's size, matching the size its mirroring uses.
        quadToRebuild(region->vbo)
            .setQuad(0.0f, 0.0f, region->width, region->height, region->x / sw, region->y / sh, region->width / sw,
                     region->height / sh);
        region->remember();
    }
    // The entry becomes a co-owner, so the quad survives until it is drawn even if the region is
    // changed or destroyed before the flush.
    s->ownQuad = region->vbo;
    s->ownQuadBuffer = region->vbo->vertexBuffer;
    s->regionWidth = region->width;
    s->regionHeight = region->height;
}

// The quad rectangle gives the place and the size on screen, the region the part of the picture to
// show. The size is built into the vertices, so the scale stays at the 1 set by queueQuad.
void CSpriteBatch::addImageTransformed(CTexture* texture, CQuadRect* quad, CQuadRect* region, const Color& colour,
                                       float rotation, const Vector2D& pivot, int flipMode)
{
    if (!quad)
        return;
    Sprite* s = queueQuad(texture, quad->x, quad->y, colour);
    if (!s)
        return;
    s->rotation = rotation * degreesPerRadian;
    s->pivotX = pivot.x;
    s->pivotY = pivot.y;
    s->flipMode = flipMode;
    if (region) {
        s->regionWidth = region->width;
        s->regionHeight = region->height;
    } else {
        s->regionWidth = static_cast<float>(texture->width);
        s->regionHeight = static_cast<float>(texture->height);
    }
    // Moving the rectangle needs no rebuild, because its position travels in the entry's x and y.
    if (!quad->vbo || quad->sizeChanged() || (region && region->changed())) {
        const float sw = static_cast<float>(texture->sourceWidth), sh = static_cast<float>(texture->sourceHeight);
        const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
        // Without a region the quad shows the whole picture, from 0 to 1 in both directions.
        float u = 0.0f, v = 0.0f, du = 1.0f, dv = 1.0f;
        if (region) {
            u = region->x / sw;
            v = region->y / sh;
            du = region->width / sw;
            dv = region->height / sh;
            region->remember();
        }
        quadToRebuild(quad->vbo).setQuad(0.0f, 0.0f, quad->width * sw / tw, quad->height * sh / th, u, v, du, dv);
        quad->remember();
    }
    s->ownQuad = quad->vbo;
    s->ownQuadBuffer = quad->vbo->vertexBuffer;
}

// Fills everything but the characters. The caller must set them on the returned entry, which still
// holds the text of its last use.
Sprite* CSpriteBatch::queueText(CFont* font, const Vector2D& position, const Color& colour, float rotation,
                                const Vector2D& pivot, int flipMode, float scale)
{
    if (!font || !prepareTexture(font->texture))
        return nullptr;
    Sprite* s = nextDrawEntry();
    if (!s)
        return nullptr;
    s->kind = Sprite::kindText;
    s->font = font;
    s->texture = font->texture;
    s->x = position.x;
    s->y = position.y;
    s->rotation = rotation * degreesPerRadian;
    s->pivotX = pivot.x;
    s->pivotY = pivot.y;
    s->flipMode = flipMode;
    s->scaleX = scale;
    s->scaleY = scale;
    *s->colour = colour;
    return s;
}

namespace {

// An entry has a field for each kind of text and only one is written; utf32Flag tells which of
// them is current.
void setEntryText(Sprite* s, const std::string& text)
{
    s->text = text;
    s->utf32Flag = 0;
}

void setEntryText(Sprite* s, const std::u32string& text)
{
    s->wideText = text;
    s->utf32Flag = 1;
}

}  // namespace

// The type of the text picks the matching setEntryText, so one body serves 8-bit and UTF-32
// strings. Nothing is set when queueText gave no entry.
template <typename Text>
void CSpriteBatch::queueTextOf(CFont* font, const Text& text, const Vector2D& position, const Color& colour,
                               float rotation, const Vector2D& pivot, int flipMode, float scale)
{
    if (Sprite* s = queueText(font, position, colour, rotation, pivot, flipMode, scale))
        setEntryText(s, text);
}

// All forms of addText end in queueTextOf; the short ones pass no rotation, a pivot at 0, 0 and no
// mirroring.
void CSpriteBatch::addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour)
{
    queueTextOf(font, text, position, colour, 0.0f, Vector2D(0.0f, 0.0f), 0, 1.0f);
}

void CSpriteBatch::addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour,
                           float scale)
{
    queueTextOf(font, text, position, colour, 0.0f, Vector2D(0.0f, 0.0f), 0, scale);
}

void CSpriteBatch::addText(CFont* font, const std::string& text, const Vector2D& position, const Color& colour,
                           float rotation, const Vector2D& pivot, int flipMode, float scale)
{
    queueTextOf(font, text, position, colour, rotation, pivot, flipMode, scale);
}

// Codes above 255 need the UTF-32 forms, since an 8-bit text gives one code per byte.
void CSpriteBatch::addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour)
{
    queueTextOf(font, text, position, colour, 0.0f, Vector2D(0.0f, 0.0f), 0, 1.0f);
}

void CSpriteBatch::addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour,
                           float scale)
{
    queueTextOf(font, text, position, colour, 0.0f, Vector2D(0.0f, 0.0f), 0, scale);
}

// The rotation is in radians, as for images: 0.5 is stored as about 28.65 degrees.
void CSpriteBatch::addText(CFont* font, const std::u32string& text, const Vector2D& position, const Color& colour,
                           float rotation, const Vector2D& pivot, int flipMode, float scale)
{
    queueTextOf(font, text, position, colour, rotation, pivot, flipMode, scale);
}
