// Drawing layout trees through the framework's sprite batch.
#include "CLayoutObj.h"

#include "CFont.h"
#include "CLayOutObjListener.h"
#include "CQuadRect.h"
#include "CSpriteAnimation.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "RenderView.h"

namespace {

// Images and frames further than this outside the canvas are skipped before any batch work.
constexpr float cullMargin = 256.0f;

}  // namespace

// Rebuilds drawColour from white and the node's alpha before combining it with the caller's
// colour, so nothing is left over from an earlier draw.
void CLayoutObj::computeDrawColour(const Color& colour)
{
    drawColour.set(1.0f, 1.0f, 1.0f, 1.0f);
    if (alpha != 1.0f)
        drawColour.a = alpha;
    drawColour.min(colour);
}

// Sprites already queued must go out under the old state before the blending changes. Normal nodes
// return at once and so stay in the running batch.
void CLayoutObj::beginBlend()
{
    if (blendMode == 2)
        return;
    spriteBatch->flush();
    spriteBatch->addState(blendMode, nullptr, nullptr);
}

// The node's own sprites must be flushed before the state is changed again, or they would be drawn
// with the next one. The test mirrors beginBlend, so blendMode must not change between the two
// calls.
void CLayoutObj::endBlend()
{
    if (blendMode == 2)
        return;
    spriteBatch->flush();
    spriteBatch->addModelMatrix(nullptr, nullptr);
}

// Textures loaded by name have no offset of their own, so the offset added to the target and
// used as the unscaled origin is always zero here.
void CLayoutObj::drawContent(const Color& colour, bool cull, bool scrolledText)
{
    // Worked out afresh on each draw and after onBeforeDraw, so a listener may still move or
    // scroll the node there.
    drawPosition->set(position->x + scrollX, position->y + scrollY);
    const float dx = drawPosition->x, dy = drawPosition->y;

    // Culling compares the unturned rectangle with the canvas widened by the margin. An image 100
    // high is skipped at y -356, where its lower edge is at -256, and drawn at -355. A width or
    // height of zero draws no image in either mode.
    if (image && visible && width > 0.0f && height > 0.0f &&
        (!cull ||
         (dy < designHeight + cullMargin && dy + height > -cullMargin && dx < designWidth + cullMargin &&
          dx + width > -cullMargin))) {
        computeDrawColour(colour);
        beginBlend();
        targetRect->x = dx;
        targetRect->y = dy;
        targetRect->width = width;
        targetRect->height = height;
        // Culled drawing turns an image about its centre unless the node keeps its origin;
        // drawNode places it by its top-left corner.
        if (cull && !dontscaleorigin)
            drawOrigin.set(width / 2.0f, height / 2.0f);
        else
            drawOrigin.setZero();
        CQuadRect* region = nullptr;
        if (sourceRect) {
            // The target shrinks to the part's size, so the part is shown at the node's scale and
            // not stretched over the full node.
            targetRect->width = sourceRect->width;
            targetRect->height = sourceRect->height;
            // Displayed units are turned back into texels. An image 200 wide shown 100 wide has
            // scale 0.5, so a part at x 10 and 40 wide reads texels from 20, 80 wide. A zero scale
            // leaves the value as it is.
            texelRect->x = imageScaleX != 0.0f ? sourceRect->x / imageScaleX : sourceRect->x;
            texelRect->width = imageScaleX != 0.0f ? sourceRect->width / imageScaleX : sourceRect->width;
            texelRect->y = imageScaleY != 0.0f ? sourceRect->y / imageScaleY : sourceRect->y;
            texelRect->height = imageScaleY != 0.0f ? sourceRect->height / imageScaleY : sourceRect->height;
            region = texelRect;
        }
        spriteBatch->addImageTransformed(image, targetRect, region, drawColour, rotation, drawOrigin, 0);
        endBlend();
    }

    if (animation && visible) {
        // The frame can be null, and then nothing is drawn for the animation.
        CTexture* frame = animation->currentFrame();
        if (frame &&
            (!cull || (dy < designHeight + cullMargin && dy + static_cast<float>(frame->height) > -cullMargin))) {
            computeDrawColour(colour);
            beginBlend();
            drawOrigin.setZero();
            frameRect->x = dx;
            frameRect->y = dy;
            // The frame is stretched to the node's size, which setAnimation took from the frame
            // current at that time unless the size was fixed.
            frameRect->width = width;
            frameRect->height = height;
            spriteBatch->addImageTransformed(frame, frameRect, nullptr, drawColour, rotation, drawOrigin, 0);
            endBlend();
        }
    }

    // utf32Text names the string set last, so the emptiness test and the drawing must both follow
    // it.
    const bool wide = utf32Text;
    if (visible && font && (wide ? !textU32.empty() : !text.empty()) &&
        (!cull ||
         (dy < designHeight + cullMargin && dy + height > -cullMargin && dx < designWidth && dx + width > 0.0f))) {
        computeDrawColour(colour);
        beginBlend();
        // draw places the text with the scroll offset, drawNode at the plain position.
        const Vector2D& at = scrolledText ? *drawPosition : *position;
        if (wide)
            spriteBatch->addText(font, textU32, at, drawColour, scale);
        else
            spriteBatch->addText(font, text, at, drawColour, scale);
        endBlend();
    }
}

void CLayoutObj::draw(const Color& colour)
{
    if (!spriteBatch)
        return;
    // The next pointer is read after the listener calls and the children, so a listener must not
    // free the node being drawn. Hidden nodes still reach their listener, but their content and
    // whole subtree are skipped.
    for (CLayoutObj* n = this; n; n = n->next) {
        if (n->listener)
            n->listener->onBeforeDraw(n, colour);
        n->drawContent(colour, true, true);
        if (n->listener)
            n->listener->onAfterDraw(n, colour);
        // A node's alpha does not pass to its children.
        if (n->firstChild && n->visible)
            n->firstChild->draw(colour);
    }
}

void CLayoutObj::drawNode(const Color& colour, bool force)
{
    if (!spriteBatch || (!visible && !force))
        return;
    if (listener)
        listener->onBeforeDraw(this, colour);
    drawContent(colour, false, false);
    // The children go through draw, so they are culled even though this node is not.
    if (firstChild && visible)
        firstChild->draw(colour);
    if (listener)
        listener->onAfterDraw(this, colour);
}
