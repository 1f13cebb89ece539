/*
 * Checks the layout node tree: hit tests, scrolling, drawing and culling, listener calls, frame
 * animation, editing of links and scaling. Nodes are built in code and linked by hand, and the
 * fixture frees them through the first node of each chain. Drawing tests call draw() or
 * drawNode(), read the resulting sprites from the queue and flush it with drawAll() before they
 * draw again. Tests with a local listener destroy their nodes themselves, because TearDown runs
 * after that listener is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFont.h"
#include "CLayoutObj.h"
#include "CQuadRect.h"
#include "CResourceManager.h"
#include "CSpriteAnimation.h"
#include "CTexture.h"
#include "LayoutTestFolder.h"
#include "Sprite.h"

namespace {

const Color white(1.0f, 1.0f, 1.0f, 1.0f);

// Nodes built in code over the test folder: "gfx/pic" is a 64 x 32 picture.
class LayoutNodeTest : public ::testing::Test
{
protected:
    LayoutTestFolder data;
    std::vector<CLayoutObj*> roots;

    void SetUp() override { data.picture("gfx/pic", 64, 32); }
    // destroyChain() frees a node together with its descendants and the siblings after it. Only
    // the first node of a chain may therefore be registered; a linked sibling in this list as well
    // would be freed twice.
    void TearDown() override
    {
        for (CLayoutObj* r : roots)
            CLayoutObj::destroyChain(r);
    }

    // The new node belongs to nobody yet. It has to go through root(), or be linked below or after
    // a node that did, to be freed at the end.
    CLayoutObj* make(const std::string& name, float x, float y, float w = 0.0f, float h = 0.0f)
    {
        CLayoutObj* n = new CLayoutObj();
        n->name = name;
        n->setPosition(Vector2D(x, y));
        n->width = w;
        n->height = h;
        return n;
    }
    CLayoutObj* root(CLayoutObj* n)
    {
        roots.push_back(n);
        return n;
    }
    CTexture* pic() { return data.activity.resourceManager->acquireTexture("gfx/pic"); }
    // children linked below parent in order
    void adopt(CLayoutObj* parent, std::vector<CLayoutObj*> children)
    {
        // Overwrites the parent's first child, so it is meant for a parent without children; an
        // earlier chain would be cut off from the tree.
        CLayoutObj* previous = nullptr;
        for (CLayoutObj* c : children) {
            c->parent = parent;
            if (previous) {
                previous->next = c;
                c->prev = previous;
            } else
                parent->firstChild = c;
            previous = c;
        }
    }
};

TEST_F(LayoutNodeTest, HitTestsUseTheScrolledRectangleAndStrictOverlap)
{
    CLayoutObj* n = root(make("n", 100, 50, 40, 20));
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The rectangle spans 100 to 140 and 50 to 70. A point counts as reaching one unit right and
    // down, and both comparisons are strict: 99.5 + 1 lies beyond 100 and is inside, 99 + 1 only
    // touches it and is outside.
    const Case points[] = {
        {100, 50, true},       {99.5f, 49.5f, true},  // the left and top edges and up to a unit before them
        {99, 50, false},       {140, 60, false},      // a unit left, and the right edge
        {139.5f, 69.5f, true}, {120, 70, false},      // the bottom edge
    };
    for (const Case& c : points) {
        EXPECT_EQ(n->contains(Vector2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(n->containsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    EXPECT_FALSE(n->overlapsRect(140, 50, 10, 10));  // touching on the right
    EXPECT_FALSE(n->overlapsRect(90, 50, 11, 10));   // the width counts one less: only touching
    // 90 + 12 - 1 = 101 passes the left edge at 100, whereas the width of 11 above ends exactly on
    // it.
    EXPECT_TRUE(n->overlapsRect(90, 50, 12, 10));
    EXPECT_TRUE(n->overlapsQuad(CQuadRect(139, 69, 5, 5)));

    // The rectangle moves along with the scroll and now spans 110 to 150, so its old corner is
    // outside.
    n->scrollBy(10, 0);
    EXPECT_FALSE(n->contains(Vector2D(100, 50)));
    EXPECT_TRUE(n->contains(Vector2D(149, 50)));
    EXPECT_EQ(n->getX(), 110.0f);

    n->setSourceRect(20, 0, 10, 10);  // the source's corner shifts the rectangle back
    // The left edge is now 100 + 10 - 20 = 90.
    EXPECT_TRUE(n->contains(Vector2D(90, 50)));

    CLayoutObj* other = root(make("o", 95, 60, 10, 10));
    EXPECT_TRUE(n->overlaps(other));
    // Moves the other node's top from 60 to 70, exactly the bottom edge of n, and touching is not
    // overlapping.
    other->scrollBy(0, 10);
    EXPECT_FALSE(n->overlaps(other));
}

TEST_F(LayoutNodeTest, ScrollOffsetsFollowEachNodesSpeed)
{
    // A tree of top with the children slow and fast, a grandchild below slow, and a sibling after
    // top. Speeds that are not set here count as 1.
    CLayoutObj* top = root(make("top", 0, 0));
    CLayoutObj* slow = make("slow", 0, 0);
    slow->speedX = slow->speedY = 0.5f;
    CLayoutObj* fast = make("fast", 0, 0);
    fast->speedX = 2.0f;
    CLayoutObj* grandchild = make("grandchild", 0, 0);
    grandchild->speedY = 0.25f;
    adopt(top, {slow, fast});
    adopt(slow, {grandchild});
    CLayoutObj* sibling = make("sibling", 0, 0);
    sibling->speedX = 3.0f;
    top->next = sibling;
    sibling->prev = top;

    struct Offsets
    {
        float top, slow, fast, grandchild, sibling;
    };
    auto xs = [&] {
        return Offsets{top->scrollX, slow->scrollX, fast->scrollX, grandchild->scrollX, sibling->scrollX};
    };
    auto expectX = [&](Offsets want, const char* what) {
        Offsets got = xs();
        EXPECT_EQ(got.top, want.top) << what;
        EXPECT_EQ(got.slow, want.slow) << what;
        EXPECT_EQ(got.fast, want.fast) << what;
        EXPECT_EQ(got.grandchild, want.grandchild) << what;
        EXPECT_EQ(got.sibling, want.sibling) << what;
    };

    // The calls build on each other: each expected row starts from the offsets the previous call
    // left, so a step cannot be moved or removed without working out the rows after it again.
    top->setScroll(100, 40);
    expectX({100, 50, 200, 100, 0}, "setScroll");  // a grandchild takes its own speed, not the product
    EXPECT_EQ(grandchild->scrollY, 10.0f);
    top->setScrollWithSiblings(10, 0);
    expectX({10, 5, 20, 10, 30}, "setScrollWithSiblings");
    // The sibling stays at 30, because only the node and its descendants move. Slow goes from 5 to
    // 10 and fast from 20 to 40.
    top->scrollBy(10, 0);
    expectX({20, 10, 40, 20, 30}, "scrollBy");
    // The sibling is now included and moves by -20 * 3 = -60, from 30 to -30.
    top->scrollWithSiblingsBy(-20, 0);
    expectX({0, 0, 0, 0, -30}, "scrollWithSiblingsBy");
    top->setScrollKeepFirstChild(8, 0);
    expectX({8, 8, 16, 8, -30}, "setScrollKeepFirstChild");  // the first child unscaled, its sibling scaled
    // The starting node applies its own speed too: slow moves by 2 * 0.5 = 1 to 9, and its child
    // by the full 2 to 10.
    slow->scrollBySpeed(2, 0);
    expectX({8, 9, 16, 10, -30}, "scrollBySpeed");
    // Only top is set to the value; the others add to what they have. Slow becomes 9 + 4 * 0.5 =
    // 11 and fast 16 + 4 * 2 = 24.
    top->setScrollX(4);
    expectX({4, 11, 24, 14, -30}, "setScrollX");  // the children move by the new offset
    // For the sibling this means -30 - 4 * 3 + 6 * 3 = -24, and for fast 24 - 8 + 12 = 28.
    top->setScrollXWithSiblings(6);
    // Everything first goes back by top's old offset (4), then the new one is applied.
    expectX({6, 12, 28, 16, -24}, "setScrollXWithSiblings");
}

TEST_F(LayoutNodeTest, DrawingQueuesVisibleContentInsideTheWidenedCanvas)
{
    struct Case
    {
        const char* name;
        float x, y;
        bool drawn;
    };
    // The picture is 64 x 32 and the canvas is widened by 256 on each side, with strict limits.
    // The right limit is 1920 + 256 = 2176 and the lower one 1080 + 256 = 1336, so y 1335 is still
    // drawn. At the top, -288 + 32 = -256 only touches the limit and is left out.
    const Case cases[] = {
        {"inside", 10, 20, true},      {"nearLeft", -300, 0, true},  // its right edge reaches -236
        {"farLeft", -330, 0, false},                                 // its right edge stops at -266
        {"nearBottom", 0, 1335, true}, {"farBottom", 0, 1336, false},
        {"farRight", 2176, 0, false},  {"farTop", 0, -288, false},
    };
    CLayoutObj* first = nullptr;
    CLayoutObj* previous = nullptr;
    for (const Case& c : cases) {
        CLayoutObj* n = make(c.name, c.x, c.y);
        // Places the picture by its top-left corner, so its edges are simply x and x + 64.
        n->dontscaleorigin = true;
        n->setImage(pic());
        if (previous) {
            previous->next = n;
            n->prev = previous;
        } else
            first = root(n);
        previous = n;
    }
    // One call draws the whole row of siblings, and the comparison below also requires that they
    // are queued in the order of their links.
    first->draw(white);
    std::vector<float> drawnX;
    for (Sprite* s : data.queued())
        drawnX.push_back(s->x);
    std::vector<float> want;
    for (const Case& c : cases)
        if (c.drawn)
            want.push_back(c.x);
    EXPECT_EQ(drawnX, want);
}

TEST_F(LayoutNodeTest, ADrawnImageTakesAlphaColourOriginAndScroll)
{
    CLayoutObj* n = root(make("n", 100, 50));
    n->setImage(pic());
    n->alpha = 0.5f;
    n->rotation = 1.0f;
    n->scrollBy(5, 7);
    n->draw(Color(0.2f, 1.0f, 1.0f, 0.8f));
    std::vector<Sprite*> q = data.queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->x, 105.0f);
    EXPECT_EQ(q[0]->y, 57.0f);
    EXPECT_EQ(*q[0]->colour, Color(0.2f, 1.0f, 1.0f, 0.5f));  // the smaller of each component
    EXPECT_EQ(q[0]->pivotX, 32.0f);                           // turns about its centre
    EXPECT_EQ(q[0]->pivotY, 16.0f);
    // The node keeps radians and the sprite takes degrees: 1 radian is about 57.29578 degrees.
    EXPECT_FLOAT_EQ(q[0]->rotation, 57.29578f);

    spriteBatch->drawAll();
    n->dontscaleorigin = true;
    // The source size is given in scaled units: a width of 32 at a scale of 2 covers 16 texels,
    // while the height of 16 is unscaled and stays 16.
    n->setSourceRect(16, 8, 32, 16);
    n->imageScaleX = 2.0f;
    n->draw(white);
    q = data.queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->pivotX, 0.0f);        // placed by its top-left corner
    EXPECT_EQ(q[0]->regionWidth, 16.0f);  // the source width in texels
    EXPECT_EQ(q[0]->regionHeight, 16.0f);
}

TEST_F(LayoutNodeTest, AnAdditiveNodeIsDrawnBetweenFlushesAndStateEntries)
{
    CLayoutObj* n = root(make("n", 0, 0));
    n->setImage(pic());
    n->blendMode = 1;
    CLayoutObj* after = make("after", 0, 0);
    after->setImage(pic());
    n->next = after;
    after->prev = n;
    n->draw(white);
    // The additive quad was drawn by the second flush; the queue holds the restoring state and
    // the normal node.
    std::vector<Sprite*> q = data.queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->kind, Sprite::kindState);
    EXPECT_EQ(q[0]->blendMode, 2);
    EXPECT_EQ(q[1]->kind, Sprite::kindQuad);
    // Just the additive quad has reached the renderer. The normal node waits behind the state
    // entry, so it will be drawn with the restored mode.
    EXPECT_EQ(data.spy.count(DrawingSpyRenderer::Call::elements), 1);
    std::vector<int> modes;
    for (const auto& e : data.spy.events)
        if (e.kind == DrawingSpyRenderer::Call::blendMode)
            modes.push_back(e.a);
    // Restoring the mode is itself a queue entry that has not run yet, so the last mode the
    // renderer saw is still the additive one.
    EXPECT_EQ(modes.back(), 1);
}

TEST_F(LayoutNodeTest, HiddenNodesHideTheirChildrenButNotTheirSiblings)
{
    RecordingLayoutListener listener;
    CLayoutObj* hidden = root(make("hidden", 0, 0));
    hidden->visible = false;
    hidden->setImage(pic());
    hidden->listener = &listener;
    CLayoutObj* child = make("child", 1, 0);
    child->setImage(pic());
    child->listener = &listener;
    adopt(hidden, {child});
    CLayoutObj* sibling = make("sibling", 2, 0);
    sibling->setImage(pic());
    sibling->listener = &listener;
    hidden->next = sibling;
    sibling->prev = hidden;

    hidden->draw(white);
    std::vector<Sprite*> q = data.queued();
    // Only the sibling was queued. The child is visible itself, but the walk does not go below a
    // hidden node.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->x, 2.0f);
    // The listener hears of the hidden node too, but not of its children.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"before:hidden", "after:hidden", "before:sibling", "after:sibling"}));

    // drawNode draws the children before telling the listener, and the text without scroll.
    listener.events.clear();
    spriteBatch->drawAll();
    sibling->font = data.activity.resourceManager->acquireFont("fonts/small");
    sibling->setText("AB", 1.0f);
    sibling->scrollBy(0, 100);
    // Unlike draw(), this handles one node with its children and does not go on to the siblings.
    // False leaves the scroll out of the text's position, so the text stays at y 0 while the image
    // is drawn at 100.
    sibling->drawNode(white, false);
    q = data.queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->y, 100.0f);  // the image with scroll
    EXPECT_EQ(q[1]->kind, Sprite::kindText);
    EXPECT_EQ(q[1]->y, 0.0f);
    hidden->drawNode(white, false);
    // Still the two sprites from before: the hidden node adds nothing, and its visible sibling is
    // not drawn again.
    EXPECT_EQ(data.queued().size(), 2u);
    // Nodes tell their listener when they are destroyed, and this one is a local variable. The
    // list is cleared afterwards so that TearDown does not free them again.
    CLayoutObj::destroyChain(hidden);  // while the listener lives
    roots.clear();
}

TEST_F(LayoutNodeTest, TextsAreCulledWithoutMarginAcross)
{
    CFont* font = data.activity.resourceManager->acquireFont("fonts/small");
    ASSERT_NE(font, nullptr);
    struct Case
    {
        float x;
        bool drawn;
    };
    // Images get a margin of 256, texts none from side to side. At -19 the 20 wide text ends at 1
    // and still shows; at -20 it ends at 0 and is dropped.
    const Case cases[] = {{1919, true}, {1920, false}, {-19, true}, {-20, false}};
    for (const Case& c : cases) {
        CLayoutObj* n = root(make("t", c.x, 0));
        n->font = font;
        data.activity.resourceManager->acquireFont("fonts/small");  // each node holds the font once
        n->setText("AB", 1.0f);                                     // 20 wide
        n->draw(white);
        EXPECT_EQ(data.queued().size(), c.drawn ? 1u : 0u) << c.x;
        spriteBatch->drawAll();
    }
    // Gives back the first acquisition, made for the test itself; the ones made in the loop belong
    // to the nodes.
    data.activity.resourceManager->releaseFont(font);
}

TEST_F(LayoutNodeTest, FrameAnimationsDrawTheCurrentFrameAndAdvanceWithTheTree)
{
    data.picture("anim/1", 10, 10);
    data.picture("anim/2", 20, 20);
    // The list names the frames in order. It is written before the animation is built, since
    // setAnimation() takes the node's size from the first frame at once.
    data.file("anim/files.txt", "1.png\n2.png\n");
    CLayoutObj* top = root(make("top", 0, 0));
    CLayoutObj* n = make("n", 30, 40);
    adopt(top, {n});
    n->setAnimation(new CSpriteAnimation("anim", 4, -1));
    EXPECT_EQ(n->width, 10.0f);  // the first frame's size

    // At 4 frames a second, 0.25 s is exactly one frame, so the second picture, 20 wide, is due.
    // The update is called on top and has to reach the child.
    top->updateChain(0.25f);
    top->draw(white);
    std::vector<Sprite*> q = data.queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->texture->width, 20);
    EXPECT_EQ(q[0]->x, 30.0f);
    EXPECT_EQ(q[0]->regionWidth, 20.0f);
}

TEST_F(LayoutNodeTest, TreeEditsKeepTheLinksWhole)
{
    CLayoutObj* top = root(make("top", 0, 0));
    CLayoutObj* a = make("a", 0, 0);
    CLayoutObj* b = make("b", 0, 0);
    CLayoutObj* c = make("c", 0, 0);
    adopt(top, {a, b, c});

    // Joins the neighbours and clears the node's own links. The tree no longer owns b from here
    // on, until it is inserted again.
    b->unlink();
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(b->next, nullptr);
    a->unlink();  // the first child: the parent keeps the rest
    EXPECT_EQ(top->firstChild, c);

    // Set before the insertion, because the inserted node takes over the scroll of the node it
    // follows.
    c->scrollBy(3, 4);
    b->setImage(pic());
    b->width = 10;
    c->insertAfter(b);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->prev, c);
    EXPECT_EQ(b->scrollX, 3.0f);
    EXPECT_EQ(b->width, 64.0f);  // at least its image
    // Unlinked above and never put back, so destroying top would not reach it.
    CLayoutObj::destroyTree(a);

    RecordingLayoutListener listener;
    b->listener = &listener;
    top->listener = &listener;
    CLayoutObj::destroyTree(top);
    roots.clear();
    // The parent reports before its descendants. Node c is destroyed as well but has no listener,
    // so it leaves no entry.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed:top", "destroyed:b"}));
}

TEST_F(LayoutNodeTest, ScaleAndAlphaReachTheWholeTree)
{
    CLayoutObj* top = root(make("top", 100, 40, 200, 100));
    CLayoutObj* child = make("child", 10, 20);
    child->setImage(pic());
    adopt(top, {child});
    // Records the initial geometry that setTreeScale() works from, so it has to come after the
    // tree is complete and before the first scaling.
    CLayoutObj::finishLayout(top);
    top->setTreeScale(0.5f);
    EXPECT_EQ(top->x, 50.0f);
    EXPECT_EQ(top->width, 100.0f);  // its initial size scaled
    EXPECT_EQ(child->y, 10.0f);
    // The child was made without a size of its own, so the picture's 64 is what gets halved.
    EXPECT_EQ(child->width, 32.0f);  // its image scaled
    EXPECT_EQ(child->imageScaleX, 0.5f);
    EXPECT_EQ(child->scale, 0.5f);
    top->setTreeScale(2.0f);
    // 100 * 2 = 200. Scaling the current 50 instead would give 100, and repeated calls would add
    // up.
    EXPECT_EQ(top->x, 200.0f);  // always from the initial geometry

    top->setChainAlpha(0.3f);
    // The value is set on the child as it is, not multiplied by the alpha it had.
    EXPECT_EQ(child->alpha, 0.3f);
}

}  // namespace
