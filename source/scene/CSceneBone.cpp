/*
 * Pairs a clip with a bone's track by comparing names in order.
 */
#include "CSceneBone.h"

#include "CAnimationClip.h"

CAnimationTrack* CSceneBone::findTrack(const CAnimationClip& clip)
{
    for (CAnimationTrack& track : tracks)
        if (track.name == clip.name)
            return &track;
    return nullptr;
}
