#pragma once

#include <list>
#include <string>

#include "CLayOutObjListener.h"
#include "CQuadRect.h"
#include "Color.h"
#include "Vector2D.h"

class CLayoutObj;
struct CControllerState;
class CScreenButton;
class CTexture;

// The focusable buttons of a screen, the one with the focus, and the focus highlight. Buttons
// are linked to their left, right, upper and lower neighbours; a focus move walks one kind of
// link and skips buttons whose node is hidden. The container listens to its buttons' nodes and
// draws the highlight after the focused node. It does not own the buttons.
class CGUIObjectContainer : private CLayOutObjListener
{
public:
    CGUIObjectContainer();
    ~CGUIObjectContainer() = default;
    CGUIObjectContainer(const CGUIObjectContainer&) = delete;
    CGUIObjectContainer& operator=(const CGUIObjectContainer&) = delete;

    void addObject(CScreenButton* object);
    void setFocus(CScreenButton* object);
    bool focusRight();
    bool focusLeft();
    bool focusUp();
    bool focusDown();
    // Menu navigation: a vertical value moves the focus up or down; true when it confirms.
    bool followMenuInput(const CControllerState* input);

    // Setters do nothing and getters give empty results for a null object or one without a node.
    void setText(CScreenButton* object, const std::string& text);
    void setText(CScreenButton* object, const std::u32string& text);
    void setNumber(CScreenButton* object, long long number);
    void setNumber(CScreenButton* object, int number);
    void setNumber(CScreenButton* object, float number);  // six decimals
    std::string getText(CScreenButton* object) const;
    std::u32string getTextU32(CScreenButton* object) const;
    void setImage(CScreenButton* object, CTexture* texture);
    CTexture* getImage(CScreenButton* object) const;
    void setVisible(CScreenButton* object, bool on);
    bool isVisible(CScreenButton* object) const;

    // Takes a button out of its column for good: the buttons below it, up to the stop object,
    // move up by the shift (0: the distance to the next one) and are linked past it.
    void removeObject(CScreenButton* object, CScreenButton* stop, int shift);
    // Takes a button out, linking its neighbours past it; nothing moves.
    void detachObject(CScreenButton* object);

    // The listener the focused node gets, for screens that attach it to nodes themselves.
    CLayOutObjListener* asListener() { return this; }

    std::list<CScreenButton*> objects;  // in the order added; not owned
    Color highlightColour;
    CQuadRect highlightRect;
    CScreenButton* focused = nullptr;
    CScreenButton* first = nullptr;
    Vector2D highlightPosition;
    bool highlightOff = false;

private:
    CLayoutObj* createObject() override;
    void onObjectCreated(const std::string&, CLayoutObj*, TiXmlElement*) override {}
    void onObjectDestroyed(CLayoutObj*) override {}
    void onBeforeDraw(CLayoutObj*, const Color&) override {}
    void onLayoutDone(CLayoutObj*) override {}
    void onAfterDraw(CLayoutObj* node, const Color& colour) override;

    bool moveFocus(CScreenButton* CScreenButton::*link);
    void listenToFocused();
    static CLayoutObj* labelOf(CScreenButton* object);
    void hideAndForget(CScreenButton* object);
};
