/*
 * Finds the two keys around a time and keeps those pointers right when a track is copied, since
 * they must point into the track's own key vector.
 */
#include "CAnimationTrack.h"

namespace {

CAnimationKey* follow(const CAnimationKey* key, const std::vector<CAnimationKey>& from, std::vector<CAnimationKey>& to)
{
    if (!key || from.empty())
        return nullptr;
    // The distance from the start of the old vector is the key's index, which picks the same key
    // in the new one.
    size_t index = static_cast<size_t>(key - from.data());
    return index < to.size() ? &to[index] : nullptr;
}

}  // namespace

CAnimationTrack::CAnimationTrack(const CAnimationTrack& other) : name(other.name), keys(other.keys)
{
    keyA = follow(other.keyA, other.keys, keys);
    keyB = follow(other.keyB, other.keys, keys);
}

CAnimationTrack& CAnimationTrack::operator=(const CAnimationTrack& other)
{
    if (this != &other) {
        name = other.name;
        keys = other.keys;
        keyA = follow(other.keyA, other.keys, keys);
        keyB = follow(other.keyB, other.keys, keys);
    }
    return *this;
}

void CAnimationTrack::findKeys(float t)
{
    if (keys.empty()) {
        keyA = keyB = nullptr;
        return;
    }
    keyA = keyB = &keys[0];
    if (t == 0.0f) {
        if (keys.size() > 1)
            keyB = &keys[1];
        return;
    }
    if (t <= keys[0].time)
        return;
    // With keys at 0, 1 and 2 seconds, t = 1.5 passes i = 0 (1 < 1.5) and stops at i = 1 with the
    // keys at 1 and 2.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        keyA = &keys[i];
        keyB = &keys[i + 1];
        if (keyB->time >= t)
            return;
    }
    keyA = keyB = &keys.back();
}
