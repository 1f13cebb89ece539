#pragma once

#include <cstdint>
#include <string>

#include "CGUIObjectContainer.h"
#include "CScreenButton.h"
#include "CQuadRect.h"
#include "Color.h"
#include "Vector2D.h"

class CLayoutObj;
class CSpriteBatch;
class CScreenList;
class CTexture;
struct CControllerState;

// A screen of the game: a layer of the activity's screen list, with a layout tree read from a layout file, a
// container of focusable buttons, a fade colour that fades the whole screen in and out, and
// the gamepad hint nodes "controllerY", "controllerA", "controllerB", "controllerX" that show
// only while a gamepad is in use.
//
// The frame step updates a screen while `active` or `fading` is set and draws it while
// `active` is set. show/close set the screen-transition flag (CScreenList.h); layer order changes
// and deletion are queued and happen between frame steps.
//
// States: inactive -> show -> active, fading in -> shown (alpha 1) -> close -> active, fading
// out -> alpha 0 -> inactive, onClosed. Delete a screen before its list.
class CGameScreen
{
public:
    // A screen of no list, without layout: only the frame step's flags are used.
    CGameScreen();
    // Loads the layout (images placed by their top-left corner), places it and appends the
    // screen to the list (none for a null list). kind 0 is placed at the top of the visible area,
    // kind 1 centred vertically on the canvas.
    CGameScreen(CScreenList* screens, const std::string& layoutFile, CTexture* borderTexture, int kind, int width,
                int height);
    virtual ~CGameScreen();
    CGameScreen(const CGameScreen&) = delete;
    CGameScreen& operator=(const CGameScreen&) = delete;

    virtual void onSelect(CScreenButton* object) { (void)object; }
    virtual void onFocusChanged(CScreenButton* object) { (void)object; }
    virtual void layout();  // places the layout on the canvas (also after a size change)
    virtual void draw();    // queues the 2D drawing on the sprite batch
    virtual void update(float dt);
    virtual void draw3D() {}  // the screen's 3D models
    virtual void show();      // starts the fade-in from alpha 0
    virtual void close();     // starts the fade-out; at alpha 0 at once inactive and onClosed
    virtual void onClosed() {}

    // Builds a column top to bottom (previous down = object, object up = previous) and a row
    // left to right; `previous` becomes the object. A null container is the screen's own.
    void addGuiObjectBelow(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container);
    void addGuiObjectRight(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container);
    void handleNavigation(CControllerState* state);
    void handlePointer();  // a selection needs press and release on the same button

    void bringToFront();  // drawn last, on top
    void sendToBack();    // drawn first, underneath
    void destroyLater();  // removed from the layers and deleted

    int32_t kind = 0;
    float fadeSpeed = 4.0f;  // alpha per second
    Vector2D screenSize;
    Color fadeColour;  // white while visible; its alpha is the fade level
    CTexture* borderTexture = nullptr;
    CQuadRect topBorder, bottomBorder;
    CGUIObjectContainer gui;
    CLayoutObj* hintNodes[4] = {nullptr, nullptr, nullptr, nullptr};  // Y, A, B, X
    CScreenList* screens = nullptr;                                   // the list the screen belongs to
    CSpriteBatch* batch = nullptr;
    uint8_t active = 0;     // updated and drawn
    uint8_t fading = 0;     // a fade still runs: updated
    bool shown = false;     // the fade-in has completed
    bool fadingIn = false;  // between show and close
    CLayoutObj* root = nullptr;

    static CScreenButton* pressedObject;  // one for all screens

private:
    void layoutBase();
    void addGuiObject(CScreenButton* object, CScreenButton*& previous, CGUIObjectContainer* container,
                      CScreenButton* CScreenButton::*forward, CScreenButton* CScreenButton::*back);
};
