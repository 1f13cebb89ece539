#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small sound files built in memory for the audio tests.

struct WavChunk
{
    std::string id;  // four characters
    std::vector<uint8_t> body;
    uint32_t declaredSize = 0xFFFFFFFFu;  // the size field; all ones means the body's own size
};

// "RIFF", size, "WAVE", then each chunk with its header, a pad byte after an odd-sized body.
std::vector<uint8_t> wavFile(const std::vector<WavChunk>& chunks);
std::vector<uint8_t> fmtBody(int formatTag, int channels, uint32_t sampleRate, int bits);
std::vector<uint8_t> pcm16Body(const std::vector<int16_t>& samples);
// A plain PCM file: "fmt " and "data".
std::vector<uint8_t> wav16(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples);
std::vector<uint8_t> wav8(int channels, uint32_t sampleRate, const std::vector<uint8_t>& samples);

// An Ogg Vorbis file of the given interleaved samples, made with libvorbisenc.
std::vector<uint8_t> oggFile(int channels, int sampleRate, const std::vector<int16_t>& samples);
// Every sample of an Ogg Vorbis file as vorbisfile decodes it, interleaved; empty on an error.
std::vector<int16_t> decodeOgg(const std::vector<uint8_t>& file, int* channels = nullptr);

// Interleaved stereo: a sine of `frames` frames, left and right at different frequencies.
std::vector<int16_t> stereoTone(int frames, int sampleRate, int amplitude = 12000);

// Writes a zip archive (deflated entries, no index file) holding the named files.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

// Writes bytes to a new unique file under $TMPDIR and returns its path.
std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix);
