/*
 * Builds, measures, moves, tests and frees the nodes of a layout tree, which hang together by raw
 * parent, firstChild, next and prev pointers. Content setters derive a node's size and, for
 * pictures and texts, realign it against its parent or the design canvas. Walks come in two kinds:
 * some cover one node and its subtree, others also run along the following siblings, and the first
 * kind enters its children through the second. Scroll offsets are stored apart from positions and
 * join them only in hit tests, the getters and drawing. Neighbours must stay linked correctly,
 * because each walk and the final destruction trust these pointers.
 */
#include "CLayoutObj.h"

#include "CFont.h"
#include "CLayOutObjListener.h"
#include "CQuadRect.h"
#include "CResourceManager.h"
#include "CSpriteAnimation.h"
#include "CTexture.h"
#include "MathH.h"
#include "RenderView.h"

#include <algorithm>

CLayoutObj::CLayoutObj()
{
    // The pointer fields start null through their initialisers in the class, so this first reset
    // allocates the scratch rectangles and vectors.
    reset();
}

CLayoutObj::~CLayoutObj()
{
    // Content goes back to its owners before the node's own scratch objects are deleted.
    freeResources();
    delete position;
    delete drawPosition;
    delete targetRect;
    delete texelRect;
    delete frameRect;
}

void CLayoutObj::freeResources()
{
    animation = CSpriteAnimation::destroy(animation);
    // Fonts and textures belong to the resource manager, so they are released through it and not
    // deleted; without a manager the pointers are just dropped.
    CResourceManager* manager = currentResourceManager;
    if (font && manager)
        manager->releaseFont(font);
    font = nullptr;
    if (image && manager)
        manager->releaseTexture(image);
    image = nullptr;
    delete sourceRect;
    sourceRect = nullptr;
}

void CLayoutObj::reset()
{
    halign = valign = 0;
    next = prev = parent = firstChild = nullptr;
    listener = nullptr;
    scrollX = scrollY = 0.0f;
    name.clear();
    rotation = 0.0f;
    alpha = 1.0f;
    x = y = 0.0f;
    height = width = 0.0f;
    initialX = initialY = initialWidth = initialHeight = 0.0f;
    initialScale = 1.0f;
    widthFixed = heightFixed = false;
    speedX = speedY = 1.0f;
    basePosition.setZero();
    // Allocated only when null, here and for the other scratch objects, so a later reset reuses
    // them and pointers to them stay valid.
    if (!position)
        position = new Vector2D();
    position->setZero();
    depth = 0.0f;
    image = nullptr;
    font = nullptr;
    text.clear();
    textU32.clear();
    utf32Text = false;
    animation = nullptr;
    blendMode = 2;
    if (!targetRect)
        targetRect = new CQuadRect();
    if (!texelRect)
        texelRect = new CQuadRect();
    if (!frameRect)
        frameRect = new CQuadRect();
    sourceRect = nullptr;
    visible = true;
    drawOrigin.setZero();
    drawColour.setZero();
    dontscaleorigin = false;
    imageScaleX = imageScaleY = 1.0f;
    scale = 1.0f;
    if (!drawPosition)
        drawPosition = new Vector2D();
    drawPosition->setZero();
}

// --- content ---------------------------------------------------------------------------

void CLayoutObj::setImage(CTexture* texture)
{
    // A null texture leaves the node's size, image scales and position as they were.
    image = texture;
    if (!texture)
        return;
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // Each axis is settled on its own. A fixed width of 100 with a texture 200 wide gives
    // imageScaleX 0.5, while a free width becomes 200 at scale 1. The test of w also keeps the
    // division away from zero.
    if (widthFixed && w > 0.0f) {
        imageScaleX = width / w;
    } else {
        imageScaleX = 1.0f;
        if (!widthFixed)
            width = w;
    }
    if (heightFixed && h > 0.0f) {
        imageScaleY = height / h;
    } else {
        imageScaleY = 1.0f;
        if (!heightFixed)
            height = h;
    }
    // The size may have changed, and right or centre alignment depends on it.
    applyAlignment();
}

namespace {

// A text in a font: the node takes the text's size at its scale, less the font's baseline.
template <typename Text> void takeTextSize(CLayoutObj& node, const Text& text)
{
    // Without a text or a font the old size stays, so the font must be set before the text for the
    // node to be measured.
    if (text.empty() || !node.font)
        return;
    Vector2D* size = node.font->measureText(text);
    if (!size)
        return;
    node.width = size->x * node.scale;
    // The baseline is taken off unscaled: a measured height of 40 at scale 0.5 with baseline 5
    // gives 20 - 5 = 15.
    node.height = size->y * node.scale - static_cast<float>(node.font->baseline);
    node.applyAlignment();
}

}  // namespace

void CLayoutObj::setText(const std::string& newText, float newScale)
{
    text = newText;
    utf32Text = false;
    // The scale has to be stored before the measuring, which multiplies by it.
    if (newScale > -1.0f)
        scale = newScale;
    takeTextSize(*this, text);
}

void CLayoutObj::setTextU32(const std::u32string& newText, float newScale)
{
    textU32 = newText;
    // This flag picks the string that is drawn; the other string may still hold an earlier text.
    utf32Text = true;
    if (newScale > -1.0f)
        scale = newScale;
    takeTextSize(*this, textU32);
}

void CLayoutObj::setAnimation(CSpriteAnimation* newAnimation)
{
    // The node owns its animation, so a replaced one is destroyed, but setting the same one again
    // must not destroy it.
    if (animation && animation != newAnimation)
        CSpriteAnimation::destroy(animation);
    animation = newAnimation;
    if (!animation)
        return;
    if (CTexture* frame = animation->currentFrame()) {
        // A fixed size wins over the frame's size; the frame is then stretched to it when drawn.
        if (!widthFixed)
            width = static_cast<float>(frame->width);
        if (!heightFixed)
            height = static_cast<float>(frame->height);
    }
}

void CLayoutObj::setSourceRect(float sx, float sy, float sw, float sh)
{
    // The rectangle is created on first use, and from then on its presence switches both drawing
    // and hit tests to a part of the image. Its values are in the node's displayed units, not in
    // texels.
    if (!sourceRect)
        sourceRect = new CQuadRect();
    sourceRect->x = sx;
    sourceRect->y = sy;
    sourceRect->width = sw;
    sourceRect->height = sh;
}

// Starts again from basePosition each time, so repeated calls do not add up. With a parent at x
// 100 and 400 wide, a right-aligned child 50 wide whose base x is 100 lands at 100 + 400 - 50 =
// 450, and its right edge meets the parent's at 500.
void CLayoutObj::applyAlignment()
{
    *position = basePosition;
    const float referenceWidth = parent ? parent->width : designWidth;
    const float referenceHeight = parent ? parent->height : designHeight;
    if (halign == 1)
        position->x += referenceWidth - width;
    else if (halign == 2)
        position->x += (referenceWidth - width) / 2.0f;
    if (valign == 1)
        position->y += referenceHeight - height;
    else if (valign == 2)
        position->y += (referenceHeight - height) / 2.0f;
    x = position->x;
    y = position->y;
}

void CLayoutObj::setPosition(const Vector2D& p)
{
    *position = p;
    // The base moves too, so a later applyAlignment starts from p and not from the old place.
    basePosition = p;
    x = p.x;
    y = p.y;
}

void CLayoutObj::setPosition(int px, int py)
{
    setPosition(Vector2D(static_cast<float>(px), static_cast<float>(py)));
}

// Sizes come from the texture or the stored initial size, never from the current size, so calling
// this twice with 0.5 still gives half size and not a quarter.
void CLayoutObj::applyImageScale(float s)
{
    imageScaleX = imageScaleY = s;
    if (image) {
        width = static_cast<float>(image->width) * s;
        height = static_cast<float>(image->height) * s;
    } else {
        width = initialWidth * s;
        height = initialHeight * s;
    }
}

void CLayoutObj::setTreeScale(float s)
{
    for (CLayoutObj* n = this; n; n = n->next) {
        if (n->firstChild)
            n->firstChild->setTreeScale(s);
        n->applyImageScale(s);
        n->scale = s;
        // Positions are absolute, so each node scales its own initial position and needs nothing
        // from its parent.
        n->setPosition(Vector2D(n->initialX * s, n->initialY * s));
    }
}

void CLayoutObj::setAlpha(float a)
{
    alpha = a;
    // Drawing does not hand a node's alpha to its children, so the value is written into the whole
    // subtree. It replaces the alpha each descendant had.
    if (firstChild)
        firstChild->setChainAlpha(a);
}

void CLayoutObj::setChainAlpha(float a)
{
    for (CLayoutObj* n = this; n; n = n->next)
        n->setAlpha(a);
}

// --- hit tests -----------------------------------------------------------------------------

namespace {

// The top-left corner used for hit tests, scroll included. With a source rectangle it is the
// corner of the whole image, shifted so that the drawn part falls on the node's position: x 100
// with a source x of 30 gives 70.
void rectOf(const CLayoutObj* n, float& rx, float& ry)
{
    rx = n->x + n->scrollX - (n->sourceRect ? n->sourceRect->x : 0.0f);
    ry = n->y + n->scrollY - (n->sourceRect ? n->sourceRect->y : 0.0f);
}

}  // namespace

bool CLayoutObj::containsPoint(float px, float py) const
{
    // The point is tested as a square of side 1. For a node at x 10 and 20 wide, whole coordinates
    // 10 to 29 hit, while 9 and 30 only touch an edge and miss.
    return overlapsQuad(CQuadRect(px, py, 1.0f, 1.0f));
}

bool CLayoutObj::contains(const Vector2D& p) const
{
    return containsPoint(p.x, p.y);
}

bool CLayoutObj::overlapsRect(float rx, float ry, float rw, float rh) const
{
    return overlapsQuad(CQuadRect(rx, ry, rw - 1.0f, rh));
}

bool CLayoutObj::overlaps(const CLayoutObj* other) const
{
    if (!other)
        return false;
    float ox, oy;
    // The other node's corner is worked out as this node's is, so both sides of the comparison
    // include scroll and source offsets.
    rectOf(other, ox, oy);
    return overlapsQuad(CQuadRect(ox, oy, other->width, other->height));
}

bool CLayoutObj::overlapsQuad(const CQuadRect& r) const
{
    float nx, ny;
    rectOf(this, nx, ny);
    return MathH::rectsOverlap(nx, ny, width, height, r.x, r.y, r.width, r.height);
}

// --- tree ----------------------------------------------------------------------------------

CLayoutObj* CLayoutObj::findChild(const std::string& childName)
{
    // Unnamed nodes have an empty name, so an empty search would otherwise match the first of
    // them.
    if (childName.empty())
        return nullptr;
    if (name == childName)
        return this;
    // The first match in document order wins when names repeat.
    for (CLayoutObj* c = firstChild; c; c = c->next)
        if (CLayoutObj* found = c->findChild(childName))
            return found;
    return nullptr;
}

// Splices n in behind this node. n must already be out of any other chain, since its former
// neighbours are not updated here.
void CLayoutObj::insertAfter(CLayoutObj* n)
{
    if (!n || n == this)
        return;
    n->prev = this;
    n->next = next;
    if (next)
        next->prev = n;
    next = n;
    // n takes over this node's scroll on top of its own, so it appears moved along with its new
    // neighbour.
    n->scrollX += scrollX;
    n->scrollY += scrollY;
    if (n->image) {
        // The size only grows: a node 50 wide with a texture 80 wide becomes 80, one that is 120
        // wide stays so.
        n->width = std::max(n->width, static_cast<float>(n->image->width));
        n->height = std::max(n->height, static_cast<float>(n->image->height));
    }
    if (n->animation)
        if (CTexture* frame = n->animation->currentFrame()) {
            n->width = std::max(n->width, static_cast<float>(frame->width));
            n->height = std::max(n->height, static_cast<float>(frame->height));
        }
}

// Takes the node out of its sibling chain but leaves its subtree and its parent pointer alone; the
// caller then holds the node.
void CLayoutObj::unlink()
{
    if (prev)
        prev->next = next;
    else if (parent && parent->firstChild == this)
        parent->firstChild = next;  // else the parent would keep the unlinked node and lose the rest
    if (next)
        next->prev = prev;
    next = prev = nullptr;
}

// The siblings and parent of n are not updated, so a node that is still linked must be unlinked
// first unless its whole chain is going too.
void CLayoutObj::destroyTree(CLayoutObj* n)
{
    if (!n)
        return;
    if (n->listener) {
        // The listener hears of it while the children and links are still in place.
        n->listener->onObjectDestroyed(n);
        n->listener = nullptr;
    }
    destroyChain(n->firstChild);
    n->firstChild = nullptr;
    n->next = n->prev = n->parent = nullptr;
    delete n;
}

void CLayoutObj::destroyChain(CLayoutObj* n)
{
    while (n) {
        // The next pointer must be read first, because destroyTree frees n.
        CLayoutObj* following = n->next;
        destroyTree(n);
        n = following;
    }
}

// Only the texture's data is dropped and each node keeps its image pointer, which is how
// reloadTextures finds the same textures again. Animation frames are not touched.
void CLayoutObj::unloadTextures()
{
    for (CLayoutObj* n = this; n; n = n->next) {
        if (n->image)
            n->image->unload();
        if (n->firstChild)
            n->firstChild->unloadTextures();
    }
}

void CLayoutObj::reloadTextures()
{
    for (CLayoutObj* n = this; n; n = n->next) {
        if (n->image)
            n->image->ensureLoaded();
        if (n->firstChild)
            n->firstChild->reloadTextures();
    }
}

void CLayoutObj::update(float dt)
{
    if (animation)
        animation->update(dt);
    // The children go through updateChain, which calls update on each sibling, so the two recurse
    // together over the subtree.
    if (firstChild)
        firstChild->updateChain(dt);
}

void CLayoutObj::updateChain(float dt)
{
    for (CLayoutObj* n = this; n; n = n->next)
        n->update(dt);
}

// --- scrolling -----------------------------------------------------------------------------

void CLayoutObj::applyScroll(float sx, float sy)
{
    for (CLayoutObj* n = this; n; n = n->next) {
        // The same sx goes down to all levels, so speeds do not multiply: with sx 100 a child at
        // speed 0.5 gets 50, and its own child at speed 0.2 gets 20, not 10.
        n->scrollX = n->speedX * sx;
        n->scrollY = n->speedY * sy;
        if (n->firstChild)
            n->firstChild->applyScroll(sx, sy);
    }
}

void CLayoutObj::setScroll(float sx, float sy)
{
    // The node itself takes the offset as given; its own speed counts only when a walk from above
    // reaches it.
    scrollX = sx;
    scrollY = sy;
    if (firstChild)
        firstChild->applyScroll(sx, sy);
}

void CLayoutObj::setScrollWithSiblings(float sx, float sy)
{
    setScroll(sx, sy);
    if (next)
        next->applyScroll(sx, sy);
}

void CLayoutObj::setScrollKeepFirstChild(float sx, float sy)
{
    scrollX = sx;
    scrollY = sy;
    // The first child also takes the offset unscaled, while that child's siblings and all deeper
    // nodes use their speeds.
    if (firstChild)
        firstChild->setScrollWithSiblings(sx, sy);
}

void CLayoutObj::scrollChainBy(float dx, float dy)
{
    for (CLayoutObj* n = this; n; n = n->next) {
        n->scrollX += n->speedX * dx;
        n->scrollY += n->speedY * dy;
        if (n->firstChild)
            n->firstChild->scrollChainBy(dx, dy);
    }
}

void CLayoutObj::scrollBy(float dx, float dy)
{
    scrollX += dx;
    scrollY += dy;
    if (firstChild)
        firstChild->scrollChainBy(dx, dy);
}

void CLayoutObj::scrollWithSiblingsBy(float dx, float dy)
{
    scrollBy(dx, dy);
    if (next)
        next->scrollChainBy(dx, dy);
}

void CLayoutObj::scrollBySpeed(float dx, float dy)
{
    // Unlike scrollBy, the node's own speed applies here, yet the children receive the unscaled dx
    // and dy.
    scrollX += speedX * dx;
    scrollY += speedY * dy;
    if (firstChild)
        firstChild->scrollChainBy(dx, dy);
}

void CLayoutObj::scrollChainXBy(float dx)
{
    for (CLayoutObj* n = this; n; n = n->next) {
        n->scrollX += n->speedX * dx;
        if (n->firstChild)
            n->firstChild->scrollChainXBy(dx);
    }
}

void CLayoutObj::setScrollX(float sx)
{
    scrollX = sx;
    if (firstChild)
        firstChild->scrollChainXBy(sx);
}

void CLayoutObj::setScrollXWithSiblings(float sx)
{
    // Scrolling back by the present offset first lets the additive walk below act as a set. From
    // 30 to 50, a sibling at speed 0.5 that stood at 15 goes to 0 and then to 25.
    scrollWithSiblingsBy(-scrollX, 0.0f);
    scrollX = sx;
    if (firstChild)
        firstChild->scrollChainXBy(sx);
    if (next)
        next->scrollChainXBy(sx);
}
