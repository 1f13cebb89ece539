/*
 * Runs a real sprite batch against a spy renderer that records calls instead of drawing, then
 * compares the recorded calls, matrices and vertex data with values worked out by hand. The tests
 * share a fixture of activity, spy, batch and one uploaded texture. Images, text and state changes
 * go into the batch's queue. They reach the spy when the queue is flushed, either explicitly or
 * because one more quad arrives at a full queue. Tests that look at a single flush clear the spy
 * just before it, so earlier calls don't enter the counts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CFont.h"
#include "CQuadRect.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Color.h"
#include "DrawingSpyRenderer.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "Matrix4.h"
#include "Sprite.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "Vector2D.h"
#include "Vector3D.h"

namespace {

const Color white(1.0f, 1.0f, 1.0f, 1.0f);

struct Point
{
    float x, y;
};

// Transforms a copy of the point, since the matrix changes its vector in place. The tests use it
// to turn a recorded model matrix into the place where a corner or a glyph's origin lands.
Point apply(const Matrix4& m, float x, float y)
{
    Vector3D v(x, y, 0.0f);
    m.transform(v);
    return {v.x, v.y};
}

// The member order matters: the spy is built with the activity's address, so the activity is
// declared first and destroyed last.
class SpriteBatchTest : public ::testing::Test
{
protected:
    DrawingTestActivity activity;
    DrawingSpyRenderer spy{&activity};
    CSpriteBatch batch;
    CTexture texture;  // 64 x 32, as an upload leaves it

    void SetUp() override
    {
        batch.init();
        // The source size equals the size, so expected texture coordinates are plain fractions of
        // 64 and 32.
        texture.width = texture.sourceWidth = 64;
        texture.height = texture.sourceHeight = 32;
        spy.uploadTexture(&texture, nullptr);
        // Set by hand because no picture file stands behind this texture.
        texture.loaded = 1;
        // Drops the record of the upload above, so each test counts its draws from zero.
        spy.clear();
    }

    // A font of A (10 wide), B (12 wide) and C (8 wide), 20 high, codes up to 'C'.
    CFont* makeFont()
    {
        // The caller deletes the font.
        CFont* font = new CFont();
        font->texture = new CTexture();
        font->texture->width = font->texture->height = 64;
        spy.uploadTexture(font->texture, nullptr);
        font->texture->loaded = 1;
        font->highestCode = 'C';
        // The table needs 'C' + 1 entries for 'C' itself to be a valid index. The zero fill gives
        // codes below 'A' no advance.
        font->advances = static_cast<int*>(std::calloc('C' + 1, sizeof(int)));
        font->advances['A'] = 10;
        font->advances['B'] = 12;
        font->advances['C'] = 8;
        font->lineHeight = 20;
        return font;
    }
};

TEST_F(SpriteBatchTest, TheQuadAfterAFullQueueFlushesItFirst)
{
    // Fills the queue exactly to its capacity. Reaching the limit draws nothing yet; only the next
    // quad does.
    for (int i = 0; i < CSpriteBatch::defaultCapacity; ++i)
        batch.addImage(&texture, Vector2D(float(i), 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 5000);
    EXPECT_EQ(spy.count(DrawingSpyRenderer::Call::elements), 0);

    // The full queue is drawn before this quad is stored, so the quad becomes entry 0 of an
    // emptied queue, recognisable by its x of 7.
    batch.addImage(&texture, Vector2D(7.0f, 8.0f), white);
    EXPECT_EQ(batch.queuedCount(), 1);
    EXPECT_EQ(batch.entry(0)->x, 7.0f);
    // One texture, one colour, no state change: the 5000 quads are one draw.
    ASSERT_EQ(spy.count(DrawingSpyRenderer::Call::elements), 1);
    // Six indices for each quad, two triangles: 5000 quads make 30000 indices in the one call.
    EXPECT_EQ(spy.events.back().a, 5000 * 6);
}

TEST_F(SpriteBatchTest, AStateEntryIntoAFullQueueIsDroppedButItsProjectionApplies)
{
    Matrix4 projection;
    projection.setOrtho(0.0f, 100.0f, 50.0f, 0.0f, 0.0f, 1.0f);
    // This entry takes slot 0, and the loop from 1 adds 4999 images, which makes 5000. It is also
    // the entry that later applies the projection, because images alone carry no state.
    batch.addStateReset();
    for (int i = 1; i < CSpriteBatch::defaultCapacity; ++i)
        batch.addImage(&texture, Vector2D(0.0f, 0.0f), white);
    batch.addModelMatrix(nullptr, &projection);  // the queue is full
    // Unlike an image, a state entry doesn't flush a full queue: the count stays at 5000, and just
    // the projection pointer is remembered in the batch.
    EXPECT_EQ(batch.queuedCount(), 5000);
    EXPECT_EQ(batch.pendingProjection, &projection);

    // Any value other than -1 would do; it makes the reset done by the flush visible below.
    spy.drawingMode = 0;
    batch.flush();
    // The state entry queued first applied the dropped entry's projection.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(activity.projectionMatrix.m[i], projection.m[i]) << i;
    EXPECT_EQ(batch.pendingProjection, nullptr);
    EXPECT_EQ(spy.drawingMode, -1);  // the next begin2D applies the default matrices again
    EXPECT_EQ(batch.queuedCount(), 0);

    // A state entry into a queue with room is kept.
    batch.addBlendMode(1);
    EXPECT_EQ(batch.queuedCount(), 1);
    EXPECT_EQ(batch.entry(0)->kind, Sprite::kindState);
    EXPECT_EQ(batch.entry(0)->blendMode, 1);
}

TEST_F(SpriteBatchTest, TextPenPositions)
{
    // The string below is split after \xc8 because a hex escape takes in every hex digit that
    // follows, and B is one.
    CFont* font = makeFont();
    // A code above the font's highest is skipped without moving the pen.
    batch.addText(font,
                  std::string("A\xc8"
                              "B\nC"),
                  Vector2D(100.0f, 200.0f), white);
    batch.flush();

    // The pen starts at (100, 200). A moves it by 10 to 110, the skipped code by nothing, and the
    // newline returns x to 100 and adds the line height: 200 + 20 = 220.
    struct Glyph
    {
        int code;
        float x, y;
    } expected[] = {{'A', 100, 200}, {'B', 110, 200}, {'C', 100, 220}};
    // Keeps the glyph draws alone, so that draw i pairs with recorded model matrix i.
    std::vector<DrawingSpyRenderer::Call> draws;
    for (const auto& c : spy.events)
        if (c.kind == DrawingSpyRenderer::Call::triangles)
            draws.push_back(c);
    ASSERT_EQ(draws.size(), 3u);
    ASSERT_EQ(spy.models.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The first vertex follows from the character code, six vertices to a glyph: 'A' is 65, so
        // its draw starts at vertex 390.
        EXPECT_EQ(draws[i].a, expected[i].code * 6);
        EXPECT_EQ(draws[i].b, 6);
        EXPECT_EQ(draws[i].texture, font->texture);
        // A glyph is placed by its model matrix, so the local origin lands on the pen position.
        const Point origin = apply(spy.models[i], 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(origin.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(origin.y, expected[i].y) << i;
    }
    // The text's matrix does not outlive the text.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(activity.modelMatrix.m[i], Matrix4().m[i]);
    delete font;
}

// Where the corners of a 64 x 32 texture quad at (0, 0) land, drawn alone (its own matrix) and
// in a run of quads (corners transformed into the run's vertex buffer): both must agree.
TEST_F(SpriteBatchTest, FlipAndTransformTable)
{
    // Flips mirror within the quad: horizontally x becomes 64 - x, vertically y becomes 32 - y.
    // The value 5 contains the bit of 4 and still flips nothing, so the flip is matched as a whole
    // value and not bit by bit. With the pivot, corner (0, 0) lands at ((0 - 32) * 2, (0 - 16) *
    // 2) = (-64, -32). The quarter turn takes (x, y) to (-y, x), so (64, 32) lands at (-32, 64).
    struct Case
    {
        const char* what;
        int flip;
        float rotation, scale;
        Point pivot;
        Point corners[4];  // where the texture's corners (0,0) (64,0) (64,32) (0,32) land
    } cases[] = {
        {"none", 0, 0.0f, 1.0f, {0, 0}, {{0, 0}, {64, 0}, {64, 32}, {0, 32}}},
        {"horizontal", 2, 0.0f, 1.0f, {0, 0}, {{64, 0}, {0, 0}, {0, 32}, {64, 32}}},
        {"vertical", 4, 0.0f, 1.0f, {0, 0}, {{0, 32}, {64, 32}, {64, 0}, {0, 0}}},
        {"both", 6, 0.0f, 1.0f, {0, 0}, {{64, 32}, {0, 32}, {0, 0}, {64, 0}}},
        {"unknown flip", 5, 0.0f, 1.0f, {0, 0}, {{0, 0}, {64, 0}, {64, 32}, {0, 32}}},
        {"pivot, scale 2", 0, 0.0f, 2.0f, {32, 16}, {{-64, -32}, {64, -32}, {64, 32}, {-64, 32}}},
        {"quarter turn", 0, 1.5707964f, 1.0f, {0, 0}, {{0, 0}, {0, 64}, {-32, 64}, {-32, 0}}},
    };
    // The same corner order as in the table and in the batch's vertex data, so one index k serves
    // all three.
    const Point local[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2D pivot(c.pivot.x, c.pivot.y);
        batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), nullptr, white, c.rotation, pivot, c.scale, c.flip);
        spy.clear();
        batch.flush();
        // A quad alone in the queue is drawn with a model matrix of its own, which carries the
        // flip, rotation, scale and pivot.
        ASSERT_EQ(spy.models.size(), 1u);
        EXPECT_EQ(spy.models[0].m[10], 1.0f) << "z keeps scale 1: the normal matrix stays invertible";
        for (int k = 0; k < 4; ++k) {
            const Point p = apply(spy.models[0], local[k].x, local[k].y);
            EXPECT_NEAR(p.x, c.corners[k].x, 1e-3) << "alone, corner " << k;
            EXPECT_NEAR(p.y, c.corners[k].y, 1e-3) << "alone, corner " << k;
        }

        // Two identical quads, because it takes at least two neighbours that can share a draw to
        // make a run.
        batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), nullptr, white, c.rotation, pivot, c.scale, c.flip);
        batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), nullptr, white, c.rotation, pivot, c.scale, c.flip);
        spy.clear();
        batch.flush();
        ASSERT_EQ(spy.count(DrawingSpyRenderer::Call::elements), 1);
        // Two quads of four vertices, each vertex five floats with x and y first: 40 floats.
        // Vertex k therefore starts at k * 5. The loop checks the first quad, whose corners must
        // match those of the quad drawn alone.
        ASSERT_EQ(spy.updated.size(), 2u * 4 * 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(spy.updated[k * 5], c.corners[k].x, 1e-3) << "in a run, corner " << k;
            EXPECT_NEAR(spy.updated[k * 5 + 1], c.corners[k].y, 1e-3) << "in a run, corner " << k;
        }
    }
}

TEST_F(SpriteBatchTest, RegionQuadIsReusedUntilItsRegionChanges)
{
    CQuadRect region(16.0f, 8.0f, 32.0f, 16.0f);
    batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), &region, white, 0.0f, Vector2D(0.0f, 0.0f), 1.0f, 0);
    ASSERT_NE(region.vbo, nullptr);
    // Kept to tell later whether the region still uses the same buffer or has built another.
    CVertexBuffer* first = region.vbo->vertexBuffer;
    EXPECT_EQ(batch.entry(0)->ownQuadBuffer, first);
    EXPECT_EQ(batch.entry(0)->regionWidth, 32.0f);
    // Sized to the region, texture coordinates measured against the source size.
    const float expected[20] = {0,  0, 0,     32,    0,     0,     32,    16,    0,     0,
                                16, 0, 0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f};
    // Twelve position floats come first, then four pairs of texture coordinates. Across, the
    // region runs from 16 / 64 = 0.25 to (16 + 32) / 64 = 0.75, and down from 8 / 32 = 0.25 to (8
    // + 16) / 32 = 0.75.
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(region.vbo->data[i], expected[i]) << i;

    const size_t buffers = spy.vertexBuffers.size();
    // Another position but the same region: the position is not part of the quad's data, so no
    // buffer is created.
    batch.addImageRegion(&texture, Vector2D(5.0f, 0.0f), &region, white, 0.0f, Vector2D(0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(region.vbo->vertexBuffer, first);
    EXPECT_EQ(spy.vertexBuffers.size(), buffers);

    // Changing the region makes the stored quad stale. This is noticed at the next add, not here.
    region.x = 0.0f;
    const int deleted = spy.deletedVertexBuffers;
    batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), &region, white, 0.0f, Vector2D(0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(batch.entry(2)->ownQuadBuffer, region.vbo->vertexBuffer);
    EXPECT_NE(region.vbo->vertexBuffer, first);
    // Float 12 is the first texture coordinate, now 0 / 64.
    EXPECT_FLOAT_EQ(region.vbo->data[12], 0.0f);
    // The first two entries still draw the old quad: it is released once they are drawn.
    EXPECT_EQ(spy.deletedVertexBuffers, deleted);
    batch.flush();
    EXPECT_EQ(spy.deletedVertexBuffers, deleted + 1);

    // A quad that no queued entry holds is rebuilt in place; a queue emptied without drawing
    // lets go of its quads as well.
    const VBO* quad = region.vbo.get();
    // The flush above emptied the queue, so nothing holds the quad any more. The VBO object stays,
    // and its old buffer is deleted at once instead of at the next flush.
    region.x = 8.0f;
    batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), &region, white, 0.0f, Vector2D(0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(region.vbo.get(), quad);
    EXPECT_EQ(spy.deletedVertexBuffers, deleted + 2);
    // Empties the queue without drawing. If the dropped entry kept its hold on the quad, the next
    // add would have to build a second VBO and the pointer comparison would fail.
    batch.setLayer(0);
    region.x = 4.0f;
    batch.addImageRegion(&texture, Vector2D(0.0f, 0.0f), &region, white, 0.0f, Vector2D(0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(region.vbo.get(), quad);
    EXPECT_EQ(spy.deletedVertexBuffers, deleted + 3);
}

TEST_F(SpriteBatchTest, TransformedQuadRebuildsOnlyWhenItsSizeOrRegionChanges)
{
    CQuadRect quad(100.0f, 50.0f, 128.0f, 64.0f);
    batch.addImageTransformed(&texture, &quad, nullptr, white, 0.0f, Vector2D(0.0f, 0.0f), 0);
    ASSERT_NE(quad.vbo, nullptr);
    CVertexBuffer* built = quad.vbo->vertexBuffer;
    // Float 3 is the x of the second corner, which equals the quad's width because the quad is
    // built from (0, 0).
    EXPECT_FLOAT_EQ(quad.vbo->data[3], 128.0f);
    EXPECT_EQ(batch.entry(0)->x, 100.0f);

    quad.x = 300.0f;  // the position goes through the matrix: the quad stays
    batch.addImageTransformed(&texture, &quad, nullptr, white, 0.0f, Vector2D(0.0f, 0.0f), 0);
    EXPECT_EQ(quad.vbo->vertexBuffer, built);
    EXPECT_EQ(batch.entry(1)->x, 300.0f);

    quad.width = 64.0f;
    batch.addImageTransformed(&texture, &quad, nullptr, white, 0.0f, Vector2D(0.0f, 0.0f), 0);
    EXPECT_FLOAT_EQ(quad.vbo->data[3], 64.0f);

    // Without a quad there is no place or size to draw at, so nothing is queued and the count
    // stays at the three entries above.
    batch.addImageTransformed(&texture, nullptr, nullptr, white, 0.0f, Vector2D(0.0f, 0.0f), 0);
    EXPECT_EQ(batch.queuedCount(), 3);
}

TEST_F(SpriteBatchTest, TexturesThatCannotDrawAreNotQueued)
{
    CTexture neverUploaded;  // GL id -9999 and no name to load by
    CFont* font = makeFont();
    CFont noTexture;
    // Starts before the calls, so that a load attempt by any of them would show up in the captured
    // text.
    StderrCapture capture;

    batch.addImage(nullptr, Vector2D(0.0f, 0.0f), white);
    batch.addImage(&neverUploaded, Vector2D(0.0f, 0.0f), white);
    batch.addText(&noTexture, std::string("A"), Vector2D(0.0f, 0.0f), white);
    batch.addText(nullptr, std::string("A"), Vector2D(0.0f, 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 0);
    EXPECT_EQ(capture.text(), "") << "no load attempt";

    // The counterpart to the refusals: the same text is queued once its font has a loaded texture.
    batch.addText(font, std::string("A"), Vector2D(0.0f, 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 1);
    delete font;
    // Discards the text entry undrawn, because its font no longer exists.
    batch.setLayer(0);
}

TEST_F(SpriteBatchTest, UnloadedTexturesLoadAgainWhenQueued)
{
    TempFolder folder;
    CurrentDirectory inFolder(folder.path());
    writeFileBytes(folder / "gfx/button.png", encodePlainPng(4, 4, 255, 0, 0, 255));
    // Hides the fixture's texture of the same name; this one comes from a file and can be loaded
    // again by its name.
    CTexture* texture = CTexture::create("gfx/button");
    ASSERT_NE(texture, nullptr);
    // Queueing the texture below has to bring it back from the file.
    texture->unload();

    batch.addImage(texture, Vector2D(0.0f, 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 1);
    EXPECT_TRUE(texture->loaded);
    EXPECT_NE(texture->glId, CTexture::noGlTexture);

    // A texture whose file went away is not queued, and is looked for once, not every frame.
    texture->unload();
    std::remove((folder / "gfx/button.png").c_str());
    {
        StderrCapture capture;
        for (int frame = 0; frame < 5; ++frame)
            batch.addImage(texture, Vector2D(0.0f, 0.0f), white);
        // Still the entry from the successful add; the five attempts added none.
        EXPECT_EQ(batch.queuedCount(), 1);
        // The whole log is compared, so a second attempt in any of the five frames would fail
        // here.
        EXPECT_EQ(capture.text(), "TAG: TalvenordixGameEngine\tgfx/button\n");
    }

    // Its file back, it waits for a reload of textures; then it is queued again.
    writeFileBytes(folder / "gfx/button.png", encodePlainPng(4, 4, 255, 0, 0, 255));
    batch.addImage(texture, Vector2D(0.0f, 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 1);
    // An explicit load tries again even after a failure, and its success lets the batch accept the
    // texture once more.
    EXPECT_TRUE(texture->ensureLoaded());
    batch.addImage(texture, Vector2D(0.0f, 0.0f), white);
    EXPECT_EQ(batch.queuedCount(), 2);
    // The queue still refers to the texture, so it is emptied before the texture is destroyed.
    batch.setLayer(0);
    CTexture::destroy(texture);
}

TEST_F(SpriteBatchTest, StateEntriesSetCullingModelAndBlending)
{
    Matrix4 model;
    model.translate(5.0f, 6.0f, 0.0f);
    batch.addState(3, &model, nullptr);
    batch.flush();
    ASSERT_EQ(spy.count(DrawingSpyRenderer::Call::blendMode), 1);
    // The blend mode comes last, after the culling and viewport calls of the same entry.
    EXPECT_EQ(spy.events.back().kind, DrawingSpyRenderer::Call::blendMode);
    EXPECT_EQ(spy.events.back().a, 3);
    EXPECT_EQ(spy.count(DrawingSpyRenderer::Call::cullMode), 1);
    // Element 12 holds the x translation.
    EXPECT_FLOAT_EQ(activity.modelMatrix.m[12], 5.0f);
    EXPECT_EQ(spy.count(DrawingSpyRenderer::Call::restoreViewport), 1);
}

// Where a state entry takes its projection and viewport from: the first match wins.
TEST_F(SpriteBatchTest, StateEntryProjectionAndViewportTable)
{
    Matrix4 pending;
    pending.translate(1.0f, 2.0f, 3.0f);
    enum Setup
    {
        noBatch,
        noBatchSplit,
        renderTargetMode,
        pendingProjection,
        keepProjection,
        plain
    };
    struct Case
    {
        const char* what;
        Setup setup;
        Matrix4* projection;  // the activity's last projection source afterwards
        // The matrices kind stands for "no viewport call expected"; the checks at the end of the
        // loop treat it separately.
        DrawingSpyRenderer::Call::Kind viewport;
        int viewportX;
    } cases[] = {
        {"without a batch", noBatch, nullptr, DrawingSpyRenderer::Call::restoreViewport, 0},
        {"without a batch, split view", noBatchSplit, nullptr, DrawingSpyRenderer::Call::viewport, 480},
        {"render-target mode, no target bound", renderTargetMode, activity.projection2D,
         DrawingSpyRenderer::Call::viewport, 0},
        {"pending projection", pendingProjection, &pending, DrawingSpyRenderer::Call::matrices, 0},
        {"keep projection", keepProjection, nullptr, DrawingSpyRenderer::Call::matrices, 0},
        {"plain", plain, nullptr, DrawingSpyRenderer::Call::restoreViewport, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With -1 the next begin2D applies its matrices again. Otherwise a row could pass on the
        // projection left by the row before.
        spy.drawingMode = -1;
        spy.clear();
        subViewportX = 480;
        splitView = c.setup == noBatchSplit;
        if (c.setup == noBatch || c.setup == noBatchSplit) {
            // A state sprite that belongs to no batch, rendered directly: it has no pending
            // projection to consult and depends on the split view alone.
            Sprite loose;
            loose.kind = Sprite::kindState;
            loose.render();
        } else {
            batch.setRenderTargetMode(c.setup == renderTargetMode);
            // Set again after the mode change, so that the flush starts from -1 whatever that call
            // did.
            spy.drawingMode = -1;
            if (c.setup == pendingProjection)
                batch.addModelMatrix(nullptr, &pending);
            else if (c.setup == keepProjection)
                batch.addBlendModeKeepProjection(true, 2);
            else
                batch.addStateReset();
            batch.flush();
            batch.setRenderTargetMode(false);
        }
        // This flag lives outside the fixture and would carry over into later tests.
        splitView = false;
        EXPECT_EQ(activity.lastProjectionSource, c.projection);
        int viewports =
            spy.count(DrawingSpyRenderer::Call::viewport) + spy.count(DrawingSpyRenderer::Call::restoreViewport);
        if (c.viewport == DrawingSpyRenderer::Call::matrices) {
            EXPECT_EQ(viewports, 0) << "the viewport stays";
        } else {
            // One viewport call in total and one of the expected kind together rule out a call of
            // the other kind.
            ASSERT_EQ(viewports, 1);
            EXPECT_EQ(spy.count(c.viewport), 1);
            for (const auto& e : spy.events) {
                if (e.kind == DrawingSpyRenderer::Call::viewport) {
                    EXPECT_EQ(e.a, c.viewportX);
                }
            }
        }
    }
}

// The projection belongs to the batch and not to the entry: each add replaces the pending pointer,
// and entries read it when they are drawn. Both entries below therefore apply the second matrix.
TEST_F(SpriteBatchTest, EveryStateEntryOfAQueueAppliesTheLastProjectionGiven)
{
    Matrix4 first, second;
    first.translate(1.0f, 0.0f, 0.0f);
    second.translate(2.0f, 0.0f, 0.0f);
    batch.addModelMatrix(nullptr, &first);
    batch.addModelMatrix(nullptr, &second);
    spy.drawingMode = -1;
    batch.drawAll();  // keeps the pending projection, as the implicit flush of a full queue does not
    EXPECT_EQ(activity.lastProjectionSource, &second);

    batch.addModelMatrix(nullptr, &first);
    batch.addModelMatrix(nullptr, nullptr);  // clears it for the whole queue
    spy.drawingMode = -1;
    batch.flush();
    EXPECT_EQ(activity.lastProjectionSource, nullptr);
}

}  // namespace
