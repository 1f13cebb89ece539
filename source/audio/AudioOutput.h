#pragma once

#include "Mixer.h"

// The two audio threads around the mixer: a mixing thread that mixes 1024 stereo frames into the
// free half of a double buffer when signalled, and a player thread that queues the finished half
// on the host's audio device (two 4096-byte requests in flight) and signals the mixer after each
// flip. The device first plays two silent priming requests, then the untouched half 0, and the
// first mixed block fourth.

const int audioOutputRate = 48000;
const int audioRequestBytes = 4096;  // one block: 1024 frames of 16-bit stereo

// Allocates the double buffer, initialises the mixer with its lock handler, starts both threads
// and waits until the player has tried the device. Audio is enabled when the device opened.
void startAudioOutput();
// Stops every thread that was started (the player first), whether audio was enabled or not, and
// waits until each has ended. Sources stay as they are.
void stopAudioThreads();
// Frees the double buffer and disables audio; after stopAudioThreads.
void releaseAudioOutput();
bool audioEnabled();
// True while the mixer still owes the half that the last flip handed it.
bool audioFillPending();

// The mixer's lock handler: lock and unlock events take and release the mixer lock.
void mixerLockHandler(const MixerEvent& event);
