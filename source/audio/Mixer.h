#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The software mixer: any number of playing sources mixed into interleaved signed 16-bit stereo at
// the output rate. Gains, rates and positions are fixed point with 12 fractional bits (4096 is 1.0);
// mixing uses integer arithmetic only and allocates nothing.
//
// Threads: mixerProcess runs on the mixing thread; everything else on the main task. The lock
// handler guards the playing list (mixerProcess, mixerPlay, mixerFreeSource take it). The fields
// that the main task sets while the mixer reads them are atomics.

enum MixerEventType
{
    mixerEventLock = 0,
    mixerEventUnlock = 1,
    mixerEventRelease = 2,
    mixerEventFill = 3,
    mixerEventRewind = 4
};

enum MixerState
{
    mixerStopped = 0,
    mixerPlaying = 1,
    mixerPaused = 2
};

struct MixerEvent
{
    int type;             // MixerEventType
    void* handlerData;    // the decoder's state
    const char* message;  // unused
    int16_t* samples;     // fill: where to write, inside the ring
    int length;           // fill: how many 16-bit samples to write, exactly
    int loop;             // fill: the source's loop flag
};

typedef void (*MixerEventHandler)(const MixerEvent& event);

const int mixerRingSamples = 512;   // 256 interleaved stereo frames
const int mixerChunkSamples = 512;  // the accumulator's size; longer requests are mixed in chunks

struct MixerSource
{
    MixerSource* next;                   // playing list; under the lock
    int16_t ring[mixerRingSamples + 2];  // decoded frames, refilled half by half; the last frame
                                         // repeats frame 0, so interpolation needs no wrap
    MixerEventHandler handler;
    void* handlerData;
    int nativeRate;                 // Hz
    int length;                     // frames of one pass, at least 1
    int64_t end;                    // frame at which the current pass ends (mixer only)
    std::atomic<int> state;         // MixerState
    std::atomic<int64_t> position;  // frames since the last rewind, 12 fractional bits
    std::atomic<int> leftGain;
    std::atomic<int> rightGain;
    std::atomic<int> rate;  // source frames per output frame, at least 1
    int64_t nextFill;       // frames written into the ring since the last rewind (mixer only)
    int sounding;           // it played in the last mix and had not ended: a stop fades it out (mixer only)
    std::atomic<int> loop;
    std::atomic<int> rewind;  // restart the stream at the next mix
    int active;               // in the playing list; under the lock
    double gain;              // unpanned volume (main task)
    double pan;               // -1 full left .. 1 full right (main task)
};

// What a decoder hands to source creation.
struct SourceSetup
{
    MixerEventHandler handler;
    void* handlerData;
    int nativeRate;
    int length;
};

void mixerInit(int outputRate);                       // empties the playing list, master gain 1.0
void mixerSetLockHandler(MixerEventHandler handler);  // receives the lock and unlock events
void noLockHandler(const MixerEvent& event);
void mixerSetMasterGain(double gain);
const char* mixerLastError();  // the last creation error, cleared by reading

// Mixes every playing source into out: n 16-bit samples, interleaved left/right. Whole stereo
// frames only: the last sample of an odd count is written as silence. A source stopped while it
// sounded fades out over the first mixerStopFadeFrames frames of the next mix (fewer when that
// mix is shorter), so the stop does not cut its wave off; one stopped and played again before
// the next mix starts over at once.
const int mixerStopFadeFrames = 128;  // 2.7 ms at 48000 Hz
void mixerProcess(int16_t* out, int n);

// The buffer stays the caller's and must outlive the source; it is never written to.
MixerSource* mixerSourceFromMemory(const void* data, size_t size);
// Reads the whole file; the source owns the buffer.
MixerSource* mixerSourceFromFile(const char* path);
// A second source over the same WAV samples (they must outlive it); null for any other kind.
MixerSource* mixerCloneWavSource(const MixerSource* source);
// A second source over the same WAV samples or Ogg Vorbis data (they must outlive it), playing on its
// own; null for any other kind.
MixerSource* mixerCloneSource(const MixerSource* source);
void mixerFreeSource(MixerSource* source);  // allowed in any state; null is ignored

void mixerPlay(MixerSource* source);
void mixerPause(MixerSource* source);
void mixerStop(MixerSource* source);  // also rewinds
void mixerSetGain(MixerSource* source, double gain);
void mixerSetPan(MixerSource* source, double pan);  // clamped to [-1, 1]
void mixerSetPitch(MixerSource* source, double pitch);
void mixerSetLoop(MixerSource* source, int loop);
int mixerGetState(const MixerSource* source);
double mixerGetLength(const MixerSource* source);    // seconds of one pass
double mixerGetPosition(const MixerSource* source);  // seconds into the current pass

// Between the mixer and its decoders (MixerWav.cpp, MixerOgg.cpp). A setup that fails leaves its
// error in the last error, frees nothing of the data and returns false.
bool wavSourceSetup(const uint8_t* data, size_t size, uint8_t* ownedBuffer, SourceSetup& setup);
bool oggSourceSetup(const uint8_t* data, size_t size, uint8_t* ownedBuffer, SourceSetup& setup);
void wavSourceHandler(const MixerEvent& event);
void oggSourceHandler(const MixerEvent& event);
void* wavCloneState(const void* handlerData);                     // null when allocation fails
bool oggCloneSetup(const void* handlerData, SourceSetup& setup);  // a decoder of its own over the same data
MixerSource* mixerCreateSource(const SourceSetup& setup);         // null and "allocation failed"
void mixerSetLastError(const char* message);
