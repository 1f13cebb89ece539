/*
 * Runs a screen from loading its layout through fading in, input and fading out to its
 * destruction. show and close choose the fade direction; update moves the alpha over the following
 * frames and finishes the fade by setting shown or calling onClosed. Gamepad and pointer input
 * both work on the focus in gui and report through onFocusChanged and onSelect, which derived
 * screens can override. Changes of layer order and deletion are handed to the screen list as
 * queued requests.
 */
#include "CGameScreen.h"

#include "CControllerState.h"
#include "CLayoutObj.h"
#include "CResourceManager.h"
#include "CScreenButton.h"
#include "CSpriteBatch.h"
#include "CScreenList.h"
#include "RenderView.h"
#include "InputCodes.h"
#include "TouchCollection.h"

#include <algorithm>

CScreenButton* CGameScreen::pressedObject = nullptr;

namespace {

// The letterbox border above and below a centred screen; this system keeps none.
constexpr float borderHeight = 0.0f;

}  // namespace

CGameScreen::CGameScreen() = default;

CGameScreen::CGameScreen(CScreenList* screens, const std::string& layoutFile, CTexture* border, int kind, int width,
                         int height)
    : kind(kind), screenSize(static_cast<float>(width), static_cast<float>(height)), screens(screens),
      batch(spriteBatch)
{
    root = CLayoutObj::load(layoutFile, 0, 0, true, 1.0f, 1.0f);
    if (root) {
        hintNodes[1] = root->findChild("controllerA");
        hintNodes[2] = root->findChild("controllerB");
        hintNodes[3] = root->findChild("controllerX");
        hintNodes[0] = root->findChild("controllerY");
        borderTexture = border;
        // layoutBase is called directly because a derived layout() cannot be reached while the
        // base class is still being constructed.
        layoutBase();
    }
    if (screens)
        screens->add(this);
}

CGameScreen::~CGameScreen()
{
    if (screens) {
        // The texture passed to the constructor is given back here, so the caller hands over its
        // claim on it.
        if (borderTexture && currentResourceManager)
            currentResourceManager->releaseTexture(borderTexture);
        // A screen deleted directly must not stay behind in the layers or their queues.
        screens->forget(this);
    }
    CLayoutObj::destroyTree(root);
    root = nullptr;
}

void CGameScreen::layout()
{
    layoutBase();
}

void CGameScreen::layoutBase()
{
    if (!root)
        return;
    if (kind == 0) {
        root->setScrollWithSiblings(0.0f, static_cast<float>(visibleAreaTopOffset));
    } else if (kind == 1) {
        if (borderTexture) {
            // The extra unit makes a strip overlap the screen's edge: a border of 40 would give a
            // strip of 41 starting at -40. With a border of 0 the height is exactly 1, and draw,
            // which asks for more than 1, leaves the strips out.
            const float stripHeight = static_cast<float>(static_cast<int>(borderHeight)) + 1.0f;
            topBorder.x = 0.0f;
            topBorder.y = -borderHeight;
            topBorder.width = designWidth;
            topBorder.height = stripHeight;
            bottomBorder.x = 0.0f;
            bottomBorder.y = screenSize.y;
            bottomBorder.width = designWidth;
            bottomBorder.height = stripHeight;
        }
        // Half of the spare height goes above the screen: a canvas of 720 and a screen of 640 give
        // 40. A screen taller than the canvas gives a negative offset.
        root->setScrollWithSiblings(0.0f, (designHeight - screenSize.y) / 2.0f);
    }
}

void CGameScreen::draw()
{
    if (kind == 1 && borderTexture && topBorder.height > 1.0f && batch) {
        batch->addImage(borderTexture, topBorder, fadeColour);
        batch->addImage(borderTexture, bottomBorder, fadeColour);
    }
    if (root)
        root->draw(fadeColour);
}

void CGameScreen::update(float dt)
{
    if (fadingIn) {
        if (fadeColour.a < 1.0f) {
            // At speed 4 a step of 0.05 seconds adds 0.2, so a full fade takes about five steps or
            // a quarter of a second.
            fadeColour.addAlpha(dt * fadeSpeed);
            if (fadeColour.a >= 1.0f) {
                shown = true;
                fading = 0;
            }
        }
    } else if (fadeColour.a > 0.0f) {
        fadeColour.addAlpha(-dt * fadeSpeed);
        if (fadeColour.a <= 0.0f) {
            // The flags are cleared before onClosed, so an override that calls show() keeps the
            // values show sets. The members are still used after the call, so an override must not
            // delete the screen directly; destroyLater is the way to do it.
            active = 0;
            fading = 0;
            onClosed();
        }
    }
    if (root)
        root->updateChain(dt);
    // Hint visibility is rewritten on every update, so a value set elsewhere lasts only until the
    // next one.
    for (CLayoutObj* hint : hintNodes)
        if (hint)
            hint->visible = controllerInUse;
    // The branch above is skipped when the alpha is already 1, for instance after being set from
    // outside, so the end of the fade-in is settled here as well.
    if (fadingIn && fadeColour.a >= 1.0f) {
        shown = true;
        fading = 0;
    }
}

void CGameScreen::show()
{
    active = 1;
    shown = false;
    screenTransition = true;
    // A screen that is already visible also starts again from alpha 0.
    fadeColour.set(1.0f, 1.0f, 1.0f, 0.0f);
    fadingIn = true;
    fading = 1;
    layout();
}

void CGameScreen::close()
{
    shown = false;
    // The screen stays active during the fade-out, since it has to be drawn until the alpha
    // reaches 0.
    active = 1;
    screenTransition = true;
    fadingIn = false;
    // At alpha 0 the fade-out branch of update would not run, so closing has to finish here.
    // Closing an already closed screen therefore calls onClosed again.
    if (fadeColour.a <= 0.0f) {
        active = 0;
        fading = 0;
        onClosed();
    } else {
        fading = 1;
    }
}

void CGameScreen::addGuiObject(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container,
                               CScreenButton* CScreenButton::*forward, CScreenButton* CScreenButton::*back)
{
    (container ? container : &gui)->addObject(object);
    // A null previous starts a new column or row; a value left over from an earlier one would link
    // the two.
    if (previous) {
        previous->*forward = object;
        object->*back = previous;
    }
    previous = object;
}

void CGameScreen::addGuiObjectBelow(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container)
{
    // A skipped button leaves previous unchanged, so the next one is linked to the last button
    // accepted.
    if (object && object->layoutNode)
        addGuiObject(object, previous, container, &CScreenButton::down, &CScreenButton::up);
}

void CGameScreen::addGuiObjectRight(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container)
{
    if (object)
        addGuiObject(object, previous, container, &CScreenButton::right, &CScreenButton::left);
}

void CGameScreen::handleNavigation(CControllerState* state)
{
    if (!state)
        return;
    const float horizontal = state->stick[0], vertical = state->stick[1];
    // The axes are handled one after the other, so a diagonal moves right or left first and then
    // up or down from there. onFocusChanged is called even if the focus found no new button.
    if (horizontal > 0.0f) {
        gui.focusRight();
        onFocusChanged(gui.focused);
    } else if (horizontal < 0.0f) {
        gui.focusLeft();
        onFocusChanged(gui.focused);
    }
    if (vertical > 0.0f) {
        gui.focusDown();
        onFocusChanged(gui.focused);
    } else if (vertical < 0.0f) {
        gui.focusUp();
        onFocusChanged(gui.focused);
    }
    // Selection follows the moves and so goes to the newly focused button; the argument is null
    // while gui has no focus.
    if (state->flags[0])
        onSelect(gui.focused);
}

void CGameScreen::handlePointer()
{
    if (!screens || !screens->pointerState)
        return;
    Vector2D* at = screens->pointerState->getPosition(0);
    if (!at)
        return;
    const bool downNow = screens->pointerState->isDown(0) != 0;
    // Without a previous state the pointer counts as up, so a contact in the first frame is taken
    // as a press.
    const bool downBefore = screens->previousPointerState && screens->previousPointerState->isDown(0) != 0;

    CScreenButton* hit = nullptr;
    // Where buttons overlap, the one added first wins.
    for (CScreenButton* object : gui.objects)
        if (object && object->layoutNode && object->layoutNode->contains(*at)) {
            hit = object;
            break;
        }
    if (!hit)
        return;
    gui.highlightOff = false;
    if (hit != gui.focused) {
        gui.setFocus(hit);
        onFocusChanged(hit);
    }
    if (downNow && !downBefore) {
        // Pressing on A, sliding to B and releasing selects nothing, because the release finds B
        // while A is remembered.
        pressedObject = hit;
    } else if (!downNow && downBefore) {
        if (hit == pressedObject)
            onSelect(hit);
        pressedObject = nullptr;
    }
}

void CGameScreen::bringToFront()
{
    if (screens)
        screens->queueBringToFront(this);
}

void CGameScreen::sendToBack()
{
    if (screens)
        screens->queueSendToBack(this);
}

void CGameScreen::destroyLater()
{
    // A screen without a list is not deleted by this call; its owner has to do that.
    if (screens)
        screens->queueDelete(this);
}
