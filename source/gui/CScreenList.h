#pragma once

#include <list>
#include <vector>

class CGameScreen;
class TouchCollection;

// The screens of a run in drawing order (first drawn first) and the changes to that order queued
// during a frame step, applied between steps. The activity owns one and walks it to update and
// draw its screens; a screen joins the list it is made for and leaves it when deleted.
class CScreenList
{
public:
    CScreenList() = default;
    CScreenList(const CScreenList&) = delete;
    CScreenList& operator=(const CScreenList&) = delete;

    void add(CGameScreen* screen);     // at the front: drawn first, under the screens made before it
    void forget(CGameScreen* screen);  // out of the layers and every queue: the screen is going
    void queueBringToFront(CGameScreen* screen);
    void queueSendToBack(CGameScreen* screen);
    void queueDelete(CGameScreen* screen);
    // The queued changes: every bring-to-front (to the back of the list), every send-to-back (to
    // its front), then the deletes, a screen queued twice deleted once. A destructor may queue
    // changes again: they wait for the next call.
    void applyPendingChanges();

    std::list<CGameScreen*> layers;  // screens may be added while it is walked
    std::vector<CGameScreen*> pendingSendToBack, pendingDelete, pendingBringToFront;
    // The pointer states the screens' buttons are hit-tested against (the activity's input roll).
    TouchCollection* pointerState = nullptr;
    TouchCollection* previousPointerState = nullptr;
};

// Set by a screen that shows or closes: the layer update stops for the rest of the frame.
extern bool screenTransition;
