#pragma once

// The game's sounds synthesised in code: effects as mono samples at 48000 Hz, music loops as a
// score of notes rendered to stereo. Samples are floats in -1 .. 1.
//
// Levels leave headroom: many effects and the music sound at once in play (a chain of
// explosions has fifteen voices), and the mixer adds them without a limiter. Each effect is
// scaled to its own peak level below full scale, the music to musicPeak.
#include <string>
#include <vector>

namespace SoundSynth {

using Samples = std::vector<float>;

const int effectRate = 48000;
const int musicRate = 44100;
const float musicPeak = 0.3f;  // the louder channel of a loop at its loudest

// The effect of a sound-bank name ("snd/explosion2", ...), or no samples for an unknown name.
Samples effect(const std::string& name);

// A loop of `bars` bars of four beats: bass, arpeggio and pad over a chord sequence, drums. Its
// partials and the hat's noise stay below 6 kHz, so that nothing sounds as a click above 8 kHz.
struct Song
{
    float bpm;
    int bars;
    std::vector<int> chords;  // root per bar, semitones from A4
    bool minor;
    int seed;
    float drive;  // 0 calm .. 1 driving
};
bool song(const std::string& name, Song& out);  // "music", "menu", "snd/danger"

enum Voice
{
    bassVoice,
    leadVoice,
    padVoice,
    kickVoice,
    hatVoice,
    voiceCount
};

// One note of a voice: it sounds from start for length seconds and is silent outside.
struct Note
{
    Voice voice;
    float start, length;
    int pitch;  // semitones from A4 (the drums ignore it)
};
std::vector<Note> score(const Song& song);
float loopSeconds(const Song& song);

// One voice of the loop alone, at its own level (before the mix is scaled to musicPeak).
Samples renderVoice(const Song& song, Voice voice, int rate);
// The whole loop, scaled so that its louder channel peaks at musicPeak.
void renderSong(const Song& song, Samples& left, Samples& right, int rate);

}  // namespace SoundSynth
