/*
 * Checks the edge rules, change tracking and copying of rectangles, and the vertex data built for
 * their quads. No renderer exists while these tests run, so a VBO is judged by its float array
 * alone. A rectangle compares its current fields with those last remembered, and the quad it holds
 * through a shared pointer stays out of copies. The last test joins both sides: destroying a
 * rectangle destroys its quad, which then reports the absent renderer.
 */
#include <gtest/gtest.h>

#include "CQuadRect.h"
#include "CStateRenderer.h"
#include "CVertexBuffer.h"
#include "StderrCapture.h"
#include "VBO.h"

namespace {

TEST(QuadRect, ContainsIncludesEdges)
{
    // The rectangle covers x from 10 to 110 and y from 20 to 70. Both extreme corners belong to
    // it, so all four sides are closed.
    const CQuadRect r(10.0f, 20.0f, 100.0f, 50.0f);
    struct Case
    {
        float x, y;
        bool inside;
    } cases[] = {
        {110.0f, 70.0f, true},  {10.0f, 20.0f, true}, {60.0f, 45.0f, true},
        {110.5f, 70.0f, false}, {9.9f, 30.0f, false}, {50.0f, 70.1f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r.contains(Vector2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
}

TEST(QuadRect, IntersectsCountsTouchingEdges)
{
    const CQuadRect r(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        CQuadRect other;
        bool hit;
    } cases[] = {
        {CQuadRect(10.0f, 0.0f, 5.0f, 5.0f), true},   // shares the right edge
        {CQuadRect(0.0f, -5.0f, 5.0f, 5.0f), true},   // shares the top edge
        {CQuadRect(5.0f, 5.0f, 10.0f, 10.0f), true},  // overlaps
        {CQuadRect(10.5f, 0.0f, 5.0f, 5.0f), false},  // right of it
        {CQuadRect(-6.0f, 0.0f, 5.0f, 5.0f), false},  // left of it
        {CQuadRect(0.0f, 11.0f, 5.0f, 5.0f), false},  // below
        {CQuadRect(0.0f, -6.0f, 5.0f, 5.0f), false},  // above
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersects(c.other), c.hit) << c.other.x << "," << c.other.y;
        // Asking from the other side must give the same answer, which a test of one rectangle's
        // corners against the other would not ensure.
        EXPECT_EQ(c.other.intersects(r), c.hit) << "symmetric " << c.other.x << "," << c.other.y;
        EXPECT_EQ(r.intersects(Vector2D(c.other.x, c.other.y), c.other.width, c.other.height), c.hit);
    }
}

TEST(QuadRect, ChangeTracking)
{
    CQuadRect r(1.0f, 2.0f, 3.0f, 4.0f);
    // A new rectangle counts as changed until remember() has stored its fields once.
    EXPECT_TRUE(r.changed());
    r.remember();
    EXPECT_FALSE(r.changed());
    EXPECT_FALSE(r.sizeChanged());

    r.height = 5.0f;
    EXPECT_TRUE(r.changed());
    EXPECT_TRUE(r.sizeChanged());
    // Without this call the height change would still be pending, and the check after the move
    // could not show that a move leaves sizeChanged() false.
    r.remember();

    r.x = 7.0f;
    EXPECT_TRUE(r.changed());
    EXPECT_FALSE(r.sizeChanged());
}

TEST(QuadRect, CopiesTakeTheRectangleButNotTheQuad)
{
    CQuadRect source(1.0f, 2.0f, 3.0f, 4.0f);
    source.vbo = std::make_shared<VBO>();  // no renderer: only the data is built
    source.vbo->setQuad(3, 4);
    source.remember();

    CQuadRect copy(source);
    // Copying the shared pointer would make two rectangles write their vertices into one quad.
    EXPECT_EQ(copy.vbo, nullptr);
    EXPECT_EQ(copy.width, 3.0f);
    EXPECT_TRUE(copy.changed());  // never built for this rectangle

    CQuadRect target(9.0f, 9.0f, 9.0f, 9.0f);
    // The four fields are taken over but not the remembered ones: lastX stays 0 although the
    // source remembered 1.
    target.copyRect(source);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.y, 2.0f);
    EXPECT_EQ(target.width, 3.0f);
    EXPECT_EQ(target.height, 4.0f);
    EXPECT_EQ(target.lastX, 0.0f);

    const Vector2D& p = source.getPosition();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
}

TEST(Vbo, SetQuadWritesCornersAndTextureCoordinates)
{
    VBO vbo;
    // Position and size come first, then the texture's origin and size. The far texture edges are
    // therefore sums: 0.25 + 0.25 = 0.5 and 0.5 + 0.25 = 0.75.
    vbo.setQuad(0.0f, 0.0f, 64.0f, 32.0f, 0.25f, 0.5f, 0.25f, 0.25f);
    ASSERT_NE(vbo.data, nullptr);
    EXPECT_EQ(vbo.vertexCount, 4);
    // Four vertices of three position and two texture floats, at 4 bytes a float: 4 * 5 * 4 = 80.
    EXPECT_EQ(vbo.byteSize, 80);
    const float positions[12] = {0, 0, 0, 64, 0, 0, 64, 32, 0, 0, 32, 0};
    const float texCoords[8] = {0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.25f, 0.75f};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(vbo.data[i], positions[i]) << i;
    // The two kinds of data are not interleaved; texture coordinates start after the 12 position
    // floats.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(vbo.data[12 + i], texCoords[i]) << i;
}

TEST(Vbo, TriangleFillsFollowTheSharedIndexOrder)
{
    float quad[12], tri[18], quadTex[8], triTex[12];
    VBO::fillQuadPositions(quad, 1.0f, 2.0f, 3.0f, 4.0f);
    VBO::fillTrianglePositions(tri, 1.0f, 2.0f, 3.0f, 4.0f);
    VBO::fillQuadTexCoords(quadTex, 0.1f, 0.2f, 0.3f, 0.4f);
    VBO::fillTriangleTexCoords(triTex, 0.1f, 0.2f, 0.3f, 0.4f);
    // Corners 0, 1, 3 and 1, 2, 3 form two triangles along the diagonal from 1 to 3. Triangle
    // vertex 4, for example, must repeat quad corner 2, so tri[12] equals quad[6].
    const int order[6] = {0, 1, 3, 1, 2, 3};
    for (int v = 0; v < 6; ++v) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tri[v * 3 + k], quad[order[v] * 3 + k]) << v;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(triTex[v * 2 + k], quadTex[order[v] * 2 + k]) << v;
    }
}

TEST(Vbo, DestroyedAfterTheRendererOnlyWarns)
{
    ASSERT_EQ(renderer, nullptr);
    // Declared outside the inner block so that it outlives the VBO that will point to it.
    CVertexBuffer orphan;  // stands for a buffer whose renderer is gone
    StderrCapture capture;
    {
        // The block's end destroys the rectangle and with it the last owner of the VBO. The
        // capture has to be running by then.
        CQuadRect rect(0.0f, 0.0f, 8.0f, 8.0f);
        rect.vbo = std::make_shared<VBO>();
        rect.vbo->setQuad(8, 8);
        rect.vbo->vertexBuffer = &orphan;
    }
    const std::string text = capture.text();
    EXPECT_NE(text.find("~VBO Warning: Renderer already closed!"), std::string::npos) << text;
    // The second search starts one character past the first hit, so finding nothing proves a
    // single warning.
    EXPECT_EQ(text.find("~VBO Warning", text.find("~VBO Warning") + 1), std::string::npos) << "warned once";
}

}  // namespace
