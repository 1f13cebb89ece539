// Ogg Vorbis through vorbisfile, decoded from a byte buffer in memory; mono or stereo.
#include "Mixer.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct MemoryStream
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct OggSourceState
{
    OggVorbis_File file;
    int currentLink;
    uint8_t* owned;
    MemoryStream stream;
    int channels;  // 1 or 2
    // The joins of a looping stream. The codec gives back the stream's first and last samples
    // only up to its own error, so where a pass begins (after silence, or after the last pass)
    // there is a small step that clicks; it is spread over the first frames of the pass. What
    // was written last predicts the frame after it.
    int16_t lastFrames[4];  // the last two stereo frames written, the older first
    bool started;           // a fill since the last rewind
    bool wrapped;           // the next frames begin a pass of a looping stream
    int joinFrames;         // the frames over which a step is spread (2 ms)
    int joinLeft;           // of those, the frames still to come
    int joinStep[2];        // per channel: what the first frame of the pass lacked
};

// After this many reads in a row that deliver nothing, a fill gives up and writes silence.
const int maxEmptyReads = 4;

bool hostIsBigEndian()
{
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

size_t memoryStreamRead(void* target, size_t itemSize, size_t itemCount, void* handle)
{
    MemoryStream* stream = static_cast<MemoryStream*>(handle);
    if (itemSize == 0)
        return 0;
    size_t items = (stream->size - stream->position) / itemSize;
    if (items > itemCount)
        items = itemCount;
    std::memcpy(target, stream->data + stream->position, items * itemSize);
    stream->position += items * itemSize;
    return items;
}

int memoryStreamSeek(void* handle, ogg_int64_t offset, int whence)
{
    MemoryStream* stream = static_cast<MemoryStream*>(handle);
    ogg_int64_t base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<ogg_int64_t>(stream->position); break;
    case SEEK_END: base = static_cast<ogg_int64_t>(stream->size); break;
    default: return static_cast<int>(stream->position);
    }
    ogg_int64_t target = base + offset;
    if (target < 0)
        target = 0;
    if (target > static_cast<ogg_int64_t>(stream->size))
        target = static_cast<ogg_int64_t>(stream->size);
    stream->position = static_cast<size_t>(target);
    // Never -1, so the decoder takes the stream as seekable.
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
}

int memoryStreamClose(void*)
{
    return 0;
}

long memoryStreamTell(void* handle)
{
    return static_cast<long>(static_cast<MemoryStream*>(handle)->position);
}

// Spreads the step at a join over the frames from `frames` on (stereo, `count` of them) and keeps
// the last two frames written.
void smoothJoin(OggSourceState* ogg, int16_t* frames, int count)
{
    if (ogg->wrapped) {
        ogg->wrapped = false;
        for (int c = 0; c < 2; ++c)
            ogg->joinStep[c] = 2 * ogg->lastFrames[2 + c] - ogg->lastFrames[c] - frames[c];
        ogg->joinLeft = ogg->joinFrames;
    }
    for (int i = 0; i < count && ogg->joinLeft > 0; ++i, --ogg->joinLeft) {
        const double x = static_cast<double>(ogg->joinFrames - ogg->joinLeft) / ogg->joinFrames;
        const double weight = 0.5 + 0.5 * std::cos(3.14159265358979323846 * x);
        for (int c = 0; c < 2; ++c) {
            const long v = frames[2 * i + c] + std::lround(ogg->joinStep[c] * weight);
            frames[2 * i + c] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
        }
    }
    if (count >= 2) {
        std::memcpy(ogg->lastFrames, frames + 2 * (count - 2), sizeof(ogg->lastFrames));
    } else if (count == 1) {
        std::memmove(ogg->lastFrames, ogg->lastFrames + 2, 2 * sizeof(int16_t));
        std::memcpy(ogg->lastFrames + 2, frames, 2 * sizeof(int16_t));
    }
}

// Writes exactly `length` samples (whole stereo frames) at out; what the stream cannot give is silence.
void fillFromStream(OggSourceState* ogg, int16_t* out, int length, bool loop)
{
    int16_t decoded[mixerRingSamples];
    int written = 0;
    int emptyReads = 0;
    if (!ogg->started) {
        ogg->started = true;
        ogg->wrapped = loop;
        std::memset(ogg->lastFrames, 0, sizeof(ogg->lastFrames));  // the silence before the stream
    }
    while (written < length) {
        int framesWanted = (length - written) / 2;
        if (framesWanted == 0)
            break;
        if (framesWanted > mixerRingSamples / ogg->channels)
            framesWanted = mixerRingSamples / ogg->channels;
        int bytes = framesWanted * ogg->channels * 2;
        long r = ov_read(&ogg->file, reinterpret_cast<char*>(decoded), bytes, hostIsBigEndian() ? 1 : 0, 2, 1,
                         &ogg->currentLink);
        int frames = r > 0 ? static_cast<int>(r) / (2 * ogg->channels) : 0;
        if (frames > framesWanted)
            frames = framesWanted;
        if (frames > 0) {
            emptyReads = 0;
            if (ogg->channels == 2) {
                std::memcpy(out + written, decoded, static_cast<size_t>(frames) * 4);
            } else {
                for (int i = 0; i < frames; ++i)
                    out[written + 2 * i] = out[written + 2 * i + 1] = decoded[i];
            }
            smoothJoin(ogg, out + written, frames);
            written += 2 * frames;
            continue;
        }
        if (++emptyReads >= maxEmptyReads)
            break;
        if (r == 0) {
            // End of the stream: back to its start, and on only when the source loops.
            if (ov_raw_seek(&ogg->file, 0) != 0 || !loop)
                break;
            ogg->wrapped = true;
        }
        // A negative result is a gap in the data; the next read goes on after it.
    }
    std::memset(out + written, 0, static_cast<size_t>(length - written) * sizeof(int16_t));
}

}  // namespace

bool oggSourceSetup(const uint8_t* data, size_t size, uint8_t* ownedBuffer, SourceSetup& setup)
{
    OggSourceState* ogg = static_cast<OggSourceState*>(std::calloc(1, sizeof(OggSourceState)));
    if (!ogg) {
        mixerSetLastError("allocation failed");
        return false;
    }
    ogg->stream = MemoryStream{data, size, 0};
    ov_callbacks callbacks{memoryStreamRead, memoryStreamSeek, memoryStreamClose, memoryStreamTell};
    bool opened = ov_open_callbacks(&ogg->stream, &ogg->file, nullptr, 0, callbacks) == 0;
    vorbis_info* info = opened ? ov_info(&ogg->file, -1) : nullptr;
    const char* error = nullptr;
    double seconds = info ? ov_time_total(&ogg->file, -1) : -1.0;
    double frames = info ? seconds * static_cast<double>(info->rate) : 0.0;
    if (!info || info->rate <= 0 || info->rate > INT_MAX || !(seconds >= 0) || !(frames >= 1.0))
        error = "invalid ogg data";
    else if (info->channels < 1 || info->channels > 2)
        error = "unsupported ogg format";
    if (error) {
        if (opened)
            ov_clear(&ogg->file);
        std::free(ogg);
        mixerSetLastError(error);
        return false;
    }
    ogg->channels = info->channels;
    ogg->owned = ownedBuffer;
    ogg->joinFrames = info->rate >= 500 ? static_cast<int>(info->rate / 500) : 1;
    int length = frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
    setup = SourceSetup{oggSourceHandler, ogg, static_cast<int>(info->rate), length};
    return true;
}

bool oggCloneSetup(const void* handlerData, SourceSetup& setup)
{
    const OggSourceState* original = static_cast<const OggSourceState*>(handlerData);
    return oggSourceSetup(original->stream.data, original->stream.size, nullptr, setup);
}

void oggSourceHandler(const MixerEvent& event)
{
    OggSourceState* ogg = static_cast<OggSourceState*>(event.handlerData);
    switch (event.type) {
    case mixerEventFill: fillFromStream(ogg, event.samples, event.length, event.loop != 0); break;
    case mixerEventRewind:
        ov_raw_seek(&ogg->file, 0);
        ogg->started = false;
        ogg->joinLeft = 0;
        break;
    case mixerEventRelease:
        ov_clear(&ogg->file);
        std::free(ogg->owned);
        std::free(ogg);
        break;
    default: break;
    }
}
