/*
 * Hands out the motion gathered since the last take and zeroes it, so no movement is counted
 * twice.
 */
#include "PointerInput.h"

PointerInput pointerInput;
Vector2D pointerOffset;

namespace {

int take(int32_t (&motion)[2], int i)
{
    if (i != 0 && i != 1)
        return 0;
    int v = motion[i];
    motion[i] = 0;
    return v;
}

}  // namespace

int PointerInput::takeMotionX(int i)
{
    return take(motionX, i);
}

int PointerInput::takeMotionY(int i)
{
    return take(motionY, i);
}
