#pragma once

class CSoundPool;

// A sound effect behind a replay cool-down: a play within the cool-down of the last one is
// dropped. Owns its pool.
class CTimedSound
{
public:
    explicit CTimedSound(CSoundPool* pool);
    virtual ~CTimedSound();
    CTimedSound(const CTimedSound&) = delete;
    CTimedSound& operator=(const CTimedSound&) = delete;

    virtual void play(float volume);  // both channels at volume, once the cool-down has run out
    virtual void update(float dt);    // counts the remaining cool-down down by dt
    void reset();

    CSoundPool* pool;
    float remainingCooldown = 0.0f;  // seconds
    float cooldown = 0.05f;          // seconds
};
