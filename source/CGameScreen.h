#pragma once

#include <cstdint>

// A screen of the game: a layer that the activity updates and draws in layer order.
// This is the part of a screen that the frame step relies on; the screens themselves add
// their layout, fades and objects.
class CGameScreen
{
public:
    virtual ~CGameScreen() = default;
    virtual void layout() {}           // places the layout on the canvas after a size change
    virtual void draw() {}             // queues the 2D drawing on the sprite batch
    virtual void update(float dt) { (void)dt; }
    virtual void draw3D() {}           // the screen's 3D models

    uint8_t active = 0;  // shown: updated and drawn
    uint8_t fading = 0;  // a fade still runs: updated
};
