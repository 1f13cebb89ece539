/*
 * Keeps the screens' drawing order and changes it between frames. Requests only collect in three
 * queues; applyPendingChanges() then moves and deletes the screens, so queueing a change never
 * disturbs a walk over the layers. The end of the list is drawn last, on top.
 */
#include "CScreenList.h"

#include "CGameScreen.h"

#include <algorithm>
#include <unordered_set>

bool screenTransition = false;

namespace {

void removeFrom(std::vector<CGameScreen*>& queue, CGameScreen* screen)
{
    queue.erase(std::remove(queue.begin(), queue.end(), screen), queue.end());
}

}  // namespace

void CScreenList::add(CGameScreen* screen)
{
    layers.push_front(screen);
}

// A pointer left in a queue would be used after the screen is gone.
void CScreenList::forget(CGameScreen* screen)
{
    layers.remove(screen);
    removeFrom(pendingBringToFront, screen);
    removeFrom(pendingSendToBack, screen);
    removeFrom(pendingDelete, screen);
}

void CScreenList::queueBringToFront(CGameScreen* screen)
{
    pendingBringToFront.push_back(screen);
}

void CScreenList::queueSendToBack(CGameScreen* screen)
{
    pendingSendToBack.push_back(screen);
}

void CScreenList::queueDelete(CGameScreen* screen)
{
    pendingDelete.push_back(screen);
}

void CScreenList::applyPendingChanges()
{
    // Taken out first: a destructor may queue further changes for the next frame.
    std::vector<CGameScreen*> toFront, toBack, toDelete;
    toFront.swap(pendingBringToFront);
    toBack.swap(pendingSendToBack);
    toDelete.swap(pendingDelete);
    // With layers A, B, C, queueing A and then B gives C, A, B: the last one queued ends on top.
    for (CGameScreen* s : toFront) {
        layers.remove(s);
        layers.push_back(s);
    }
    for (CGameScreen* s : toBack) {
        layers.remove(s);
        layers.push_front(s);
    }
    std::unordered_set<CGameScreen*> deleted;
    for (CGameScreen* s : toDelete) {
        if (!s || !deleted.insert(s).second)
            continue;  // queued twice: deleted once
        layers.remove(s);
        delete s;
    }
}
