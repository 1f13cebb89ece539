/*
 * Turns decoded sound streams into one stereo output by summing every playing source into a shared
 * accumulator, then applying the master gain and clipping. A source is created from memory, a file
 * or another source, and mixerPlay links it into the playing list. Each mix walks that list, asks
 * the source's handler for more frames as its ring runs low, and unlinks whatever is no longer
 * playing. Control calls mostly just set atomics that the next mix picks up; only linking,
 * unlinking and the walk itself take the lock.
 */
#include "Mixer.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::atomic<const char*> lastError{nullptr};
std::atomic<MixerEventHandler> lockHandler{noLockHandler};
MixerSource* playingList = nullptr;  // newest first; under the lock
// 32-bit sums, added with wrap-around (only gains far beyond 1.0 in great numbers could wrap);
// the master gain is applied in 64 bits, so many loud voices clip instead of wrapping.
uint32_t accumulator[mixerChunkSamples];

std::atomic<int> outputRate{48000};
std::atomic<int> masterGain{4096};

// The gain of a stopped source over its fade-out, 4096 down to 0 along half a cosine.
struct StopFade
{
    int gain[mixerStopFadeFrames];
    StopFade()
    {
        // Dividing by mixerStopFadeFrames + 1 leaves out both ends of the curve: the table runs
        // from 4095 to 1, so the first faded frame is already slightly quieter and the last is not
        // yet silent.
        for (int k = 0; k < mixerStopFadeFrames; ++k)
            gain[k] = static_cast<int>(
                std::lround(2048.0 + 2048.0 * std::cos(3.14159265358979323846 * (k + 1) / (mixerStopFadeFrames + 1))));
    }
};
const StopFade stopFade;

// One voice's share of a sample: 64-bit product, wrapped into the 32-bit sum.
inline uint32_t share(int64_t sample, int64_t gain)
{
    // A sample of 1000 at gain 2048 (0.5) gives 500. Negative results become their two's
    // complement, so unsigned addition still sums them correctly and has defined wrap-around.
    return static_cast<uint32_t>((sample * gain) >> 12);
}

// v x 4096 truncated toward zero, kept inside the int range (NaN gives 0).
int toFixed(double v)
{
    double scaled = v * 4096.0;
    if (!(scaled == scaled))
        return 0;
    // The limits are tested as doubles because converting an out-of-range double to int is
    // undefined.
    if (scaled >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(scaled);
}

void sendLock(int type)
{
    MixerEvent event{};
    event.type = type;
    lockHandler.load()(event);
}

void applyPanLaw(MixerSource* source)
{
    double gain = source->gain;
    double pan = source->pan;
    // Panning only lowers the opposite side: gain 1.0 with pan 0.5 gives left 2048 and right 4096,
    // and a centred source keeps full gain on both.
    source->leftGain.store(toFixed(pan > 0 ? gain * (1.0 - pan) : gain), std::memory_order_relaxed);
    source->rightGain.store(toFixed(pan < 0 ? gain * (1.0 + pan) : gain), std::memory_order_relaxed);
}

int rateForPitch(int nativeRate, double pitch)
{
    // Written as a negation so that NaN is caught along with zero and negative pitches. They get a
    // rate of 4, about a thousandth of a frame per output frame, so the source nearly stands
    // still.
    if (!(pitch > 0))
        return 4;
    // For example, 44100 Hz at pitch 1.0 on a 48000 Hz output gives 3763. The output rate is read
    // here only, so a later change does not reach sources whose rate is already set.
    int rate = toFixed(static_cast<double>(nativeRate) / outputRate.load(std::memory_order_relaxed) * pitch);
    return rate < 1 ? 1 : rate;  // a rate of 0 would never advance and divides the frame count
}

// Interpolates and adds `count` frames at gains that fit 16 bits; returns the position after them.
// a + (((b - a) * f) >> 12) equals (a * (4096 - f) + b * f) >> 12 exactly, which the vector form
// computes with 16-bit multiply-adds.
int64_t mixInterpolated(uint32_t* acc, const int16_t* ring, int64_t position, int rate, int count, const int gains[2])
{
    int c = 0;
#if defined(__SSE2__)
    const __m128i gainPairs = _mm_set_epi32(gains[1] & 0xFFFF, gains[0] & 0xFFFF, gains[1] & 0xFFFF, gains[0] & 0xFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; c + 2 <= count; c += 2, acc += 4) {
        // position >> 11 is the frame number times two, plus a half-frame bit that the mask clears
        // while it wraps the index to the ring. Position 10240 is frame 2.5: the shift gives 5,
        // the mask 4 (the left sample of frame 2), and the fraction is 2048.
        int64_t second = position + rate;
        // Two frames each: a.l a.r b.l b.r, reordered to a.l b.l a.r b.r.
        __m128i frame0 =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ring + ((position >> 11) & (mixerRingSamples - 2))));
        __m128i frame1 =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ring + ((second >> 11) & (mixerRingSamples - 2))));
        frame0 = _mm_shufflelo_epi16(frame0, _MM_SHUFFLE(3, 1, 2, 0));
        frame1 = _mm_shufflelo_epi16(frame1, _MM_SHUFFLE(3, 1, 2, 0));
        const int f0 = static_cast<int>(position & 4095), f1 = static_cast<int>(second & 4095);
        // The low half weights frame a and the high half frame b, matching the a, b order the
        // shuffle made. Both lie within 0 to 4096, so they fit signed 16-bit factors.
        const int w0 = (4096 - f0) | f0 << 16, w1 = (4096 - f1) | f1 << 16;
        __m128i weights = _mm_set_epi32(w1, w1, w0, w0);
        __m128i samples = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi64(frame0, frame1), weights), 12);
        // Interpolated values lie between two 16-bit samples, so the pack cannot saturate.
        // Interleaving with zeros pairs each sample with its gain and adds nothing from the other
        // half.
        __m128i scaled = _mm_madd_epi16(_mm_unpacklo_epi16(_mm_packs_epi32(samples, zero), zero), gainPairs);
        __m128i* sums = reinterpret_cast<__m128i*>(acc);
        _mm_storeu_si128(sums, _mm_add_epi32(_mm_loadu_si128(sums), _mm_srai_epi32(scaled, 12)));
        position = second + rate;
    }
#endif
    // Takes the odd last frame after the vector loop, or every frame where SSE2 is not available,
    // with identical results.
    for (; c < count; ++c, acc += 2) {
        const int16_t* p = ring + ((position >> 11) & (mixerRingSamples - 2));
        const int f = static_cast<int>(position & 4095);
        const int l = p[0] + (((p[2] - p[0]) * f) >> 12);
        const int r = p[1] + (((p[3] - p[1]) * f) >> 12);
        acc[0] += static_cast<uint32_t>((l * gains[0]) >> 12);
        acc[1] += static_cast<uint32_t>((r * gains[1]) >> 12);
        position += rate;
    }
    return position;
}

// Decodes the next quarter of the ring once the frames from `frame` on are about to run out.
void fillAhead(MixerSource* source, int64_t frame)
{
    // Each fill writes 128 frames, half the ring. With 128 written, frame 125 triggers the next
    // fill into the second half; at frame 253 the first half is overwritten, which has been played
    // by then. Starting three frames early keeps the following frame ready for interpolation.
    if (frame + 3 < source->nextFill)
        return;
    MixerEvent event{};
    event.type = mixerEventFill;
    event.handlerData = source->handlerData;
    event.samples = source->ring + (source->nextFill * 2) % mixerRingSamples;
    event.length = mixerRingSamples / 2;
    event.loop = source->loop.load(std::memory_order_relaxed);
    source->handler(event);
    // A write to the first half changes frame 0, so its copy past the end must follow.
    // Interpolating from frame 255 reads that copy as its next frame.
    if (event.samples == source->ring) {
        source->ring[mixerRingSamples] = source->ring[0];
        source->ring[mixerRingSamples + 1] = source->ring[1];
    }
    source->nextFill += mixerRingSamples / 4;
}

// The fade-out of a source stopped while it sounded: up to `frames` frames on from where it
// stopped, ending early where a one-shot source ends.
void mixStopFade(MixerSource* source, int frames)
{
    const int rate = source->rate.load(std::memory_order_relaxed);
    const int64_t leftGain = source->leftGain.load(std::memory_order_relaxed);
    const int64_t rightGain = source->rightGain.load(std::memory_order_relaxed);
    const bool loop = source->loop.load(std::memory_order_relaxed) != 0;
    // The position advances only in this local copy, and the fills move the decoder on. Neither
    // matters afterwards, because the caller rewinds the stream straight after the fade.
    int64_t position = source->position.load(std::memory_order_relaxed);
    uint32_t* acc = accumulator;
    for (int k = 0; k < frames && k < mixerStopFadeFrames; ++k, acc += 2) {
        const int64_t frame = position >> 12;
        if (frame >= source->end && !loop)
            break;
        fillAhead(source, frame);
        const int16_t* p = source->ring + ((position >> 11) & (mixerRingSamples - 2));
        const int f = static_cast<int>(position & 4095);
        const int64_t fade = stopFade.gain[k];
        acc[0] += share(p[0] + (((p[2] - p[0]) * f) >> 12), (leftGain * fade) >> 12);
        acc[1] += share(p[1] + (((p[3] - p[1]) * f) >> 12), (rightGain * fade) >> 12);
        position += rate;
    }
}

// Mixes `frames` output frames of one source into the accumulator.
void processSource(MixerSource* source, int frames)
{
    // The fade has to come first, since the rewind discards the decoder position and ring contents
    // it plays from. Setting nextFill to 0 makes the next fillAhead decode into the start of the
    // ring.
    if (source->rewind.load(std::memory_order_acquire)) {
        if (source->sounding && source->state.load(std::memory_order_acquire) == mixerStopped)
            mixStopFade(source, frames);
        MixerEvent event{};
        event.type = mixerEventRewind;
        event.handlerData = source->handlerData;
        source->handler(event);
        source->position.store(0, std::memory_order_relaxed);
        source->rewind.store(0, std::memory_order_relaxed);
        source->end = source->length;
        source->nextFill = 0;
    }
    // Cleared before the state check, so a source that this mix finds paused is not faded by a
    // later stop.
    source->sounding = 0;
    if (source->state.load(std::memory_order_acquire) != mixerPlaying)
        return;
    source->sounding = 1;

    const int rate = source->rate.load(std::memory_order_relaxed);
    const int64_t leftGain = source->leftGain.load(std::memory_order_relaxed);
    const int64_t rightGain = source->rightGain.load(std::memory_order_relaxed);
    // Gains below 8.0, the usual case, fit 16 bits: the faster loop.
    const bool gainsFit16 = leftGain >= -32768 && leftGain <= 32767 && rightGain >= -32768 && rightGain <= 32767;
    const int gains16[2] = {static_cast<int>(leftGain), static_cast<int>(rightGain)};
    const int16_t* ring = source->ring;
    int64_t position = source->position.load(std::memory_order_relaxed);
    uint32_t* acc = accumulator;
    int remaining = frames;

    while (remaining > 0) {
        int64_t frame = position >> 12;
        fillAhead(source, frame);
        // A loop only moves its end mark; position keeps counting up and the fill event's loop
        // flag tells the decoder to carry on. A one-shot source stops itself and requests a
        // rewind, so playing it again begins at the start.
        if (frame >= source->end) {
            source->end = frame + source->length;
            if (!source->loop.load(std::memory_order_relaxed)) {
                source->state.store(mixerStopped, std::memory_order_relaxed);
                source->rewind.store(1, std::memory_order_relaxed);
                source->sounding = 0;  // it ended: nothing to fade
                break;
            }
        }
        // The run must end before the pass does and before the ring runs dry. Two frames are held
        // back because interpolation reads one frame ahead and the starting fraction can push the
        // last read one further. From frame 0 with 128 written at rate 3763, the count is 126 *
        // 4096 / 3763 = 137.
        int64_t limit = source->nextFill - 2 < source->end ? source->nextFill - 2 : source->end;
        int64_t count = (limit - frame) * 4096 / rate;
        // One frame before the end at rate 8192 the division gives 0; without this minimum the
        // loop would never finish.
        if (count < 1)
            count = 1;
        if (count > remaining)
            count = remaining;
        remaining -= static_cast<int>(count);

        // One source frame per output frame needs no interpolation. A fraction left over from an
        // earlier pitch is kept in the position but ignored here.
        if (rate == 4096) {
            int64_t i = frame * 2;
            for (int64_t c = 0; c < count; ++c, i += 2, acc += 2) {
                acc[0] += share(ring[i & (mixerRingSamples - 1)], leftGain);
                acc[1] += share(ring[(i + 1) & (mixerRingSamples - 1)], rightGain);
            }
            position += count * 4096;
        } else if (gainsFit16) {
            position = mixInterpolated(acc, ring, position, rate, static_cast<int>(count), gains16);
            acc += 2 * count;
        } else {
            // For gains of 8.0 and above, whose products need the 64-bit arithmetic in share.
            for (int64_t c = 0; c < count; ++c, acc += 2) {
                const int16_t* p = ring + ((position >> 11) & (mixerRingSamples - 2));
                const int f = static_cast<int>(position & 4095);
                acc[0] += share(p[0] + (((p[2] - p[0]) * f) >> 12), leftGain);
                acc[1] += share(p[1] + (((p[3] - p[1]) * f) >> 12), rightGain);
                position += rate;
            }
        }
    }
    source->position.store(position, std::memory_order_relaxed);
}

// n is at most one chunk.
void mixChunk(int16_t* out, int n)
{
    std::memset(accumulator, 0, sizeof(accumulator[0]) * static_cast<size_t>(n));
    sendLock(mixerEventLock);
    // link points at the pointer leading to the current source, so the head and later entries are
    // unlinked the same way. A stopped source is still processed once before it leaves, which is
    // when its fade-out is mixed.
    MixerSource** link = &playingList;
    while (MixerSource* source = *link) {
        processSource(source, n / 2);
        if (source->state.load(std::memory_order_relaxed) != mixerPlaying) {
            source->active = 0;
            *link = source->next;
            source->next = nullptr;
        } else {
            link = &source->next;
        }
    }
    sendLock(mixerEventUnlock);

    const int64_t master = masterGain.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        // The sum is read as signed again and clipped only after the master gain. Two voices at
        // 30000 sum to 60000 and clip to 32767 at full gain, but come out as a clean 30000 at
        // half.
        int64_t x = (static_cast<int64_t>(static_cast<int32_t>(accumulator[i])) * master) >> 12;
        out[i] = static_cast<int16_t>(x > 32767 ? 32767 : (x < -32768 ? -32768 : x));
    }
}

// A source for the decoder state, or null with the state released.
MixerSource* createOrRelease(const SourceSetup& setup)
{
    MixerSource* source = mixerCreateSource(setup);
    if (!source) {
        MixerEvent event{};
        event.type = mixerEventRelease;
        event.handlerData = setup.handlerData;
        setup.handler(event);
    }
    return source;
}

// Takes `owned` (when set): freed here on every failure, by the source otherwise.
MixerSource* sourceFromBuffer(const uint8_t* data, size_t size, uint8_t* owned)
{
    SourceSetup setup{};
    bool parsed;
    // The size tests keep the comparisons inside the buffer. "WAVE" sits at byte 8 of a RIFF file,
    // and "OggS" opens an Ogg page.
    if (size > 11 && std::memcmp(data + 8, "WAVE", 4) == 0)
        parsed = wavSourceSetup(data, size, owned, setup);
    else if (size > 3 && std::memcmp(data, "OggS", 4) == 0)
        parsed = oggSourceSetup(data, size, owned, setup);
    else {
        mixerSetLastError("unknown format or invalid data");
        parsed = false;
    }
    if (!parsed) {
        std::free(owned);
        return nullptr;
    }
    return createOrRelease(setup);
}

}  // namespace

void mixerSetLastError(const char* message)
{
    // Only the pointer is stored, so the message must stay valid until it is read; the callers
    // here pass string literals.
    lastError.store(message);
}

void noLockHandler(const MixerEvent&) {}

void mixerInit(int rate)
{
    // Call this before creating sources, because their rates are computed from the output rate. It
    // also resets the lock handler, so mixerSetLockHandler has to come after it.
    outputRate.store(rate > 0 ? rate : 48000);
    lockHandler.store(noLockHandler);
    playingList = nullptr;
    masterGain.store(4096);
}

void mixerSetLockHandler(MixerEventHandler handler)
{
    lockHandler.store(handler ? handler : noLockHandler);
}

void mixerSetMasterGain(double gain)
{
    masterGain.store(toFixed(gain));
}

const char* mixerLastError()
{
    return lastError.exchange(nullptr);
}

void mixerProcess(int16_t* out, int n)
{
    if (!out)
        return;
    // A request for 1200 samples is mixed as 512, 512 and 176. Full chunks are even, so left and
    // right stay aligned across them.
    while (n > 0) {
        int chunk = n < mixerChunkSamples ? n : mixerChunkSamples;
        mixChunk(out, chunk);
        out += chunk;
        n -= chunk;
    }
}

MixerSource* mixerCreateSource(const SourceSetup& setup)
{
    MixerSource* source = new (std::nothrow) MixerSource();
    if (!source) {
        mixerSetLastError("allocation failed");
        return nullptr;
    }
    source->next = nullptr;
    std::memset(source->ring, 0, sizeof(source->ring));
    source->handler = setup.handler;
    source->handlerData = setup.handlerData;
    source->nativeRate = setup.nativeRate;
    source->length = setup.length;
    source->end = 0;
    source->state.store(mixerStopped);
    source->position.store(0);
    source->gain = 1.0;
    source->pan = 0.0;
    source->leftGain.store(4096);
    source->rightGain.store(4096);
    source->rate.store(rateForPitch(setup.nativeRate, 1.0));
    source->nextFill = 0;
    source->sounding = 0;
    source->loop.store(0);
    // The first mix therefore sends a rewind event and sets end and nextFill, whose values here
    // are only placeholders.
    source->rewind.store(1);
    source->active = 0;
    return source;
}

MixerSource* mixerSourceFromMemory(const void* data, size_t size)
{
    if (!data)
        size = 0;
    return sourceFromBuffer(static_cast<const uint8_t*>(data), size, nullptr);
}

MixerSource* mixerSourceFromFile(const char* path)
{
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        mixerSetLastError("could not load file");
        return nullptr;
    }
    uint8_t* buffer = nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0)
        buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    // A failed seek, an empty file, a failed allocation and a short read all end up here as
    // incomplete. free accepts the null buffer.
    bool complete = buffer && std::fread(buffer, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    std::fclose(file);
    if (!complete) {
        std::free(buffer);
        mixerSetLastError("could not load file");
        return nullptr;
    }
    return sourceFromBuffer(buffer, static_cast<size_t>(size), buffer);
}

MixerSource* mixerCloneWavSource(const MixerSource* source)
{
    // The handler pointer doubles as the source's type tag. A clone takes only the rate and length
    // from the original; gain, pan, pitch and loop start at their defaults.
    if (!source || source->handler != wavSourceHandler)
        return nullptr;
    SourceSetup setup{wavSourceHandler, wavCloneState(source->handlerData), source->nativeRate, source->length};
    if (!setup.handlerData) {
        mixerSetLastError("allocation failed");
        return nullptr;
    }
    return createOrRelease(setup);
}

MixerSource* mixerCloneSource(const MixerSource* source)
{
    if (!source || source->handler != oggSourceHandler)
        return mixerCloneWavSource(source);
    SourceSetup setup{};
    return oggCloneSetup(source->handlerData, setup) ? createOrRelease(setup) : nullptr;
}

void mixerFreeSource(MixerSource* source)
{
    if (!source)
        return;
    // Taking the lock waits out a mix in progress, provided a real lock handler is installed. Once
    // unlinked, the source is out of the mixer's reach, so its decoder state and memory can be
    // freed outside the lock.
    sendLock(mixerEventLock);
    if (source->active) {
        for (MixerSource** link = &playingList; *link; link = &(*link)->next) {
            if (*link == source) {
                *link = source->next;
                break;
            }
        }
        source->active = 0;
        source->next = nullptr;
    }
    sendLock(mixerEventUnlock);
    MixerEvent event{};
    event.type = mixerEventRelease;
    event.handlerData = source->handlerData;
    source->handler(event);
    delete source;
}

void mixerPlay(MixerSource* source)
{
    if (!source)
        return;
    sendLock(mixerEventLock);
    source->state.store(mixerPlaying, std::memory_order_release);
    // Linking a source twice would corrupt the list. One that is still linked only needs its state
    // changed; after a pause it continues from its kept position, after a stop the pending rewind
    // restarts it.
    if (!source->active) {
        source->active = 1;
        source->next = playingList;
        playingList = source;
    }
    sendLock(mixerEventUnlock);
}

void mixerPause(MixerSource* source)
{
    if (source)
        source->state.store(mixerPaused, std::memory_order_release);
}

void mixerStop(MixerSource* source)
{
    if (!source)
        return;
    // The state is stored before the rewind flag. A mixer that sees the flag then also sees the
    // stop, so it fades the source instead of rewinding it and playing its beginning.
    source->state.store(mixerStopped, std::memory_order_release);
    source->rewind.store(1, std::memory_order_release);
}

void mixerSetGain(MixerSource* source, double gain)
{
    if (!source)
        return;
    source->gain = gain;
    applyPanLaw(source);
}

void mixerSetPan(MixerSource* source, double pan)
{
    if (!source)
        return;
    // NaN fails both range tests and the comparison with itself, and becomes the centre.
    source->pan = pan < -1.0 ? -1.0 : (pan > 1.0 ? 1.0 : (pan == pan ? pan : 0.0));
    applyPanLaw(source);
}

void mixerSetPitch(MixerSource* source, double pitch)
{
    if (source)
        source->rate.store(rateForPitch(source->nativeRate, pitch), std::memory_order_relaxed);
}

void mixerSetLoop(MixerSource* source, int loop)
{
    if (source)
        source->loop.store(loop, std::memory_order_relaxed);
}

int mixerGetState(const MixerSource* source)
{
    return source ? source->state.load(std::memory_order_acquire) : mixerStopped;
}

double mixerGetLength(const MixerSource* source)
{
    if (!source || source->nativeRate <= 0)
        return 0.0;
    return static_cast<double>(source->length) / source->nativeRate;
}

double mixerGetPosition(const MixerSource* source)
{
    if (!source || source->nativeRate <= 0 || source->length <= 0)
        return 0.0;
    // Position keeps growing while a source loops, so the remainder gives the place in the pass:
    // frame 66150 of a 44100-frame loop at 44100 Hz is 0.5 seconds.
    int64_t frame = source->position.load(std::memory_order_relaxed) >> 12;
    return static_cast<double>(frame % source->length) / source->nativeRate;
}
