// The loudest moment of play, mixed from the built sound files through the mixer: a chain of
// explosions as fast as the sound bank lets them sound, with balls ticking, the gun firing, blocks
// dropping, items caught and the music at the full music volume. Nothing may reach full scale.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CSoundPool.h"
#include "CTimedSound.h"
#include "Mixer.h"
#include "MixerTestSupport.h"
#include "SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int rate = 48000;

// The sound files of the built archive, as mixer sources over bytes kept for the test's run.
class ArchiveSounds
{
public:
    ArchiveSounds() : archive(CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD))
    {}
    ~ArchiveSounds()
    {
        sources.clear();
        for (CAssetData* data : entries)
            CAssetArchive::freeData(data);
        if (archive)
            CAssetArchive::close(archive);
    }
    ArchiveSounds(const ArchiveSounds&) = delete;
    ArchiveSounds& operator=(const ArchiveSounds&) = delete;

    MixerSource* source(const std::string& file)
    {
        CAssetData* data = archive ? CAssetArchive::read(archive, file) : nullptr;
        if (!data)
            return nullptr;
        entries.push_back(data);
        sources.emplace_back(mixerSourceFromMemory(data->data, static_cast<size_t>(data->size)));
        return sources.back().get();
    }
    // A pool as the sound bank has one: a loaded sound and its copies over the same samples.
    std::vector<MixerSource*> pool(const std::string& file)
    {
        std::vector<MixerSource*> voices;
        MixerSource* first = source(file);
        if (!first)
            return voices;
        voices.push_back(first);
        while (static_cast<int>(voices.size()) < soundPoolVoices) {
            sources.emplace_back(mixerCloneWavSource(first));
            voices.push_back(sources.back().get());
        }
        return voices;
    }

    CAssetArchive* archive;

private:
    std::vector<CAssetData*> entries;
    std::vector<SourcePtr> sources;
};

// A pool's play: the first idle voice, else voice 0 starts again.
void play(const std::vector<MixerSource*>& voices, double gain)
{
    MixerSource* voice = voices[0];
    for (MixerSource* v : voices)
        if (mixerGetState(v) != mixerPlaying) {
            voice = v;
            break;
        }
    mixerStop(voice);
    mixerSetGain(voice, gain);
    mixerPlay(voice);
}

struct Figures
{
    int clipped = 0;  // samples at either end of the 16-bit range
    int peak = 0;
};

Figures figuresOf(const std::vector<int16_t>& samples)
{
    Figures f;
    for (int16_t s : samples) {
        f.clipped += s == 32767 || s == -32768 ? 1 : 0;
        f.peak = std::max(f.peak, std::abs(static_cast<int>(s)));
    }
    return f;
}

class SoundHeadroom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mixerInit(rate);
        ASSERT_NE(sounds.archive, nullptr);
    }
    ArchiveSounds sounds;
};

TEST_F(SoundHeadroom, AChainOfExplosionsWithTheMusicDoesNotClip)
{
    // Each variant of an effect has a pool and a cool-down of its own; a variant replays at most
    // once per cool-down and sounds with at most a pool of voices at once.
    const float cooldown = CTimedSound(nullptr).cooldown;
    struct Effect
    {
        const char* name;
        float every;       // seconds between plays
        bool allVariants;  // every variant each time (what a play on every frame comes to)
    };
    const Effect effects[] = {
        {"snd/explosion", cooldown, true},      // blocks blown up one after another
        {"snd/ballTick", cooldown, true},       // several balls bouncing
        {"snd/gunShot", 0.5f, false},           // the gun's rate of fire
        {"snd/blockDrop", 0.25f, false},        // blocks dropping into the field
        {"snd/specialCollected", 0.5f, false},  // bonus items caught
    };
    struct Pool
    {
        std::vector<MixerSource*> voices[soundVariantCount];
        float every, due = 0.0f;
        bool allVariants;
        int next = 0;
    };
    std::vector<Pool> pools;
    for (const Effect& e : effects) {
        Pool pool;
        pool.every = e.every;
        pool.allVariants = e.allVariants;
        for (int k = 0; k < soundVariantCount; ++k) {
            pool.voices[k] = sounds.pool(std::string(e.name) + std::to_string(k + 1) + ".wav");
            ASSERT_EQ(pool.voices[k].size(), static_cast<size_t>(soundPoolVoices)) << e.name << k + 1;
        }
        pools.push_back(pool);
    }
    MixerSource* music = sounds.source("music.ogg");
    ASSERT_NE(music, nullptr);
    mixerSetLoop(music, 1);
    mixerSetGain(music, 1.0);  // the music slider at its top
    mixerPlay(music);

    // Three seconds in steps of a millisecond, the effects at the full sound volume.
    const int step = 2 * rate / 1000;  // one millisecond of stereo samples
    std::vector<int16_t> out;
    std::vector<int16_t> chunk(static_cast<size_t>(step));
    for (int ms = 0; ms < 3000; ++ms) {
        const float t = static_cast<float>(ms) / 1000.0f;
        for (Pool& p : pools) {
            if (t + 1e-4f < p.due)
                continue;
            for (int k = 0; k < soundVariantCount; ++k)
                if (p.allVariants || k == p.next)
                    play(p.voices[k], 1.0);
            p.next = (p.next + 1) % soundVariantCount;
            p.due += p.every;
        }
        mixerProcess(chunk.data(), step);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    const Figures f = figuresOf(out);
    EXPECT_EQ(f.clipped, 0) << "peak " << f.peak;
    EXPECT_GT(f.peak, 32767 / 4);  // the chain did sound
}

}  // namespace
