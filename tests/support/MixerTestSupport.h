#pragma once

#include "Mixer.h"

#include <deque>
#include <memory>
#include <vector>

// A mixer source freed when it goes out of scope.
struct SourceDeleter
{
    void operator()(MixerSource* source) const { mixerFreeSource(source); }
};
typedef std::unique_ptr<MixerSource, SourceDeleter> SourcePtr;

// A source over a copy of the bytes, kept until the test program ends (a source from memory
// plays the caller's buffer).
inline SourcePtr sourceOf(const std::vector<uint8_t>& bytes)
{
    static std::deque<std::vector<uint8_t>> kept;
    kept.push_back(bytes);
    return SourcePtr(mixerSourceFromMemory(kept.back().data(), kept.back().size()));
}

// n samples mixed from whatever plays now.
inline std::vector<int16_t> mixed(int n)
{
    std::vector<int16_t> out(static_cast<size_t>(n), 0x5555);
    mixerProcess(out.data(), n);
    return out;
}
