#pragma once

// Starts and stops audio: the mixer and the two audio threads on the host's sound output.
// Without a sound output audio stays disabled: no sound loads and the game runs silent.
class CSoundSystem
{
public:
    static void init();
    static void update(float dt);  // nothing to do: mixing runs on its own thread
    // Stops both threads, then frees every sound (copies first) and the buffers. Sounds and pools
    // must not be used afterwards.
    static void shutdown();
};
