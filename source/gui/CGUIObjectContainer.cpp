/*
 * Keeps a screen's buttons in a list and moves the focus between them along their neighbour links.
 * addObject fills the list and lets the first button become both the start and the focus;
 * moveFocus then follows one kind of link until it meets a visible node. The container registers
 * itself as listener on nodes that have none, and its onAfterDraw paints the highlight when the
 * node just drawn belongs to the focused button. Taking a button out relinks its neighbours, hides
 * its node and label, and drops it from the list.
 */
#include "CGUIObjectContainer.h"

#include "CControllerState.h"
#include "CLayoutObj.h"
#include "CScreenButton.h"
#include "CSpriteBatch.h"
#include "CTexture.h"

#include <cstdio>

namespace {

// A column whose links run in a circle would otherwise be walked for ever when every other
// button of it is hidden.
constexpr int longestWalk = 4096;

// Folds a null button and a button without a node into one null result, so the callers need a
// single test.
CLayoutObj* nodeOf(CScreenButton* object)
{
    return object ? object->layoutNode : nullptr;
}

}  // namespace

CGUIObjectContainer::CGUIObjectContainer() : highlightColour(1.0f, 1.0f, 1.0f, 1.0f) {}

CLayoutObj* CGUIObjectContainer::createObject()
{
    return new CLayoutObj();
}

void CGUIObjectContainer::addObject(CScreenButton* object)
{
    if (!object)
        return;
    if (!first)
        first = object;
    if (!focused)
        focused = object;
    if (CLayoutObj* node = object->layoutNode) {
        node->visible = true;
        // A node has one listener slot, so a listener that is already there is kept.
        if (!node->listener)
            node->listener = this;
    }
    // Duplicates are not filtered: a button added twice is listed twice, and hideAndForget later
    // removes both entries.
    objects.push_back(object);
}

void CGUIObjectContainer::setFocus(CScreenButton* object)
{
    if (!object)
        return;
    focused = object;
    // A button can get the focus without having been added, so its node may still need the
    // listener that draws the highlight.
    listenToFocused();
}

void CGUIObjectContainer::listenToFocused()
{
    CLayoutObj* node = nodeOf(focused);
    if (node && !node->listener)
        node->listener = this;
}

bool CGUIObjectContainer::moveFocus(CScreenButton* CScreenButton::*link)
{
    if (!focused)
        return false;
    bool moved = false;
    int steps = 0;
    // From A with links A, B, C and B hidden, the focus lands on C. The walk gives up at the end
    // of the links or when it is back at the focused button. If A leads to B, B to C and C back to
    // B, with B and C hidden, it does not meet A again, and only the step count ends it.
    for (CScreenButton* o = focused->*link; o && o != focused && steps < longestWalk; o = o->*link, ++steps) {
        if (o->layoutNode && o->layoutNode->visible) {
            focused = o;
            moved = true;
            break;
        }
    }
    // This also runs when the focus stayed where it was, so a focused node whose listener has been
    // cleared gets one again.
    listenToFocused();
    return moved;
}

bool CGUIObjectContainer::focusRight()
{
    return moveFocus(&CScreenButton::right);
}
bool CGUIObjectContainer::focusLeft()
{
    return moveFocus(&CScreenButton::left);
}
bool CGUIObjectContainer::focusUp()
{
    return moveFocus(&CScreenButton::up);
}
bool CGUIObjectContainer::focusDown()
{
    return moveFocus(&CScreenButton::down);
}

bool CGUIObjectContainer::followMenuInput(const CControllerState* input)
{
    if (!input)
        return false;
    if (input->stick[1] < 0.0f)
        focusUp();
    else if (input->stick[1] > 0.0f)
        focusDown();
    // The focus has moved by now, so a caller that acts on true finds the newly focused button.
    // The result says nothing about whether the focus moved.
    return input->flags[0] != 0;
}

void CGUIObjectContainer::setText(CScreenButton* object, const std::string& text)
{
    if (CLayoutObj* node = nodeOf(object))
        node->setText(text, -1.0f);
}

void CGUIObjectContainer::setText(CScreenButton* object, const std::u32string& text)
{
    if (CLayoutObj* node = nodeOf(object))
        node->setTextU32(text, -1.0f);
}

void CGUIObjectContainer::setNumber(CScreenButton* object, long long number)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", number);
    setText(object, std::string(digits));
}

void CGUIObjectContainer::setNumber(CScreenButton* object, int number)
{
    setNumber(object, static_cast<long long>(number));
}

void CGUIObjectContainer::setNumber(CScreenButton* object, float number)
{
    setText(object, std::to_string(number));
}

std::string CGUIObjectContainer::getText(CScreenButton* object) const
{
    CLayoutObj* node = nodeOf(object);
    return node ? node->text : std::string();
}

std::u32string CGUIObjectContainer::getTextU32(CScreenButton* object) const
{
    CLayoutObj* node = nodeOf(object);
    return node ? node->textU32 : std::u32string();
}

void CGUIObjectContainer::setImage(CScreenButton* object, CTexture* texture)
{
    if (CLayoutObj* node = nodeOf(object))
        node->setImage(texture);
}

CTexture* CGUIObjectContainer::getImage(CScreenButton* object) const
{
    CLayoutObj* node = nodeOf(object);
    return node ? node->image : nullptr;
}

void CGUIObjectContainer::setVisible(CScreenButton* object, bool on)
{
    if (CLayoutObj* node = nodeOf(object))
        node->visible = on;
}

bool CGUIObjectContainer::isVisible(CScreenButton* object) const
{
    CLayoutObj* node = nodeOf(object);
    return node && node->visible;
}

void CGUIObjectContainer::onAfterDraw(CLayoutObj* node, const Color& colour)
{
    if (highlightOff || !node || !node->visible || !focused || focused->layoutNode != node || !spriteBatch)
        return;
    // min writes its result into highlightColour, which is kept between draws. Without this reset,
    // an alpha lowered during a fade would stay low afterwards.
    highlightColour.a = 1.0f;
    highlightColour.min(colour);
    if (focused->highlight) {
        // The picture's position is an offset from the node's corner: a node at (100, 50) with
        // offset (-4, -4) puts it at (96, 46).
        highlightPosition.set(node->getX() + focused->position.x, node->getY() + focused->position.y);
        spriteBatch->addImageRegion(focused->highlight, highlightPosition, nullptr, highlightColour, 0.0f,
                                    *Vector2D::zero, node->scale, 0);
        return;
    }
    // Without a highlight picture the node's own image, added over itself, brightens it.
    spriteBatch->flush();
    // The flushes before and after the image keep this blend mode away from pictures queued
    // earlier or later.
    spriteBatch->addBlendMode(1);
    highlightRect.x = node->getX();
    highlightRect.y = node->getY();
    highlightRect.width = node->width;
    highlightRect.height = node->height;
    spriteBatch->addImageTransformed(node->image, &highlightRect, nullptr, highlightColour, 0.0f, *Vector2D::zero, 0);
    spriteBatch->flush();
    spriteBatch->addStateReset();
}

CLayoutObj* CGUIObjectContainer::labelOf(CScreenButton* object)
{
    CLayoutObj* node = nodeOf(object);
    CLayoutObj* label = node ? node->prev : nullptr;
    // The node just before the button's own counts as its label only if it has text; a plain
    // picture in that place is left alone.
    return label && !label->text.empty() ? label : nullptr;
}

void CGUIObjectContainer::hideAndForget(CScreenButton* object)
{
    if (CLayoutObj* node = nodeOf(object))
        node->visible = false;
    if (CLayoutObj* label = labelOf(object))
        label->visible = false;
    objects.remove(object);
}

void CGUIObjectContainer::removeObject(CScreenButton* object, CScreenButton* stop, int shift)
{
    if (!object || !object->layoutNode)
        return;
    if (object == first)
        first = object->down;
    if (CScreenButton* below = object->down) {
        // The distance is measured before any node moves. A button at y 100 with the next one at
        // 140 gives 40; the cast drops fractions, so 40.5 also gives 40. A shift other than 0 is
        // used as passed.
        if (shift == 0 && below->layoutNode)
            shift = static_cast<int>(below->layoutNode->getY() - object->layoutNode->getY());
        int steps = 0;
        // The stop button itself does not move. The other tests end the walk in a column whose
        // links form a ring.
        for (CScreenButton* o = below; o && o != stop && o != first && o != object && steps < longestWalk;
             o = o->down, ++steps) {
            if (o->layoutNode)
                o->layoutNode->scrollBy(0.0f, static_cast<float>(-shift));
            // The label is a node of its own and does not follow the button's node, so it is
            // scrolled by the same amount.
            if (CLayoutObj* label = labelOf(o))
                label->scrollBy(0.0f, static_cast<float>(-shift));
        }
    }
    // Relinking comes after the walk, which in a ring can end by arriving back at the object; that
    // works only while its upper neighbour still links to it. With A, B, C and B removed, A's down
    // becomes C and C's up becomes A.
    if (object->down)
        object->down->up = object->up;
    if (object->up)
        object->up->down = object->down;
    if (object->left)
        object->left->right = object->right;
    if (object->right)
        object->right->left = object->left;
    hideAndForget(object);
}

void CGUIObjectContainer::detachObject(CScreenButton* object)
{
    if (!object || !object->layoutNode)
        return;
    // A neighbour is relinked only if it points back at this button. If several buttons in a
    // column lead right to this one while its left leads to just the first of them, only that
    // first one is changed.
    if (object->down && object->down->up == object)
        object->down->up = object->up;
    if (object->up && object->up->down == object)
        object->up->down = object->down;
    if (object->left && object->left->right == object)
        object->left->right = object->right;
    if (object->right && object->right->left == object)
        object->right->left = object->left;
    hideAndForget(object);
}
