/*
 * Checks how a container of linked buttons moves its focus, draws its highlight and passes changes
 * on to the layout nodes behind the buttons. The fixture owns the nodes and the buttons, and the
 * container is only handed raw pointers. Tests place nodes in code, wrap them in buttons and,
 * where order matters, join them by hand into columns and rows. Drawing starts at a node, not at
 * the container, which takes part as the node's listener; the results are read from the sprite
 * queue and from the renderer spy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CGUIObjectContainer.h"
#include "CLayoutObj.h"
#include "CResourceManager.h"
#include "CScreenButton.h"
#include "CTexture.h"
#include "LayoutTestFolder.h"
#include "Sprite.h"

namespace {

const Color white(1.0f, 1.0f, 1.0f, 1.0f);

// Buttons over nodes made in code: "gfx/button" is 200 x 50, "gfx/glow" 220 x 70.
class GUIObjectContainerTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the container and the buttons go before the resource
    // manager that supplied their textures.
    LayoutTestFolder data;
    CGUIObjectContainer gui;
    std::vector<CLayoutObj*> nodes;
    std::vector<std::unique_ptr<CScreenButton>> buttons;

    void SetUp() override
    {
        data.picture("gfx/button", 200, 50);
        data.picture("gfx/glow", 220, 70);
    }
    // Adding a button makes the container its node's listener, so that link is cut before the node
    // is deleted and no callback goes through it from a dying node. Nodes are deleted one by one
    // from the list, so a test must not destroy a node made by node() itself.
    void TearDown() override
    {
        for (CLayoutObj* n : nodes) {
            n->listener = nullptr;
            delete n;
        }
    }
    CTexture* texture(const std::string& name) { return data.activity.resourceManager->acquireTexture(name); }
    // Registers the node for TearDown, so tests may drop the pointer. Without a text the node gets
    // the 200 x 50 picture; with one it stays a pure text node, which is how the removal test
    // makes labels.
    CLayoutObj* node(float x, float y, const std::string& text = "")
    {
        CLayoutObj* n = new CLayoutObj();
        nodes.push_back(n);
        n->setPosition(Vector2D(x, y));
        if (text.empty())
            n->setImage(texture("gfx/button"));
        else
            n->text = text;
        return n;
    }
    // The number passed to the button is the list's size before the new one is stored, so a test's
    // buttons count 0, 1, 2. The first button added to an empty container also takes the focus.
    CScreenButton* button(CLayoutObj* n, CTexture* highlight = nullptr, const Vector2D* offset = nullptr)
    {
        buttons.push_back(std::make_unique<CScreenButton>(n, highlight, offset, static_cast<int32_t>(buttons.size())));
        gui.addObject(buttons.back().get());
        return buttons.back().get();
    }
    // Sets both directions, because focusDown() and focusUp() follow separate pointers and a
    // one-sided link would let the focus go but not return.
    static void below(CScreenButton* upper, CScreenButton* lower)
    {
        upper->down = lower;
        lower->up = upper;
    }
    static void rightOf(CScreenButton* left, CScreenButton* right)
    {
        left->right = right;
        right->left = left;
    }
};

TEST_F(GUIObjectContainerTest, FocusMovesAlongTheLinksPastHiddenButtons)
{
    // A column a, b, c with d to the right of a. The cases below start from these links and change
    // only visibility.
    CScreenButton* a = button(node(100, 100));
    CScreenButton* b = button(node(100, 200));
    CScreenButton* c = button(node(100, 300));
    CScreenButton* d = button(node(400, 100));
    below(a, b);
    below(b, c);
    rightOf(a, d);
    EXPECT_EQ(gui.first, a);
    EXPECT_EQ(gui.focused, a);

    enum Direction
    {
        down,
        up,
        right,
        left
    };
    struct Case
    {
        CScreenButton* from;
        Direction direction;
        std::vector<CScreenButton*> hidden;
        CScreenButton* to;
        bool moved;
    };
    // When a move fails, the focus must stay on the button it started from, so the expected target
    // of such a row equals its start. With b hidden, going down from a follows a to b to c and
    // stops at c; with c hidden too, the chain runs out and a keeps the focus.
    const Case cases[] = {
        {a, down, {}, b, true},      {c, down, {}, c, false},  // the end of the column
        {a, down, {b}, c, true},                               // a hidden button is skipped
        {a, down, {b, c}, a, false},                           // only hidden ones below
        {c, up, {}, b, true},        {a, right, {}, d, true},   {d, left, {}, a, true},
        {a, left, {}, a, false},     {a, right, {d}, a, false},
    };
    int i = 0;
    for (const Case& k : cases) {
        // Visibility is stored in the nodes and would carry over from the previous case, so
        // everything is shown again before this case hides its own.
        for (CScreenButton* o : {a, b, c, d})
            o->layoutNode->visible = true;
        for (CScreenButton* o : k.hidden)
            o->layoutNode->visible = false;
        gui.setFocus(k.from);
        bool moved = k.direction == down ? gui.focusDown()
            : k.direction == up          ? gui.focusUp()
            : k.direction == right       ? gui.focusRight()
                                         : gui.focusLeft();
        EXPECT_EQ(moved, k.moved) << "case " << i;
        EXPECT_EQ(gui.focused, k.to) << "case " << i;
        ++i;
    }

    // A column whose links run in a circle ends its walk where it began.
    for (CScreenButton* o : {b, c})
        o->layoutNode->visible = false;
    // The links now run a, b, c, a, and b and c are hidden. The walk has to stop on meeting its
    // starting button, since it would never come to a null link.
    below(c, a);
    gui.setFocus(a);
    EXPECT_FALSE(gui.focusDown());
    EXPECT_FALSE(gui.focusUp());
    EXPECT_EQ(gui.focused, a);

    CGUIObjectContainer empty;
    EXPECT_FALSE(empty.focusDown());
}

TEST_F(GUIObjectContainerTest, TheHighlightIsDrawnAfterTheFocusedNodeOnly)
{
    const Vector2D offset(-10, -10);
    CLayoutObj* top = node(100, 100);
    CLayoutObj* bottom = node(100, 200);
    // Linked as siblings, so that the one draw() call on top below also draws bottom.
    top->next = bottom;
    bottom->prev = top;
    CScreenButton* a = button(top, texture("gfx/glow"), &offset);
    CScreenButton* b = button(bottom, texture("gfx/glow"), &offset);
    below(a, b);
    EXPECT_EQ(top->listener, gui.asListener());

    struct Case
    {
        bool off, hideFocused;
        bool moveDown;
        size_t queued;
        float highlightY;
    };
    // A highlightY of 0 means that no highlight is expected. The others are the node's y plus the
    // offset: 100 - 10 = 90 and 200 - 10 = 190. In the last row a listener still hears of the
    // hidden node, so the container itself has to leave the highlight out.
    const Case cases[] = {
        {false, false, false, 3, 90},  // the two buttons and the highlight of the first
        {false, false, true, 3, 190},  // the highlight follows the focus
        {true, false, false, 2, 0},    // highlight off
        {false, true, false, 1, 0},    // the focused button hidden
    };
    for (const Case& k : cases) {
        top->visible = bottom->visible = true;
        gui.setFocus(a);
        if (k.moveDown)
            gui.focusDown();
        gui.highlightOff = k.off;
        if (k.hideFocused)
            gui.focused->layoutNode->visible = false;
        top->draw(Color(1, 1, 1, 0.5f));
        std::vector<Sprite*> q = data.queued();
        ASSERT_EQ(q.size(), k.queued);
        if (k.highlightY != 0.0f) {
            // The highlight comes right after its own node. With the focus on top the queue is
            // top, glow, bottom, so index 1; with the focus on bottom it is top, bottom, glow, so
            // index 2.
            Sprite* glow = q[k.moveDown ? 2 : 1];
            EXPECT_EQ(glow->texture, a->highlight);
            EXPECT_EQ(glow->x, 90.0f);
            EXPECT_EQ(glow->y, k.highlightY);
            EXPECT_EQ(glow->colour->a, 0.5f);  // fades with the screen
        }
        // Empties the queue, so that the next case counts only its own sprites.
        spriteBatch->drawAll();
    }
}

TEST_F(GUIObjectContainerTest, WithoutHighlightPictureTheNodeIsAddedOverItself)
{
    CLayoutObj* n = node(100, 100);
    button(n);
    n->draw(white);
    // Node and brightened copy were drawn by flushes around additive blending; a reset remains.
    std::vector<Sprite*> q = data.queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->kind, Sprite::kindState);
    EXPECT_EQ(q[0]->blendMode, 2);
    // One draw call for the plain node and one for its copy. They cannot share a batch, because
    // the blend mode changes between them.
    EXPECT_EQ(data.spy.count(DrawingSpyRenderer::Call::elements), 2);
    bool additive = false;
    for (const auto& e : data.spy.events)
        additive |= e.kind == DrawingSpyRenderer::Call::blendMode && e.a == 1;
    EXPECT_TRUE(additive);
}

TEST_F(GUIObjectContainerTest, SettersReachTheNodeAndIgnoreMissingOnes)
{
    CScreenButton* a = button(node(0, 0, "x"));
    gui.setNumber(a, 1234);
    EXPECT_EQ(gui.getText(a), "1234");
    // Too large for 32 bits, so the digits survive only if the number stays 64 bits wide all the
    // way to the text.
    gui.setNumber(a, 1234567890123LL);
    EXPECT_EQ(gui.getText(a), "1234567890123");
    // Floats are written with six decimals, trailing zeros included.
    gui.setNumber(a, 1.5f);
    EXPECT_EQ(gui.getText(a), "1.500000");
    gui.setText(a, std::u32string(U"\u00e9"));
    EXPECT_EQ(gui.getTextU32(a), U"\u00e9");
    EXPECT_TRUE(a->layoutNode->utf32Text);
    gui.setVisible(a, false);
    EXPECT_FALSE(gui.isVisible(a));
    gui.setImage(a, texture("gfx/button"));
    // Asking for the same name twice has to give the same texture object, otherwise this
    // comparison of pointers would fail.
    EXPECT_EQ(gui.getImage(a), texture("gfx/button"));

    // The two ways a node can be missing: no button at all, and a button without a node. Setters
    // must do nothing and getters must fall back to an empty text, false or null. Neither button
    // was ever added, so removal has to cope with strangers too.
    CScreenButton nodeless(nullptr, nullptr, nullptr, 9);
    for (CScreenButton* o : {static_cast<CScreenButton*>(nullptr), &nodeless}) {
        gui.setText(o, "t");
        gui.setNumber(o, 3);
        gui.setVisible(o, true);
        gui.setImage(o, nullptr);
        EXPECT_EQ(gui.getText(o), "");
        EXPECT_FALSE(gui.isVisible(o));
        EXPECT_EQ(gui.getImage(o), nullptr);
        gui.removeObject(o, nullptr, 0);
        gui.detachObject(o);
    }
}

TEST_F(GUIObjectContainerTest, RemovingAButtonClosesTheGapInItsColumn)
{
    // Each lower button has a label: the text node just before it.
    CLayoutObj* top = node(100, 100);
    CLayoutObj* middleLabel = node(50, 200, "mode");
    CLayoutObj* middle = node(100, 200);
    CLayoutObj* bottomLabel = node(50, 300, "quit");
    CLayoutObj* bottom = node(100, 300);
    // The order of this list matters: a label is found as the node just before its button's node.
    CLayoutObj* chain[] = {top, middleLabel, middle, bottomLabel, bottom};
    for (int i = 1; i < 5; ++i) {
        chain[i - 1]->next = chain[i];
        chain[i]->prev = chain[i - 1];
    }
    CScreenButton* a = button(top);
    CScreenButton* b = button(middle);
    CScreenButton* c = button(bottom);
    below(a, b);
    below(b, c);

    // Button c moves up from 300 to 200, the place b had, and takes its label along. The removed
    // button's nodes are only hidden, not deleted, so the fixture can still free them.
    gui.removeObject(b, nullptr, 0);
    EXPECT_EQ(bottom->getY(), 200.0f);
    EXPECT_EQ(bottomLabel->getY(), 200.0f);
    EXPECT_EQ(a->down, c);
    EXPECT_EQ(c->up, a);
    EXPECT_FALSE(middle->visible);
    EXPECT_FALSE(middleLabel->visible);
    EXPECT_EQ(gui.objects, (std::list<CScreenButton*>{a, c}));
    EXPECT_EQ(gui.focused, a);

    gui.detachObject(c);  // nothing moves
    EXPECT_EQ(a->down, nullptr);
    EXPECT_EQ(bottom->getY(), 200.0f);
    EXPECT_FALSE(bottom->visible);
    EXPECT_EQ(gui.objects, (std::list<CScreenButton*>{a}));
}

}  // namespace
