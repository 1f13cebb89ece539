/*
 * Measures how loud the high frequencies of a recording are at note onsets and in the gaps between
 * them. channelOf yields the floats that highPassed takes, whose output suits onsetFigures; that
 * takes its levels from peakDb, and describe puts them into words. Levels are in dB relative to a
 * full scale of 1.0.
 */
#include "HighBand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const double pi = 3.14159265358979323846;

// One second-order high-pass section (bilinear transform, transposed direct form II).
struct Section
{
    double b0, b1, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    Section(double cutoff, double q, int rate)
    {
        const double w = 2.0 * pi * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
        b0 = (1.0 + c) / 2.0 / a0;
        b1 = -(1.0 + c) / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double step(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        // In a high-pass section the third feed-forward coefficient equals the first, so b0 serves
        // for both.
        z2 = b0 * x - a2 * y;
        return y;
    }
};

}  // namespace

std::vector<float> highPassed(const std::vector<float>& x, int rate, float cutoffHz, bool loop)
{
    // The Butterworth sections of order 8: Q = 1 / (2 cos((2k + 1) pi / 16)).
    std::vector<Section> sections;
    // The four Q values come out near 0.51, 0.60, 0.90 and 2.56.
    for (int k = 0; k < 4; ++k)
        sections.emplace_back(cutoffHz, 1.0 / (2.0 * std::cos((2 * k + 1) * pi / 16.0)), rate);
    auto filtered = [&sections](double v) {
        for (Section& s : sections)
            v = s.step(v);
        return v;
    };
    // For a loop, up to its last quarter second (12000 samples at 48000 Hz) is filtered first and
    // discarded, so sample 0 meets a settled filter and the seam adds no false click.
    const size_t lead = loop ? std::min(x.size(), size_t(rate / 4)) : 0;
    for (size_t i = x.size() - lead; i < x.size(); ++i)
        filtered(x[i]);
    std::vector<float> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = float(filtered(x[i]));
    return out;
}

float peakDb(const std::vector<float>& x, long first, long count)
{
    const long n = long(x.size());
    float peak = 0.0f;
    // Positions wrap, so a window may begin before 0: with n = 10, i = -3 reads index 7. An empty
    // x never reaches the modulo.
    for (long i = first; i < first + count && n > 0; ++i)
        peak = std::max(peak, std::fabs(x[size_t(((i % n) + n) % n)]));
    return peak > 0.0f ? 20.0f * std::log10(peak) : -200.0f;
}

OnsetFigures onsetFigures(const std::vector<float>& highBand, const std::vector<long>& onsets, int rate)
{
    OnsetFigures f;
    const long before = rate / 1000, window = rate / 200;
    std::vector<float> between;
    for (size_t k = 0; k < onsets.size(); ++k) {
        const float at = peakDb(highBand, onsets[k] - before, before + window);
        if (f.onsets == 0 || at > f.onsetPeakDb) {
            f.onsetPeakDb = at;
            f.loudestOnsetAt = float(onsets[k]) / float(rate);
        }
        ++f.onsets;
        // At 48000 Hz window is 240, so onsets must lie more than 960 samples apart; for 0 and
        // 2400 the gap is measured from 1080 to 1320, centred on 1200.
        if (k + 1 < onsets.size() && onsets[k + 1] - onsets[k] > 4 * window)
            between.push_back(peakDb(highBand, (onsets[k] + onsets[k + 1] - window) / 2, window));
    }
    if (!between.empty()) {
        // The median keeps one loud gap from setting the figure; an even count takes the upper
        // middle value.
        std::nth_element(between.begin(), between.begin() + long(between.size() / 2), between.end());
        f.betweenDb = between[between.size() / 2];
    }
    return f;
}

std::string describe(const OnsetFigures& f)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%d onsets, the loudest %.1f dBFS (at %.3f s), between notes %.1f dBFS", f.onsets,
                  double(f.onsetPeakDb), double(f.loudestOnsetAt), double(f.betweenDb));
    return text;
}

std::vector<float> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel)
{
    std::vector<float> out;
    out.reserve(interleaved.size() / size_t(channels));
    // Scaling makes -32768 into -1.0 and 16384 into 0.5; channels must be above zero or the loop
    // would not advance.
    for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
        out.push_back(float(interleaved[i]) / 32768.0f);
    return out;
}
