// Uncompressed PCM WAV: RIFF chunks read from a byte buffer, 8- or 16-bit, mono or stereo.
#include "Mixer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct WavSourceState
{
    const uint8_t* data;  // first sample of the data chunk
    int bits;             // 8 or 16
    int sampleRate;
    int channels;    // 1 or 2
    int length;      // frames, at least 1
    uint8_t* owned;  // the whole file buffer when the source owns it
    int index;       // read position, frame
};

uint32_t readLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
        static_cast<uint32_t>(p[3]) << 24;
}

int readLe16(const uint8_t* p)
{
    return p[0] | p[1] << 8;
}

int16_t sampleLe16(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(readLe16(p)));
}

int16_t sampleOf8(uint8_t value)
{
    return static_cast<int16_t>((value - 128) * 256);
}

// Finds the chunk whose id begins with `id` (compared over strlen(id) bytes). Chunks are walked from
// byte 12; each size is checked against the buffer in 64 bits and the pad byte after an odd-sized
// body is skipped. The body's size is clipped to the end of the buffer.
bool findWavChunk(const uint8_t* data, size_t size, const char* id, size_t& bodyOffset, size_t& bodySize)
{
    const size_t idLength = std::strlen(id);
    uint64_t offset = 12;
    while (offset + 8 <= size) {
        const uint8_t* header = data + offset;
        uint64_t declared = readLe32(header + 4);
        if (std::memcmp(header, id, idLength) == 0) {
            bodyOffset = static_cast<size_t>(offset + 8);
            uint64_t available = size - bodyOffset;
            bodySize = static_cast<size_t>(declared < available ? declared : available);
            return true;
        }
        offset += 8 + declared + (declared & 1);
    }
    return false;
}

void convertFrames(const WavSourceState& wav, int first, int count, int16_t* out)
{
    if (wav.bits == 16) {
        const uint8_t* in = wav.data + static_cast<size_t>(first) * 2 * wav.channels;
        if (wav.channels == 2) {
            for (int i = 0; i < count; ++i, in += 4, out += 2) {
                out[0] = sampleLe16(in);
                out[1] = sampleLe16(in + 2);
            }
        } else {
            for (int i = 0; i < count; ++i, in += 2, out += 2)
                out[0] = out[1] = sampleLe16(in);
        }
    } else {
        const uint8_t* in = wav.data + static_cast<size_t>(first) * wav.channels;
        if (wav.channels == 2) {
            for (int i = 0; i < count; ++i, in += 2, out += 2) {
                out[0] = sampleOf8(in[0]);
                out[1] = sampleOf8(in[1]);
            }
        } else {
            for (int i = 0; i < count; ++i, ++in, out += 2)
                out[0] = out[1] = sampleOf8(in[0]);
        }
    }
}

}  // namespace

bool wavSourceSetup(const uint8_t* data, size_t size, uint8_t* ownedBuffer, SourceSetup& setup)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        mixerSetLastError("bad wav header");
        return false;
    }
    size_t fmtOffset = 0, fmtSize = 0;
    if (!findWavChunk(data, size, "fmt", fmtOffset, fmtSize)) {
        mixerSetLastError("no fmt subchunk");
        return false;
    }
    // The fields used end at byte 16 of the body; a shorter (or cut off) body has no format.
    if (fmtSize < 16) {
        mixerSetLastError("bad format");
        return false;
    }
    const uint8_t* fmt = data + fmtOffset;
    int formatTag = readLe16(fmt);
    int channels = readLe16(fmt + 2);
    uint32_t sampleRate = readLe32(fmt + 4);
    int bits = readLe16(fmt + 14);
    if (formatTag != 1) {
        mixerSetLastError("unsupported format");
        return false;
    }
    if (channels == 0 || sampleRate == 0 || bits == 0 || sampleRate > INT_MAX) {
        mixerSetLastError("bad format");
        return false;
    }
    size_t dataOffset = 0, dataSize = 0;
    if (!findWavChunk(data, size, "data", dataOffset, dataSize)) {
        mixerSetLastError("no data subchunk");
        return false;
    }
    if (channels > 2 || (bits != 8 && bits != 16)) {
        mixerSetLastError("unsupported wav format");
        return false;
    }
    size_t frames = dataSize / static_cast<size_t>(bits / 8) / static_cast<size_t>(channels);
    // Without one whole frame the stream could never deliver a sample.
    if (frames == 0) {
        mixerSetLastError("no data subchunk");
        return false;
    }
    if (frames > static_cast<size_t>(INT_MAX))
        frames = INT_MAX;

    WavSourceState* state = new (std::nothrow) WavSourceState();
    if (!state) {
        mixerSetLastError("allocation failed");
        return false;
    }
    *state = WavSourceState{data + dataOffset, bits, static_cast<int>(sampleRate), channels, static_cast<int>(frames),
                            ownedBuffer,       0};
    setup = SourceSetup{wavSourceHandler, state, state->sampleRate, state->length};
    return true;
}

void* wavCloneState(const void* handlerData)
{
    const WavSourceState* original = static_cast<const WavSourceState*>(handlerData);
    WavSourceState* copy = new (std::nothrow) WavSourceState(*original);
    if (copy) {
        copy->owned = nullptr;
        copy->index = 0;
    }
    return copy;
}

void wavSourceHandler(const MixerEvent& event)
{
    WavSourceState* wav = static_cast<WavSourceState*>(event.handlerData);
    switch (event.type) {
    case mixerEventFill: {
        // The stream wraps at its end whether or not the source loops; the mixer ends the pass.
        int wanted = event.length / 2;
        int16_t* out = event.samples;
        while (wanted > 0) {
            if (wav->index >= wav->length)
                wav->index = 0;
            int count = wav->length - wav->index;
            if (count > wanted)
                count = wanted;
            convertFrames(*wav, wav->index, count, out);
            wav->index += count;
            wanted -= count;
            out += 2 * count;
        }
        break;
    }
    case mixerEventRewind: wav->index = 0; break;
    case mixerEventRelease:
        std::free(wav->owned);
        delete wav;
        break;
    default: break;
    }
}
