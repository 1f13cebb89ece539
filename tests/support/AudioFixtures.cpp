/*
 * Builds WAV and Ogg Vorbis files as byte vectors and puts bytes on disk as temporary files or zip
 * archives. For WAV, fmtBody and pcm16Body make chunk bodies, and wavFile frames any list of
 * chunks, which lets a test assemble odd files as well as the plain ones of wav16 and wav8.
 * oggFile runs samples through the encoder, and decodeOgg goes the other way through a temporary
 * file that it removes again.
 */
#include "AudioFixtures.h"

#include <vorbis/vorbisenc.h>
#include <zip.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Low byte first, as RIFF wants it: 0x1234 becomes 34 12. put32 sends its low half first for the
// same reason, so 44100 (0xAC44) becomes 44 AC 00 00.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Exactly four bytes go out, whatever the length of the id: a shorter one is filled with spaces, a
// longer one is cut.
void putId(std::vector<uint8_t>& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> wavFile(const std::vector<WavChunk>& chunks)
{
    std::vector<uint8_t> body;
    putId(body, "WAVE");
    for (const WavChunk& chunk : chunks) {
        putId(body, chunk.id);
        // A declared size changes only the header field; the body is still written in full, so a
        // test can make the two disagree.
        put32(body, chunk.declaredSize == 0xFFFFFFFFu ? static_cast<uint32_t>(chunk.body.size()) : chunk.declaredSize);
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte is not part of the chunk's own size, but it does count in the RIFF size
        // below.
        if (chunk.body.size() & 1)
            body.push_back(0);
    }
    std::vector<uint8_t> file;
    putId(file, "RIFF");
    // Counts "WAVE" and the chunks, but not the eight bytes of "RIFF" and this field. One mono
    // 16-bit sample gives 4 + (8 + 16) + (8 + 2) = 38, in a file of 46 bytes.
    put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> fmtBody(int formatTag, int channels, uint32_t sampleRate, int bits)
{
    std::vector<uint8_t> body;
    put16(body, static_cast<uint32_t>(formatTag));
    put16(body, static_cast<uint32_t>(channels));
    put32(body, sampleRate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 gives 176400 and 4.
    put32(body, sampleRate * static_cast<uint32_t>(channels * bits / 8));
    put16(body, static_cast<uint32_t>(channels * bits / 8));
    put16(body, static_cast<uint32_t>(bits));
    return body;
}

std::vector<uint8_t> pcm16Body(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> body;
    for (int16_t s : samples)
        put16(body, static_cast<uint16_t>(s));
    return body;
}

std::vector<uint8_t> wav16(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples)
{
    return wavFile({{"fmt ", fmtBody(1, channels, sampleRate, 16)}, {"data", pcm16Body(samples)}});
}

// The samples go in as they are: 8-bit WAV data is unsigned, with silence at 128.
std::vector<uint8_t> wav8(int channels, uint32_t sampleRate, const std::vector<uint8_t>& samples)
{
    return wavFile({{"fmt ", fmtBody(1, channels, sampleRate, 8)}, {"data", samples}});
}

std::vector<uint8_t> oggFile(int channels, int sampleRate, const std::vector<int16_t>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> out;
    // A channel count or rate that the encoder refuses gives an empty vector. Nothing but the info
    // exists yet, so it alone is cleared.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number will do, since the file holds a single logical stream.
    ogg_stream_init(&stream, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing, rather than waiting for full pages, closes the header pages here, because Vorbis
    // audio has to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    // Samples left over from an incomplete last frame are dropped.
    const int frames = static_cast<int>(samples.size()) / channels;
    const int slice = 1024;
    // 2500 frames go in as 1024, 1024 and 452; the fourth pass has a negative count, reports the
    // end of the stream, drains the encoder and leaves the loop. Empty input does that on the
    // first pass.
    for (int first = 0;; first += slice) {
        int count = frames - first < slice ? frames - first : slice;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[static_cast<size_t>((first + i) * channels + c)] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, count > 0 ? count : 0);  // 0: the end of the stream
        // The encoder buffers its input, so one slice may yield no block or several. With bitrate
        // management the packets come from vorbis_bitrate_flushpacket, hence the null packet
        // passed to vorbis_analysis.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    appendPage(out, page);
            }
        }
        if (count <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> decodeOgg(const std::vector<uint8_t>& file, int* channels)
{
    std::vector<int16_t> samples;
    std::string path = writeTempFile(file, ".ogg");
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        std::remove(path.c_str());
        return samples;
    }
    if (channels)
        *channels = ov_info(&vf, -1)->channels;
    char buffer[4096];
    int link = 0;
    long r;
    // Asks for little-endian, 16-bit, signed samples. The result is a byte count, so half of it is
    // the number of samples to add.
    while ((r = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &link)) > 0) {
        size_t old = samples.size();
        samples.resize(old + static_cast<size_t>(r) / 2);
        std::memcpy(samples.data() + old, buffer, static_cast<size_t>(r));
    }
    ov_clear(&vf);
    std::remove(path.c_str());
    return samples;
}

std::vector<int16_t> stereoTone(int frames, int sampleRate, int amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * 2);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // The offsets of +1 and -1 make the channels differ from the first frame on, where both
        // sines are 0. An amplitude of at most 32766 keeps the sum within 16 bits.
        samples.push_back(static_cast<int16_t>(amplitude * std::sin(2 * pi * 440.0 * t) + 1));
        samples.push_back(static_cast<int16_t>(amplitude * std::sin(2 * pi * 660.0 * t) - 1));
    }
    return samples;
}

std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir ? dir : "/tmp") + "/qvaudioXXXXXX" + suffix;
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkstemps replaces the six X characters in place, so it needs a writable, terminated copy of
    // the path, and the suffix length to find them.
    int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return std::string();
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the rest is offered again from where it
        // stopped.
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0)
            break;
        done += static_cast<size_t>(w);
    }
    close(fd);
    return std::string(name.data());
}

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& file : files) {
        zip_fileinfo info{};
        ok = ok &&
            zipOpenNewFileInZip(zip, file.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, file.second.data(), static_cast<unsigned>(file.second.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // After a failure the remaining steps are skipped, but the archive is still closed: zipClose
    // stands first in the condition so that it always runs.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
