/*
 * Gates a sound pool with a countdown that play starts and update runs down.
 */
#include "CTimedSound.h"

#include "CSoundPool.h"

CTimedSound::CTimedSound(CSoundPool* pool) : pool(pool) {}

CTimedSound::~CTimedSound()
{
    delete pool;
}

void CTimedSound::play(float volume)
{
    if (remainingCooldown > 0.0f)
        return;
    if (pool)
        pool->play(0, 1.0f, volume);
    remainingCooldown = cooldown;
}

void CTimedSound::update(float dt)
{
    // May end below zero, which play accepts just like zero.
    if (remainingCooldown > 0.0f)
        remainingCooldown -= dt;
}

void CTimedSound::reset()
{
    remainingCooldown = 0.0f;
    cooldown = 0.05f;
}
