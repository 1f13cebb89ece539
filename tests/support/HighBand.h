#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How loud a sound is above 8 kHz at its note onsets against the time between its notes. A
// click is a short burst over the whole band; in the band above 8 kHz, where the music itself
// has nothing to say, it stands out.

// The signal through an eighth-order Butterworth high-pass at `cutoffHz`: steep enough that a
// note's partials an octave below the cut-off do not pass for the band above it. A loop is
// filtered as it plays, its end running into its start (the filter first hears its last quarter
// second), so its join counts like any other moment.
std::vector<float> highPassed(const std::vector<float>& x, int rate, float cutoffHz, bool loop);

// The largest magnitude of the `count` samples from `first` on (wrapping around), in dB of full
// scale (1.0); -200 for silence.
float peakDb(const std::vector<float>& x, long first, long count);

struct OnsetFigures
{
    int onsets = 0;
    float onsetPeakDb = -200.0f;  // the loudest onset window
    float betweenDb = -200.0f;    // the median of the windows between notes
    float loudestOnsetAt = 0.0f;  // seconds
};

// The high band at each onset (from 1 ms before it to 5 ms after) against 5 ms windows halfway between
// consecutive onsets. `onsets` are sample positions, ascending.
OnsetFigures onsetFigures(const std::vector<float>& highBand, const std::vector<long>& onsets, int rate);

std::string describe(const OnsetFigures& figures);

// One channel of interleaved 16-bit frames as floats in -1 .. 1.
std::vector<float> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel);
