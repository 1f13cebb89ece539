#pragma once

// The canvas that the picture tools paint on: float RGBA pixels, blending, the pixel font, and a
// fixed-seed generator, so that every build writes the same bytes.
#include "PixelFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PictureCanvas {

struct Rgba
{
    float r, g, b, a;
};

struct Picture
{
    int width, height;
    std::vector<Rgba> pixels;
    Picture(int w, int h, Rgba fill = {0, 0, 0, 0}) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    void each(const std::function<Rgba(float u, float v)>& shade)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = shade((x + 0.5f) / width, (y + 0.5f) / height);
    }

    // Alpha blending of a colour over one pixel.
    void blend(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        Rgba& p = at(x, y);
        float a = c.a + p.a * (1 - c.a);
        if (a <= 0)
            return;
        p.r = (c.r * c.a + p.r * p.a * (1 - c.a)) / a;
        p.g = (c.g * c.a + p.g * p.a * (1 - c.a)) / a;
        p.b = (c.b * c.a + p.b * p.a * (1 - c.a)) / a;
        p.a = a;
    }

    void rect(int x0, int y0, int x1, int y1, Rgba c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                blend(x, y, c);
    }

    // A text of the pixel font, `scale` picture pixels a font pixel, centred on (cx, cy).
    void text(const std::string& s, int cx, int cy, int scale, Rgba c)
    {
        int w = (int(s.size()) * PixelFont::advance - 1) * scale, h = PixelFont::glyphHeight * scale;
        int left = cx - w / 2, top = cy - h / 2;
        for (size_t i = 0; i < s.size(); ++i)
            for (int y = 0; y < PixelFont::glyphHeight; ++y)
                for (int x = 0; x < PixelFont::glyphWidth; ++x)
                    if (PixelFont::pixel(s[i], x, y)) {
                        int px = left + (int(i) * PixelFont::advance + x) * scale, py = top + y * scale;
                        rect(px + 2, py + 2, px + scale + 2, py + scale + 2, {0, 0, 0, c.a * 0.6f});
                        rect(px, py, px + scale, py + scale, c);
                    }
    }

    bool save(const std::string& path) const;  // as PNG
};

// A small fixed-seed generator (xorshift), the same numbers on every build.
struct Random
{
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() % 100000) / 100000.0f; }
};

inline float smooth(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace PictureCanvas
