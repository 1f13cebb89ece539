#pragma once

#include "Matrix4.h"

class CLevel;
class CRenderTarget;
class Light;
class MainActivity;

// The depth that a stage's still blocks cast into its light's shadow map, kept. The shadow map is
// drawn anew every frame, as the paddle and the balls move; the blocks, most of what it holds,
// change only when a ball reaches one. Their depth is drawn once into a target of the shadow
// map's kind and copied into each frame's map in place of its clear, and what moves is drawn over
// it as before. It is drawn again when a still block changes, the light's view of the field
// moves (it follows the camera), the map's size or the stage changes, and after release.
class CStillShadow
{
public:
    CStillShadow() = default;
    ~CStillShadow();  // gives the target back to the renderer, if it is still there
    CStillShadow(const CStillShadow&) = delete;
    CStillShadow& operator=(const CStillShadow&) = delete;

    // Right after Light::beginShadowPass for the stage's light, with the shadow pass's flag set:
    // puts the still blocks' depth into the light's shadow map (bound), drawing them first when
    // they are due; false when the pass must draw them itself (another light, no copy).
    bool restore(MainActivity& game, Light* light);
    void release();  // the target goes; the next restore makes a new one

    bool enabled = true;  // off: the shadow maps are drawn whole (for comparisons)
    int redraws = 0;      // how often the still blocks' depth was drawn anew

private:
    CRenderTarget* target = nullptr;
    bool valid = false;
    bool copyRefused = false;  // the renderer could not copy this kind of target
    const Light* light = nullptr;
    const CLevel* level = nullptr;
    Matrix4 shadowMatrix;  // the light's, when the depth was drawn
};
