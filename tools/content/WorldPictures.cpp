/*
 * Paints the pictures of the blocks and the worlds from formulas alone, one colour for each (u,
 * v). make() is the way in: a block's name picks a grey material function, which blockFace() wraps
 * in a lit rim, while worldOf() splits a world's name into a world and a part, whose colours come
 * from worldSurface(), prop() or glowColour(). Variation rests on hash(), a fixed function of cell
 * and seed, so the same name gives the same picture on each run. noise() wraps at the edges of the
 * unit square, and the tiling patterns depend on it. Nothing is kept between calls but constant
 * tables.
 */
#include "WorldPictures.h"

#include "ContentLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace WorldPictures {

namespace {

using PictureCanvas::Picture;
using PictureCanvas::Rgba;
using PictureCanvas::smooth;

const float pi = 3.14159265f;

Rgba rgb(float r, float g, float b)
{
    return {r, g, b, 1};
}

// t is not clamped, so callers whose weight can pass 1 cap it first, as water() and molten() do.
// The result is opaque whatever the alpha of a and b.
Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Scales brightness and leaves alpha alone. Nothing is capped here, so a k above 1 can push a
// channel past 1.
Rgba times(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Gives a fixed value from 0 to 1, both included, for a lattice point. The arithmetic is unsigned
// so that overflow and negative coordinates wrap in a defined way; signed multiplication by these
// factors would not. The low 16 bits of the mixed number become the result.
float hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise over a grid of `period` cells per unit that wraps at the unit's edges, so that a
// tiled picture shows no seam.
float noise(float u, float v, int period, uint32_t seed)
{
    const float x = u * float(period), y = v * float(period);
    // floor rather than a plain cast, which would round -0.5 to 0 and put two different cells
    // under one number.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // The weights are eased so that the slope is zero at each lattice point; with plain linear
    // weights the cell borders would show as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The remainder of a negative number is negative in C++, hence the second step: with period 8,
    // -1 becomes 7, and 8 becomes 0. The cell past the right edge thus shares its value with the
    // first one, which is what closes the seam. period must be above zero.
    auto at = [&](int i, int j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Noise of a few octaves, 0 ... 1.
float fractal(float u, float v, int period, uint32_t seed, int octaves = 4)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the period, so it stays a whole number and the sum still wraps. The
        // seed moves on as well, or the octaves would draw on the same lattice values.
        sum += noise(u, v, period << o, seed + uint32_t(o) * 17u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // Dividing by the summed amplitudes keeps the range at 0 to 1: four octaves weigh 1 + 0.5 +
    // 0.25 + 0.125 = 1.875. With no octaves this would be 0 / 0.
    return sum / weight;
}

float fraction(float x)
{
    return x - std::floor(x);
}

// Distance to the nearest joint of a grid of `columns` x `rows` cells whose odd rows are shifted
// by half a cell (bricks); `cell` gets the cell's number.
float jointDistance(float u, float v, int columns, int rows, bool offset, int& cell)
{
    const float y = v * float(rows);
    const int row = int(std::floor(y));
    const float x = u * float(columns) + (offset && (row & 1) ? 0.5f : 0.0f);
    const int column = int(std::floor(x));
    // The column wraps so that a brick cut by the picture's side edge keeps one number and one
    // shade. With 8 columns in a shifted row, u = 0.97 gives x = 8.26, column 8, which becomes 0,
    // the same as at u = 0. The factor 97 keeps rows apart while there are at most 97 columns. For
    // shifted rows to meet at top and bottom, the number of rows must be even.
    cell = ((column % columns) + columns) % columns + row * 97;
    const float fx = fraction(x), fy = fraction(y);
    // Both distances are brought back from cells to picture units, so that a joint is equally wide
    // across and down even when columns and rows differ.
    return std::min(std::min(fx, 1 - fx) / float(columns), std::min(fy, 1 - fy) / float(rows));
}

// Stones, bricks or tiles: each cell its own shade of the colour, rounded towards the joints.
Rgba masonry(float u, float v, int columns, int rows, bool offset, Rgba stone, Rgba joint, float variation,
             uint32_t seed)
{
    int cell = 0;
    const float d = jointDistance(u, v, columns, rows, offset, cell);
    // The joint reaches this far on each side of the line, so it is 0.024 of the picture wide,
    // about 6 pixels of 256.
    const float width = 0.012f;
    if (d < width)
        return times(joint, 0.8f + 0.3f * noise(u, v, 32, seed));
    // The hash is stretched to -1 ... 1, so a variation of 0.1 gives stones between 0.9 and 1.1 of
    // the base shade. It depends on the cell alone and is constant over a stone.
    const float shade = 1 + variation * (hash(cell, 7, seed) - 0.5f) * 2;
    const float grain = 0.85f + 0.3f * fractal(u, v, 16, seed + 3, 3);
    const float round = 0.75f + 0.25f * smooth(width, width * 3.5f, d);
    return times(stone, shade * grain * round);
}

// Boards along u, each with its grain, a dark gap between them and two nails at its ends.
Rgba planks(float u, float v, int boards, Rgba wood, uint32_t seed)
{
    const float y = v * float(boards);
    const int board = int(std::floor(y));
    const float fy = fraction(y);
    const float shift = hash(board, 1, seed);
    // Two board lengths fit across the picture, and each row starts at its own offset so that the
    // butt joints do not line up. The factor of u must stay whole for the boards to continue over
    // the edge.
    const float length = fraction(u * 2 + shift);
    if (fy < 0.06f || length < 0.01f)
        return times(wood, 0.3f);
    // Six rings cross each board, bent by noise seeded with the board's number so that neighbours
    // differ in figure.
    const float grain =
        0.5f + 0.5f * std::sin((fy * 6 + 1.5f * fractal(u * 2, fy, 4, seed + uint32_t(board), 3)) * pi * 2);
    float k = (0.78f + 0.14f * grain) * (0.88f + 0.24f * hash(board, 3, seed));
    for (float end : {0.05f, 0.95f})
        if (std::hypot((length - end) * 2.5f, (fy - 0.5f) * 0.4f) < 0.035f)
            k = 0.35f;
    // The strip just after the gap is darkened a little, which reads as the board's rounded edge.
    return times(wood, k * (fy < 0.14f ? 0.85f : 1.0f));
}

// Metal plates with seams, rivets along them and a few scratches.
Rgba plates(float u, float v, int across, Rgba metal, uint32_t seed)
{
    int cell = 0;
    const float d = jointDistance(u, v, across, across, false, cell);
    if (d < 0.006f)
        return times(metal, 0.35f);
    float k = 0.8f + 0.12f * (hash(cell, 5, seed) - 0.5f) + 0.1f * fractal(u * 4, v, 8, seed, 2);
    const float fu = fraction(u * float(across)), fv = fraction(v * float(across));
    // The two loops place rivets at (c, r) and, mirrored, at (r, c), which together make eight:
    // four corners, hit twice with the same result, and the middle of each side. Within 0.02 of
    // its centre a rivet is a bright head, and out to 0.035 a dark ring.
    for (float c : {0.08f, 0.92f})
        for (float r : {0.08f, 0.5f, 0.92f}) {
            const float rivet = std::hypot(fu - c, fv - r);
            if (rivet < 0.035f)
                k = rivet < 0.02f ? 1.05f : 0.5f;
            const float other = std::hypot(fu - r, fv - c);
            if (other < 0.035f)
                k = other < 0.02f ? 1.05f : 0.5f;
        }
    // Slanting hairlines, 23 to a unit of u. Their phase comes from the plate's number, so a
    // scratch stops at a seam instead of running on across the next plate.
    if (std::fabs(fraction((u + v * 0.3f) * 23 + hash(cell, 9, seed)) - 0.5f) < 0.01f)
        k *= 1.12f;
    return times(metal, k * (0.85f + 0.15f * smooth(0.006f, 0.03f, d)));
}

// Raised diamonds of a tread plate.
Rgba tread(float u, float v, int count, Rgba metal, uint32_t seed)
{
    const float x = fraction(u * float(count)), y = fraction(v * float(count));
    // Neighbouring cells alternate like a chessboard, and the flag swaps the two diagonals. count
    // has to be even for the pattern to carry on over the picture's edge, as 16 does.
    const bool flip = (int(std::floor(u * float(count))) + int(std::floor(v * float(count)))) & 1;
    const float a = flip ? std::fabs((x - 0.5f) + (y - 0.5f)) : std::fabs((x - 0.5f) - (y - 0.5f));
    const float b = flip ? std::fabs((x - 0.5f) - (y - 0.5f)) : std::fabs((x - 0.5f) + (y - 0.5f));
    float k = 0.7f + 0.15f * fractal(u, v, 8, seed, 3);
    // a measures across the bar and b along it. In an unflipped cell a is |x - y|, so the bar lies
    // on the diagonal x = y, and b is 1 at the corner, so the limit of 0.42 stops the bar well
    // short of it. The half nearer the cell's (0, 0) corner is the bright one.
    if (a < 0.09f && b < 0.42f)
        k = (x + y < 1 ? 1.0f : 0.6f) * (0.9f + 0.1f * b);
    return times(metal, k);
}

// Cells of ice with bright cracks along their borders and a cloudy depth.
Rgba ice(float u, float v, int count, Rgba colour, uint32_t seed)
{
    // The distances to the closest and second closest of the scattered points decide everything
    // below. The starting value 9 is larger than any distance that can occur in the unit square.
    float nearest = 9, second = 9;
    for (int j = -1; j <= count; ++j)
        for (int i = -1; i <= count; ++i) {
            // The loops go one cell beyond the square on each side. The hash uses the wrapped cell
            // but the position the unwrapped one, so a point near the right edge also appears just
            // outside the left edge, and the cracks meet when the picture is tiled.
            const int wi = (i + count) % count, wj = (j + count) % count;
            const float px = (float(i) + 0.2f + 0.6f * hash(wi, wj, seed)) / float(count);
            const float py = (float(j) + 0.2f + 0.6f * hash(wi, wj, seed + 1)) / float(count);
            const float d = std::hypot(u - px, v - py);
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    // Zero where two points are equally far, that is, on the border between their cells.
    // Multiplying by count measures it in cells, so the cracks keep their proportion at any count.
    const float border = (second - nearest) * float(count);
    const float depth = 0.78f + 0.22f * fractal(u, v, 4, seed + 5, 4);
    Rgba c = times(colour, depth);
    if (border < 0.05f)
        return mix(c, rgb(1, 1, 1), 0.7f);
    const float streak = std::fabs(std::sin((u * 3 + v * 2) * pi * 2 + fractal(u, v, 8, seed, 2) * 3));
    return mix(c, rgb(0.95f, 0.98f, 1.0f), 0.12f * streak + 0.15f * (1 - smooth(0.05f, 0.25f, border)));
}

// Blades of grass over a mottled green.
Rgba grass(float u, float v, Rgba colour, uint32_t seed)
{
    const float patches = fractal(u, v, 4, seed, 4);
    // The factors 3 and 1 on a period of 96 give 288 cells along u but 96 along v, so the specks
    // are drawn out along v into blades. Squaring them below favours the dark gaps.
    const float blades = noise(u * 3, v * 1, 96, seed + 9);
    return times(mix(colour, rgb(colour.r * 1.4f, colour.g * 1.25f, colour.b * 0.8f), patches),
                 0.7f + 0.45f * blades * blades);
}

// Sand raked in gentle waves.
Rgba sand(float u, float v, Rgba colour, uint32_t seed)
{
    // Twelve waves along v, swayed by two waves along u; both are whole numbers, so the ripples
    // join at the edges.
    const float ripple = std::sin((v * 12 + 0.6f * std::sin(u * pi * 4) + fractal(u, v, 4, seed, 2)) * pi * 2);
    // One random value for each 1/256 of the picture, which is one pixel at the size make() uses
    // for surfaces.
    const float grain = hash(int(u * 256), int(v * 256), seed);
    return times(colour, 0.86f + 0.08f * ripple + 0.1f * grain);
}

// Hexagonal deck plates, a lit seam between them.
Rgba hexDeck(float u, float v, int count, Rgba plate, Rgba seam, uint32_t seed)
{
    // Axial hex cells of a repeating grid (count across; rows of sqrt(3)/2 fit the square).
    const float x = u * float(count), y = v * float(count) * 1.1547f;
    float best = 9, next = 9;
    int cell = 0;
    const int rows = int(float(count) * 1.1547f + 0.5f);
    for (int j = -1; j <= rows + 1; ++j)
        for (int i = -1; i <= count + 1; ++i) {
            const float cx = float(i) + (j & 1 ? 0.5f : 0.0f), cy = float(j);
            // The y coordinate was stretched so that rows lie 1 apart; 0.866 undoes this for
            // measuring. The neighbour half a column over in the next row is then at hypot(0.5,
            // 0.866) = 1, the same as the neighbour beside it, and that equality is what makes the
            // cells hexagons.
            const float d = std::hypot(x - cx, (y - cy) * 0.8660f);
            if (d < best) {
                next = best;
                best = d;
                cell = ((i % count) + count) % count + (((j % rows) + rows) % rows) * 31;
            } else if (d < next) {
                next = d;
            }
        }
    const float border = next - best;
    // The seam is lightest on its centre line, a quarter of the way to white, and fades to the
    // plain seam colour at its rim.
    if (border < 0.06f)
        return mix(seam, rgb(1, 1, 1), 0.25f * (1 - border / 0.06f));
    const float k = 0.75f + 0.2f * hash(cell, 2, seed) + 0.08f * fractal(u, v, 8, seed, 2);
    return times(plate, k * (0.8f + 0.2f * smooth(0.06f, 0.2f, border)));
}

// Water: slow swells and bright crests, repeating along both axes.
Rgba water(float u, float v, Rgba deep, Rgba crest, uint32_t seed)
{
    // The factors of u and v in both waves are whole numbers and the noise wraps, so the sheet
    // joins itself at each edge. That matters most along u, the direction in which the level
    // slides it.
    const float swell = std::sin((u * 3 + v * 2) * pi * 2 + 2.5f * fractal(u, v, 4, seed, 3)) * 0.5f + 0.5f;
    const float ripple = std::sin((u * 9 - v * 5) * pi * 2 + 4 * fractal(u, v, 8, seed + 1, 2)) * 0.5f + 0.5f;
    // The sixth power leaves light only where both waves are near their peak: 0.9 and 0.9 give
    // about 0.28, while a product of 0.5 gives under 0.02.
    const float glint = std::pow(swell * ripple, 6.0f);
    return mix(times(deep, 0.8f + 0.35f * swell), crest, std::min(1.0f, glint * 1.4f));
}

// Molten metal: a dark crust broken by glowing seams.
Rgba molten(float u, float v, uint32_t seed)
{
    const float flow = fractal(u, v, 4, seed, 4);
    // The sine passes through zero along contour lines of the noise, and these lines become the
    // seams. The cube below narrows the glow around them; the term u * 2 must keep a whole factor
    // to wrap.
    const float seam = std::fabs(std::sin((flow * 5 + u * 2) * pi * 2));
    const float heat = std::pow(1 - seam, 3.0f);
    return mix(rgb(0.16f, 0.05f, 0.03f), rgb(1.0f, 0.62f, 0.12f), std::min(1.0f, heat * 1.3f + 0.15f * flow));
}

// Clouds of gas and the stars behind them.
Rgba nebula(float u, float v, uint32_t seed)
{
    // The second cloud has its own seed and a shift in u, so the blue gas does not follow the
    // purple.
    const float a = fractal(u, v, 3, seed, 5), b = fractal(u + 0.37f, v, 3, seed + 11, 5);
    Rgba c = mix(rgb(0.03f, 0.02f, 0.08f), rgb(0.45f, 0.12f, 0.55f), smooth(0.35f, 0.8f, a));
    c = mix(c, rgb(0.12f, 0.35f, 0.75f), 0.8f * smooth(0.45f, 0.85f, b));
    // Roughly 7 cells in 1000 hold a star, some 460 in a picture of 256 x 256. Stars are mixed in
    // after the gas and so shine through it.
    if (hash(int(u * 256), int(v * 256), seed + 4) > 0.993f)
        c = mix(c, rgb(1, 1, 0.9f), 0.9f);
    return c;
}

// A snowfield's soft drifts.
Rgba snow(float u, float v, uint32_t seed)
{
    const float drift = fractal(u, v, 4, seed, 4);
    const float sparkle = hash(int(u * 256), int(v * 256), seed) > 0.985f ? 0.12f : 0.0f;
    return times(rgb(0.82f, 0.88f, 0.96f), 0.8f + 0.22f * drift + sparkle);
}

// ---- the blocks ----------------------------------------------------------------------------

// A block's face: the material's shade at (u, v), then the rim of the model's bevel (the outer
// 0.1 of the 0.9 x 1.95 face) lit from the upper left, and a soft occlusion inside it.
Picture blockFace(const std::function<float(float u, float v)>& material)
{
    Picture p(64, 128);
    p.each([&](float u, float v) {
        // Distances to the nearest side and end in units of the bevel's width: 0.1 / 0.9 = 0.111
        // and 0.1 / 1.95 = 0.0513. Both reach 1 at the bevel's inner edge. If the model's bevel
        // changes, these two numbers must follow.
        const float eu = std::min(u, 1 - u) / 0.111f, ev = std::min(v, 1 - v) / 0.0513f;
        float k = material(u, v);
        if (std::min(eu, ev) < 1) {
            // The smaller distance tells which of the four slopes the point is on, so the slopes
            // meet in a mitre at the corners. Left and upper slopes are lit, right and lower ones
            // shaded.
            const bool lit = eu < ev ? u < 0.5f : v < 0.5f;
            k = std::min(1.0f, k * (lit ? 1.18f : 0.62f) + (lit ? 0.06f : 0.0f));
        } else {
            k *= 0.8f + 0.2f * smooth(1.0f, 2.4f, std::min(eu, ev));
        }
        // Grey alone, with no hue of its own: the material functions return a single brightness.
        return Rgba{k, k, k, 1};
    });
    return p;
}

float glass(float u, float v)
{
    // A clear body with a sheen across it and a bright inner edge.
    const float sheen = smooth(0.1f, 0.0f, std::fabs(u * 0.46f + v - 0.42f)) * 0.22f +
        smooth(0.05f, 0.0f, std::fabs(u * 0.46f + v - 0.56f)) * 0.12f;
    const float depth = 0.72f + 0.12f * (1 - v);
    // The factor 2.17 is 1.95 / 0.9 and turns a share of the height into a share of the width, so
    // the bright line runs at the same distance, 0.2 of the width, from all four edges.
    const float eu = std::min(u, 1 - u), ev = std::min(v, 1 - v) * 2.17f;
    const float inner = std::fabs(std::min(eu, ev) - 0.2f) < 0.02f ? 0.12f : 0.0f;
    return std::min(1.0f, depth + sheen + inner);
}

float stone(float u, float v)
{
    // v is doubled because the face is about twice as tall as it is wide; otherwise the grain
    // would look stretched.
    const float grain = fractal(u, v * 2, 8, 41, 4);
    const float speck = hash(int(u * 64), int(v * 128), 43) > 0.93f ? -0.18f : 0.0f;
    const float chip = fractal(u, v * 2, 3, 47, 2) > 0.72f ? -0.1f : 0.0f;
    return 0.66f + 0.28f * grain + speck + chip;
}

float crystal(float u, float v)
{
    // Facets meeting at a ridge along the block, each turned to the light by its own amount.
    const float x = (u - 0.5f) * 0.9f, y = (v - 0.5f) * 1.95f;
    const float ridge = std::fabs(x) < 0.12f ? 0.0f : x;
    // Left facet bright, right one dim, the flat ridge between them. The next line adds the tilt
    // towards the ends: at x = 0.3, y = 0.8 the shade is 0.66 - 0.04 * 1.5 = 0.60.
    float k = ridge < 0 ? 0.95f : ridge > 0 ? 0.66f : 0.84f;
    k += (y < 0 ? 0.06f : -0.04f) * (std::fabs(y) > 0.65f ? 1.5f : 1.0f);
    if (std::fabs(std::fabs(y) - 0.65f) < 0.02f || std::fabs(std::fabs(x) - 0.12f) < 0.012f)
        k = 1.0f;
    if (hash(int(u * 64), int(v * 128), 53) > 0.985f)
        k = 1.0f;
    return k;
}

float wood(float u, float v)
{
    const float x = u * 0.9f, y = v * 1.95f;
    const float knot = std::hypot((x - 0.6f) * 3, (y - 1.3f) * 1.5f);
    // Fourteen rings to a unit of x make grain running along the block. The term in knot shifts
    // their phase more and more towards the knot, which bends them around it; the added 0.3 keeps
    // the division finite at its centre.
    const float rings = std::sin((x * 14 + 1.2f * fractal(x, y * 0.5f, 4, 61, 3) + 1 / (knot + 0.3f)) * pi * 2);
    float k = 0.72f + 0.12f * rings + 0.08f * fractal(u, v, 16, 67, 2);
    if (knot < 0.25f)
        k *= 0.7f;
    if (std::fabs(x - 0.45f) < 0.006f)
        k *= 0.6f;  // the seam of two boards
    return k;
}

float plated(float u, float v)
{
    // The hash takes only v, so each pixel row has one shade across the whole width, like brushing
    // marks.
    const float brushed = 0.82f + 0.08f * hash(0, int(v * 128), 71) + 0.04f * noise(u, v, 8, 73);
    float k = std::fabs(v - 0.5f) < 0.012f ? 0.45f : brushed;  // the seam of the two plates
    for (float cu : {0.25f, 0.75f})
        for (float cv : {0.14f, 0.38f, 0.62f, 0.86f}) {
            const float d = std::hypot((u - cu) * 0.9f, (v - cv) * 1.95f);
            // A bolt's head falls from 1.0 at its centre to 0.82 at radius 0.045, with a dark ring
            // out to 0.07. It replaces the value below it, so bolts must come after the brushing
            // and the seam.
            if (d < 0.07f)
                k = d < 0.045f ? 1.0f - d * 4 : 0.45f;
        }
    return k;
}

float steel(float u, float v)
{
    float k = 0.62f + 0.2f * fractal(u, v * 2, 8, 79, 3);
    const float x = (u - 0.5f) * 0.9f, y = (v - 0.5f) * 1.95f;
    // Using absolute values folds the four quarters onto one, so a single line test draws both
    // arms of the cross. The limit on y ends the arms before the corners.
    if (std::fabs(std::fabs(x) * 2.1f - std::fabs(y)) < 0.07f && std::fabs(y) < 0.8f)
        k = 0.92f;  // the cross brace
    for (float cy : {-0.78f, 0.78f})
        if (std::hypot(x, y - cy) < 0.09f)
            k = 1.0f;
    return k;
}

// Armour: a tread plate with four bolts; `cracks` (0 ... 4 hits) breaks it further each time.
float armour(float u, float v, int cracks)
{
    const float x = u * 0.9f, y = v * 1.95f;
    const float a = std::fabs(fraction((x + y) * 5) - 0.5f), b = std::fabs(fraction((x - y) * 5) - 0.5f);
    float k = 0.72f + (a < 0.12f || b < 0.12f ? 0.16f : 0.0f);
    for (float cx : {0.2f, 0.7f})
        for (float cy : {0.3f, 1.65f})
            if (std::hypot(x - cx, y - cy) < 0.09f)
                k = 1.0f;
    // Each crack is a jagged line from a point of impact; the later ones branch further.
    for (int c = 0; c < cracks; ++c) {
        // The place and angle come from the crack's number and a fixed seed, not from `cracks`.
        // The picture for three hits therefore contains the first two cracks unchanged, and damage
        // adds up instead of jumping about.
        const float ox = 0.2f + 0.5f * hash(c, 1, 83), oy = 0.35f + 1.25f * hash(c, 2, 83);
        const float angle = hash(c, 3, 83) * pi * 2;
        for (int arm = 0; arm < 3 + c; ++arm) {
            const float t = angle + float(arm) * 2.1f;
            const float dx = x - ox, dy = y - oy;
            // Turns the offset from the impact into the arm's own axes. Asking for along > 0 makes
            // a ray rather than a line through the point, and the sine in `across` gives it its
            // jagged course. The reach grows from 0.25 for the first crack to 0.61 for the fourth.
            const float along = dx * std::cos(t) + dy * std::sin(t);
            const float across = -dx * std::sin(t) + dy * std::cos(t) + 0.05f * std::sin(along * 40.0f);
            if (along > 0 && along < 0.25f + 0.12f * float(c) && std::fabs(across) < 0.018f)
                k = 0.18f;
        }
        if (std::hypot(x - ox, y - oy) < 0.06f)
            k = 0.3f;
    }
    return k;
}

float fuse(float u, float v)
{
    const float x = (u - 0.5f) * 0.9f, y = (v - 0.5f) * 1.95f;
    const float r = std::hypot(x, y);
    if (r < 0.24f)
        return r < 0.17f ? 0.95f - r : 0.35f;  // the detonator's cap
    // Diagonal warning stripes, light and dark in equal widths, measured in model units so that
    // the block's shape does not skew their slope.
    return fraction((u * 0.9f + v * 1.95f) * 2.2f) < 0.5f ? 0.95f : 0.42f;
}

float multi(float u, float v)
{
    // Four balls inside the glass.
    float k = glass(u, v) * 0.85f;
    // The centres are 0.2 * 1.95 = 0.39 apart and the radius is 0.17, so the balls do not touch.
    // The glass was dimmed above to let them stand out.
    for (float cy : {0.2f, 0.4f, 0.6f, 0.8f}) {
        const float d = std::hypot((u - 0.5f) * 0.9f, (v - cy) * 1.95f);
        if (d < 0.17f)
            k = std::min(1.0f, 0.75f + (0.17f - d) * 2 + (d < 0.06f ? 0.2f : 0.0f));
    }
    return k;
}

// ---- the worlds ----------------------------------------------------------------------------

enum Surface
{
    // The numeric values go into the seed in worldSurface(), so reordering these changes how the
    // pictures look.
    floorSurface,
    frameSurface,
    groundSurface,
    wallSurface,
    flowSurface
};

Rgba worldSurface(int world, Surface surface, float u, float v)
{
    // Ten numbers are set aside for each world, giving each surface its own seed: world 2 with
    // wallSurface has 2 * 10 + 3 + 100 = 123. More than ten surfaces would make worlds share
    // seeds.
    const uint32_t seed = uint32_t(world * 10 + surface) + 100u;
    switch (world) {
    case 0:  // Harbour: granite setts, coping stones, quay walls of dressed blocks, the sea
        switch (surface) {
        case floorSurface:
            return masonry(u, v, 8, 8, true, rgb(0.55f, 0.6f, 0.66f), rgb(0.2f, 0.22f, 0.26f), 0.1f, seed);
        case frameSurface:
            return masonry(u, v, 2, 4, true, rgb(0.66f, 0.66f, 0.63f), rgb(0.25f, 0.25f, 0.25f), 0.08f, seed);
        case groundSurface: return water(u, v, rgb(0.05f, 0.16f, 0.24f), rgb(0.3f, 0.5f, 0.6f), seed);
        case wallSurface:
            return masonry(u, v, 4, 8, true, rgb(0.5f, 0.52f, 0.52f), rgb(0.18f, 0.2f, 0.2f), 0.15f, seed);
        case flowSurface: return water(u, v, rgb(0.07f, 0.26f, 0.36f), rgb(0.75f, 0.88f, 0.95f), seed);
        }
        break;
    case 1:  // Arena: raked sand, sandstone, tiers of stone
        switch (surface) {
        case floorSurface: return sand(u, v, rgb(0.56f, 0.44f, 0.34f), seed);
        case frameSurface:
            return masonry(u, v, 2, 4, true, rgb(0.72f, 0.55f, 0.36f), rgb(0.35f, 0.24f, 0.15f), 0.1f, seed);
        case groundSurface: return sand(u, v, rgb(0.55f, 0.42f, 0.28f), seed);
        case wallSurface:
            return masonry(u, v, 4, 8, true, rgb(0.78f, 0.62f, 0.44f), rgb(0.4f, 0.28f, 0.18f), 0.12f, seed);
        case flowSurface: return sand(u, v, rgb(0.8f, 0.66f, 0.45f), seed);
        }
        break;
    case 2:  // Jade: jade slabs, carved stone, lawns, a pond
        switch (surface) {
        case floorSurface: {
            Rgba c = masonry(u, v, 4, 4, true, rgb(0.32f, 0.62f, 0.46f), rgb(0.12f, 0.24f, 0.18f), 0.12f, seed);
            // The veins are laid over the finished slabs and run on across the joints. Only where
            // the sine is almost zero, below 0.04, is there a vein, so they stay thin.
            const float vein = std::fabs(std::sin((u * 2 + fractal(u, v, 4, seed, 4) * 2.5f) * pi * 2));
            return vein < 0.04f ? mix(c, rgb(0.85f, 0.95f, 0.85f), 0.5f) : c;
        }
        case frameSurface:
            return masonry(u, v, 2, 4, false, rgb(0.22f, 0.36f, 0.28f), rgb(0.75f, 0.62f, 0.3f), 0.06f, seed);
        case groundSurface: return grass(u, v, rgb(0.2f, 0.4f, 0.16f), seed);
        case wallSurface:
            return masonry(u, v, 4, 8, true, rgb(0.55f, 0.58f, 0.5f), rgb(0.25f, 0.28f, 0.22f), 0.12f, seed);
        case flowSurface: return water(u, v, rgb(0.06f, 0.22f, 0.2f), rgb(0.55f, 0.85f, 0.7f), seed);
        }
        break;
    case 3:  // Foundry: tread plate, riveted girders, grates, molten metal
        switch (surface) {
        case floorSurface: return tread(u, v, 16, rgb(0.5f, 0.5f, 0.52f), seed);
        case frameSurface: {
            // Riveted girders with a yellow and black band.
            const float band = fraction((u + v) * 8);
            // The hazard band covers the middle of the picture's height and hides the plates
            // beneath it, rivets included.
            if (v > 0.38f && v < 0.62f)
                return band < 0.5f ? rgb(0.85f, 0.65f, 0.1f) : rgb(0.1f, 0.1f, 0.1f);
            return plates(u, v, 2, rgb(0.42f, 0.3f, 0.24f), seed);
        }
        case groundSurface: {
            // Sixteen bars each way, covering a fifth of each mesh; through the gaps shows the
            // molten metal at about a third of its brightness.
            const float gx = fraction(u * 16), gy = fraction(v * 16);
            return gx < 0.2f || gy < 0.2f ? rgb(0.24f, 0.22f, 0.21f) : times(molten(u, v, seed), 0.35f);
        }
        case wallSurface: return plates(u, v, 4, rgb(0.36f, 0.34f, 0.33f), seed);
        case flowSurface: return molten(u, v, seed);
        }
        break;
    case 4:  // Glacier: ice tiles, snow blocks, a snowfield, open water with floes
        switch (surface) {
        case floorSurface: return ice(u, v, 4, rgb(0.3f, 0.46f, 0.62f), seed);
        case frameSurface:
            return masonry(u, v, 2, 4, true, rgb(0.86f, 0.92f, 0.98f), rgb(0.55f, 0.68f, 0.82f), 0.05f, seed);
        case groundSurface: return snow(u, v, seed);
        case wallSurface: return ice(u, v, 3, rgb(0.5f, 0.7f, 0.88f), seed);
        case flowSurface: {
            const float floe = fractal(u, v, 4, seed, 4);
            // Noise above 0.6 is a floe. Values up to 0.63 form a narrow darker rim along its
            // outline, which gives the ice some thickness against the water.
            if (floe > 0.6f)
                return times(rgb(0.88f, 0.94f, 1.0f), floe > 0.63f ? 1.0f : 0.75f);
            return water(u, v, rgb(0.04f, 0.12f, 0.22f), rgb(0.4f, 0.6f, 0.75f), seed);
        }
        }
        break;
    default:  // Nebula: hex deck plates, hull panels, the void
        switch (surface) {
        case floorSurface: return hexDeck(u, v, 8, rgb(0.32f, 0.3f, 0.45f), rgb(0.55f, 0.75f, 1.0f), seed);
        case frameSurface: return plates(u, v, 2, rgb(0.3f, 0.26f, 0.42f), seed);
        case groundSurface: return nebula(u, v, seed);
        case wallSurface: return plates(u, v, 4, rgb(0.38f, 0.36f, 0.5f), seed);
        case flowSurface: return nebula(u, v, seed + 7);
        }
        break;
    }
    // Each world above returns for all five surfaces, so this is reached only with a value outside
    // the enum. Magenta makes such a mistake plain to see.
    return rgb(1, 0, 1);
}

// The colours of a world's props: stone, rough stone, wood, metal, paint A, paint B, its living
// part and its panes.
struct Palette
{
    // Indexed directly by the slot constants of ContentLooks, so the order of the colours in
    // palette() must agree with them.
    Rgba slot[8];
};

// Returns a reference into a table that is built once and lives as long as the program. world must
// not be negative, since its remainder would then be negative too.
const Palette& palette(int world)
{
    static const Palette palettes[ContentLooks::worldCount] = {
        {{rgb(0.62f, 0.63f, 0.62f), rgb(0.32f, 0.33f, 0.34f), rgb(0.5f, 0.34f, 0.2f), rgb(0.2f, 0.22f, 0.25f),
          rgb(0.75f, 0.2f, 0.15f), rgb(0.9f, 0.9f, 0.86f), rgb(0.2f, 0.32f, 0.55f), rgb(0.1f, 0.14f, 0.2f)}},
        {{rgb(0.78f, 0.64f, 0.46f), rgb(0.45f, 0.34f, 0.24f), rgb(0.45f, 0.28f, 0.15f), rgb(0.6f, 0.5f, 0.3f),
          rgb(0.7f, 0.15f, 0.12f), rgb(0.85f, 0.7f, 0.2f), rgb(0.55f, 0.12f, 0.5f), rgb(0.12f, 0.08f, 0.06f)}},
        {{rgb(0.36f, 0.64f, 0.5f), rgb(0.32f, 0.34f, 0.3f), rgb(0.42f, 0.26f, 0.16f), rgb(0.72f, 0.58f, 0.26f),
          rgb(0.7f, 0.16f, 0.12f), rgb(0.9f, 0.84f, 0.7f), rgb(0.25f, 0.55f, 0.2f), rgb(0.08f, 0.12f, 0.1f)}},
        {{rgb(0.48f, 0.46f, 0.44f), rgb(0.26f, 0.25f, 0.24f), rgb(0.4f, 0.28f, 0.18f), rgb(0.42f, 0.36f, 0.32f),
          rgb(0.85f, 0.62f, 0.1f), rgb(0.55f, 0.2f, 0.12f), rgb(0.9f, 0.4f, 0.08f), rgb(0.08f, 0.07f, 0.07f)}},
        {{rgb(0.84f, 0.9f, 0.96f), rgb(0.45f, 0.6f, 0.75f), rgb(0.45f, 0.32f, 0.22f), rgb(0.5f, 0.55f, 0.62f),
          rgb(0.8f, 0.22f, 0.18f), rgb(0.95f, 0.95f, 0.98f), rgb(0.55f, 0.85f, 0.98f), rgb(0.08f, 0.14f, 0.22f)}},
        {{rgb(0.42f, 0.4f, 0.55f), rgb(0.2f, 0.18f, 0.28f), rgb(0.35f, 0.3f, 0.4f), rgb(0.5f, 0.52f, 0.62f),
          rgb(0.9f, 0.3f, 0.8f), rgb(0.3f, 0.75f, 0.95f), rgb(0.6f, 0.35f, 0.95f), rgb(0.05f, 0.06f, 0.12f)}},
    };
    return palettes[world % ContentLooks::worldCount];
}

// Draws one region of the atlas, with u and v running 0 to 1 inside that region. slot must be from
// 0 to 7, as it indexes the palette unchecked.
Rgba prop(int world, int slot, float u, float v)
{
    using namespace ContentLooks;
    const Rgba c = palette(world).slot[slot];
    // Eight slots to a world keep these seeds distinct from each other, and the base of 300 keeps
    // them clear of those in worldSurface().
    const uint32_t seed = uint32_t(world * 8 + slot) + 300u;
    // Every piece is darker towards its edges: the occlusion where it meets its neighbours.
    const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    const float ao = 0.7f + 0.3f * smooth(0.0f, 0.12f, edge);
    switch (slot) {
    case propStone: return times(masonry(u, v, 2, 4, true, c, times(c, 0.4f), 0.1f, seed), ao);
    case propRough: return times(c, ao * (0.65f + 0.45f * fractal(u, v, 4, seed, 5)));
    // u and v are swapped here, so the four boards stand side by side across u and run along v.
    case propWood: return times(planks(v, u, 4, c, seed), ao);
    case propMetal: return times(plates(u, v, 1, c, seed), ao);
    case propPaintA:
    case propPaintB: {
        const float dirt = fractal(u, v, 4, seed, 4);
        return times(c, ao * (0.8f + 0.25f * dirt - (v > 0.85f ? 0.2f * dirt : 0.0f)));
    }
    case propLeaf: {
        const float leaves = fractal(u, v, 8, seed, 4);
        return times(c, ao * (0.55f + 0.7f * leaves * leaves));
    }
    // propGlass has no case of its own and ends here. The frame borrows the world's second paint
    // colour, and a pale sheen lies along the diagonal of each pane.
    default: {  // panes: four dark panes in a light frame
        const float fu = fraction(u * 2), fv = fraction(v * 2);
        if (std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv)) < 0.08f)
            return times(palette(world).slot[propPaintB], ao * 0.8f);
        return mix(c, rgb(0.5f, 0.6f, 0.7f), 0.25f * smooth(0.6f, 0.1f, std::fabs(fu - fv)));
    }
    }
}

// The colour a world's lamps give off.
Rgba glowColour(int world)
{
    static const Rgba colours[ContentLooks::worldCount] = {rgb(1.0f, 0.85f, 0.5f), rgb(1.0f, 0.6f, 0.2f),
                                                           rgb(1.0f, 0.75f, 0.4f), rgb(1.0f, 0.45f, 0.1f),
                                                           rgb(0.55f, 0.9f, 1.0f), rgb(0.9f, 0.4f, 1.0f)};
    return colours[world % ContentLooks::worldCount];
}

// Matches the start of the name and hands back the rest in `part`: the world's base name followed
// by "Frame" gives "Frame", and the base name alone gives an empty part. The first match wins, so
// no world's name may begin with the name of an earlier one. Without a match the result is -1 and
// `part` stays as it was.
int worldOf(const std::string& name, std::string& part)
{
    for (int w = 0; w < ContentLooks::worldCount; ++w) {
        const std::string base = std::string("textures/world") + ContentLooks::world(w).name;
        if (name.compare(0, base.size(), base) == 0) {
            part = name.substr(base.size());
            return w;
        }
    }
    return -1;
}

}  // namespace

// Returns false for a name it does not know and leaves `out` untouched then. Names are compared
// whole and come without the ".png" that WorldModels adds to its paths.
bool make(const std::string& name, Picture& out)
{
    const struct
    {
        const char* name;
        std::function<float(float, float)> material;
    } blocks[] = {{"textures/block", glass},    {"textures/blockStone", stone}, {"textures/blockCrystal", crystal},
                  {"textures/blockWood", wood}, {"textures/blockHard", plated}, {"textures/blockSteel", steel},
                  {"textures/blockFuse", fuse}, {"textures/blockMulti", multi}};
    for (const auto& block : blocks)
        if (name == block.name) {
            out = blockFace(block.material);
            return true;
        }
    // The undamaged plate has no number in its name, and the hits follow as 1 to 4:
    // "textures/blockArmour", then "textures/blockArmour1" and so on.
    for (int cracks = 0; cracks <= 4; ++cracks)
        if (name == "textures/blockArmour" + (cracks ? std::to_string(cracks) : std::string())) {
            out = blockFace([cracks](float u, float v) { return armour(u, v, cracks); });
            return true;
        }

    std::string part;
    const int world = worldOf(name, part);
    if (world < 0)
        return false;
    const struct
    {
        // These parts must match the endings that WorldModels passes to picture(). The empty one
        // is the floor.
        const char* part;
        Surface surface;
    } surfaces[] = {{"", floorSurface},
                    {"Frame", frameSurface},
                    {"Ground", groundSurface},
                    {"Wall", wallSurface},
                    {"Flow", flowSurface}};
    for (const auto& s : surfaces)
        if (part == s.part) {
            out = Picture(256, 256);
            out.each([world, &s](float u, float v) { return worldSurface(world, s.surface, u, v); });
            return true;
        }
    if (part == "Props") {
        using ContentLooks::propColumns;
        using ContentLooks::propRows;
        // Each region is 128 pixels square. The inset of 0.03 that the models keep from a region's
        // border is then nearly 4 pixels, which leaves room for filtering.
        out = Picture(128 * propColumns, 128 * propRows);
        out.each([world](float u, float v) {
            const float x = u * float(propColumns), y = v * float(propRows);
            // Regions are numbered row by row, as Scenery::atlas() in WorldModels.cpp counts them;
            // change both together. x = 1.25 and y = 0.5 fall in slot 1, at (0.25, 0.5) inside it.
            // u and v must stay below 1, or the index would run past the last column or row.
            const int slot = int(y) * propColumns + int(x);
            return prop(world, slot, fraction(x), fraction(y));
        });
        return true;
    }
    if (part == "Glow") {
        // A single colour all over, so a few pixels are enough.
        out = Picture(8, 8, glowColour(world));
        return true;
    }
    return false;
}

}  // namespace WorldPictures
