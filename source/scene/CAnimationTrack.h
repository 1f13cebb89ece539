#pragma once

#include "CAnimationKey.h"

#include <string>
#include <vector>

// The keys with which one clip animates one bone; named after the clip.
class CAnimationTrack
{
public:
    std::string name;
    std::vector<CAnimationKey> keys;  // in time order
    // The keys around the current time, written by the bone update; both null without keys.
    // They point into keys, so keys must not grow once the scene plays.
    CAnimationKey* keyA = nullptr;
    CAnimationKey* keyB = nullptr;

    CAnimationTrack() = default;
    CAnimationTrack(const CAnimationTrack& other);  // the key pointers follow into the copy's keys
    CAnimationTrack& operator=(const CAnimationTrack& other);

    // Writes keyA and keyB for the time t (seconds).
    void findKeys(float t);
};
