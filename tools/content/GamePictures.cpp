// The game's pictures, drawn in code and written as PNG under the content folder.
//   quorvantix_gamepictures FOLDER NAME...   writes FOLDER/NAME.png for each NAME
//
// The names (the build passes every one of them):
//   textures/  block, blockHard, blockArmour, blockFuse, blockMulti, item, paddle, playfield,
//              glowStrip (model textures); starfield, stars01, stars02 (the background)
//   gfx/       spark, glow, ring, star, bullet, muzzle (particles); black; title; the menu's
//              buttons buttonPlay, buttonSettings, buttonKids, buttonNormal, buttonHard and its
//              highlight buttonHover; the pause buttons buttonContinue, buttonBackMenu,
//              buttonSaveQuit; panel, bottomBar; the settings pictures settingSoundBack0/1,
//              sliderKnob, menuCheck0/1, menuCheckHover, menuButton0, buttonMenu1; the privacy
//              notice cookie_landscape, cookie_portrait
//   textures/  worldHarbour, worldArena, worldJade, worldFoundry, worldGlacier, worldNebula (the
//              floors and grounds of the world sets)
//   level/     blocks, enemies (the tile sheets the map editor shows: each tile as its model
//              looks in the game, 32 x 64 pixels as a cell is 1 x 2 units of the field)
// Random patterns come from a fixed-seed generator, so every build writes the same bytes.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "ContentLooks.h"
#include "PixelFont.h"
#include "PictureCanvas.h"
#include "WorldPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Draws each requested picture as floating-point RGBA and writes it as an 8-bit PNG. The entry
// point passes every name to make, which asks WorldPictures first, then walks its own chain of
// names, filling the caller's Picture or returning false. Most drawing helpers are formulas over u
// and v, the position in the picture from 0 to 1, handed to Picture::each. The block sheet calls
// make again for the textures it shrinks into tiles, so the two functions depend on each other.
// Colours may exceed 1 while drawing; they are clamped only on saving.
bool PictureCanvas::Picture::save(const std::string& path) const
{
    std::vector<uint8_t> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const float channel[4] = {pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a};
        // The clamp comes before the conversion because a byte would wrap: a value of 1.1 would
        // become about 280 and end up as a dark 24 instead of 255.
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(channel[k], 0.0f, 1.0f) * 255.0f));
    }
    return stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

namespace {

using PictureCanvas::Picture;
using PictureCanvas::Random;
using PictureCanvas::Rgba;
using PictureCanvas::smooth;

// A bevelled tile: bright edges, a soft gradient face; `detail` adds the kind's pattern.
Picture bevel(int size, const std::function<float(float u, float v)>& detail)
{
    Picture p(size, size);
    p.each([&](float u, float v) {
        // Distance to the nearest side: 0 at the rim, 0.5 in the centre.
        float edge = std::min(std::min(u, v), std::min(1 - u, 1 - v));
        float light = 0.75f + 0.25f * (1 - v) - 0.1f * u;
        // The two diagonals split the rim into four sides: left 1.0, bottom 0.7, top 0.55 and
        // right 0.55 * 0.7 = 0.385. At 64 pixels the rim is about 5 pixels wide.
        if (edge < 0.08f)
            light = (u < v ? 1.0f : 0.55f) * (u + v < 1 ? 1.0f : 0.7f);
        // The pattern scales the rim as well as the face, and may lift the light above 1.
        light *= detail(u, v);
        return Rgba{light, light, light, 1};
    });
    return p;
}

// A white disc or ring whose shape lies only in its alpha. A negative ringAt selects the disc;
// with a ring, power has no effect.
Picture radial(int size, float power, float ringAt = -1)
{
    Picture p(size, size);
    p.each([&](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // In the corners d reaches 1.41, so the max keeps pow from getting a negative base, which
        // gives NaN for powers such as 1.6. The ring fades out 1/6 either side of ringAt: for 0.7
        // it spans about 0.53 to 0.87.
        float a = ringAt < 0 ? std::pow(std::max(0.0f, 1 - d), power) : std::max(0.0f, 1 - std::fabs(d - ringAt) * 6);
        return Rgba{1, 1, 1, a};
    });
    return p;
}

Picture starPicture(int size)
{
    Picture p(size, size);
    p.each([&](float u, float v) {
        float x = std::fabs(u - 0.5f) * 2, y = std::fabs(v - 0.5f) * 2;
        // The product x * y is zero on the axes and grows quickly off them, which leaves four thin
        // arms. At (0.5, 0) a is 0.5, while at (0.35, 0.35) the sum is already 1.97 and a is 0.
        float a = std::max(0.0f, 1 - (x * y * 12 + std::hypot(x, y)));
        return Rgba{1, 0.95f, 0.7f, std::min(1.0f, a * 1.6f)};
    });
    return p;
}

// Stars on transparency (density per million pixels, brightness).
Picture starLayer(int w, int h, uint32_t seed, int count, float bright, bool opaqueSky)
{
    Picture p(w, h, opaqueSky ? Rgba{0.01f, 0.01f, 0.04f, 1} : Rgba{0, 0, 0, 0});
    // Each star takes its random numbers in a fixed order: x, y, brightness, tint, glint. An
    // added, removed or swapped draw changes every star after it.
    Random rnd(seed);
    if (opaqueSky)
        p.each([&](float u, float v) {
            // The product of sine and cosine stays within -1 ... 1, so nebula stays within 0 ... 1
            // and the sky no brighter than (0.12, 0.05, 0.20).
            float nebula = 0.5f + 0.5f * std::sin(u * 7.1f + std::sin(v * 5.3f) * 2) * std::cos(v * 4.7f - u * 2);
            return Rgba{0.02f + 0.10f * nebula * nebula, 0.02f + 0.03f * nebula, 0.06f + 0.14f * nebula, 1};
        });
    // The count is the number of stars drawn, whatever the size of the picture. They come after
    // the sky so that they blend over it.
    for (int i = 0; i < count; ++i) {
        int x = int(rnd.next() % uint32_t(w)), y = int(rnd.next() % uint32_t(h));
        float b = bright * (0.4f + 0.6f * rnd.unit());
        float tint = rnd.unit();
        // A tint of 0 gives a bluish star (red 0.8, blue 1.0), a tint of 1 a reddish one (red 1.0,
        // blue 0.8).
        Rgba c{b * (0.8f + 0.2f * tint), b * 0.9f, b * (1.0f - 0.2f * tint), 1};
        p.blend(x, y, c);
        // About 15 in 100 stars get a faint cross of four neighbours. For a star on the border x +
        // k can be -1 or w, so blend has to accept coordinates outside the picture.
        if (rnd.unit() > 0.85f)
            for (int k : {-1, 1}) {
                p.blend(x + k, y, {c.r, c.g, c.b, 0.45f});
                p.blend(x, y + k, {c.r, c.g, c.b, 0.45f});
            }
    }
    return p;
}

// A plate with a vertical gradient from top to bottom, a lighter rim and an optional centred
// label. The panels, bars and knobs use it with an empty label, and then scale does not matter.
Picture button(int w, int h, Rgba top, Rgba bottom, const std::string& label, int scale)
{
    Picture p(w, h);
    p.each([&](float u, float v) {
        // Distances are turned into pixels here, so the rim is equally thick on a 40 x 60 knob and
        // a 1920 x 60 bar.
        float ex = std::min(u, 1 - u) * w, ey = std::min(v, 1 - v) * h;
        float e = std::min(ex, ey);
        float a = smooth(0, 3, e);
        Rgba c{top.r + (bottom.r - top.r) * v, top.g + (bottom.g - top.g) * v, top.b + (bottom.b - top.b) * v,
               a * top.a};
        // The rim is 5 pixels wide, and its outer 3 are also the ones where the alpha fades out.
        if (e < 5) {
            c.r = std::min(1.0f, c.r + 0.35f);
            c.g = std::min(1.0f, c.g + 0.35f);
            c.b = std::min(1.0f, c.b + 0.35f);
        }
        return c;
    });
    if (!label.empty())
        p.text(label, w / 2, h / 2, scale, {1, 1, 1, 1});
    return p;
}

Picture frame(int w, int h, Rgba c, int thickness)
{
    Picture p(w, h);
    p.each([&](float u, float v) {
        float e = std::min(std::min(u, 1 - u) * w, std::min(v, 1 - v) * h);
        // Inside the solid border a faint glow starts at a quarter of the alpha and loses 0.02 a
        // pixel, so it ends 12.5 pixels further in. With a thickness of 6 that is 18.5 pixels from
        // the edge.
        float a = e < thickness ? smooth(0, 2, e) : std::max(0.0f, 0.25f - (e - thickness) * 0.02f);
        return Rgba{c.r, c.g, c.b, a * c.a};
    });
    return p;
}

// Declared early because blockSheet calls it and it calls blockSheet. The recursion ends as long
// as no block texture or world picture is itself named "level/blocks".
bool make(const std::string& name, Picture& out);

// One tile of a sheet: `shade` gives the colour at (u, v) of the tile, both 0 ... 1.
void drawTile(Picture& sheet, int index, int columns, const std::function<Rgba(float u, float v)>& shade)
{
    // Tiles run row by row: with 8 columns, index 10 starts at pixel (64, 64).
    const int w = 32, h = 64, x0 = (index % columns) * w, y0 = (index / columns) * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sheet.blend(x0 + x, y0 + y, shade((x + 0.5f) / w, (y + 0.5f) / h));
}

// Multiplies the texel by the colour, so a white texel takes the colour itself and a dark one
// stays dark. The alpha is kept.
Rgba tint(const Rgba& texel, const ContentLooks::Colour& c)
{
    return {texel.r * c.r, texel.g * c.g, texel.b * c.b, texel.a};
}

// The block sheet: the blocks in their colours and textures, the gems, the world sets.
Picture blockSheet()
{
    using namespace ContentLooks;
    // Rounds up, so a last row that is only partly filled still gets its space: 17 tiles in 8
    // columns need 3 rows.
    const int rows = (sheetTiles + sheetColumns - 1) / sheetColumns;
    Picture sheet(sheetColumns * 32, rows * 64);
    // The tile numbers fall into three ranges in this order: blocks below blockKinds, gems below
    // firstWorld, then worlds. The constants in ContentLooks must keep that order.
    for (int tile = 0; tile < sheetTiles; ++tile) {
        if (tile < blockKinds) {
            Picture texture(1, 1);
            make(blockTexture(tile), texture);
            const Colour c = blockColour(tile);
            // The block fills its cell less a joint, as the model does (0.9 x 1.95 of 1 x 2).
            drawTile(sheet, tile, sheetColumns, [&](float u, float v) -> Rgba {
                // The joint is the right tenth of the cell and the first 0.025 of its height,
                // which is 0.05 of 2 units: here 3 pixel columns and 2 pixel rows.
                if (u > 0.9f || v < 0.025f)
                    return {0, 0, 0, 0};
                // Stretches the remaining area back to 0 ... 1 so that the whole texture shows on
                // the block; u = 0.45 reads the texture's middle.
                const float tu = u / 0.9f, tv = (v - 0.025f) / 0.975f;
                // Takes the nearest texel. The min keeps the index inside the texture when tu or
                // tv comes to 1.
                return tint(texture.at(std::min(texture.width - 1, int(tu * float(texture.width))),
                                       std::min(texture.height - 1, int(tv * float(texture.height)))),
                            c);
            });
        } else if (tile < firstWorld) {
            const Colour c = gemColour(tile - firstGem);
            drawTile(sheet, tile, sheetColumns, [&](float u, float v) -> Rgba {
                // The sum of the two scaled distances is at most 1 inside a diamond, here about 13
                // pixels to each side and 18 up and down.
                float d = std::fabs(u - 0.5f) / 0.42f + std::fabs(v - 0.5f) / 0.28f;
                if (d > 1)
                    return {0, 0, 0, 0};
                // The comparisons count as 0 or 1 and make four facets: top left 1.2, bottom left
                // 1.0, top right 0.9, bottom right 0.7. The brightest can exceed 1, hence the min
                // on each channel.
                float light = 0.7f + 0.3f * (u < 0.5f) + 0.2f * (v < 0.5f);
                return {std::min(1.0f, c.r * light), std::min(1.0f, c.g * light), std::min(1.0f, c.b * light), 1};
            });
        } else {
            const World& look = world(tile - firstWorld);
            // The chain in make has no world names, so WorldPictures has to know both this name
            // and the same name with "Frame" added.
            const std::string name = std::string("textures/world") + look.name;
            Picture floor(1, 1), frame(1, 1);
            make(name, floor);
            make(name + "Frame", frame);
            // The field in its frame, as the set surrounds it (its pictures in full colour).
            drawTile(sheet, tile, sheetColumns, [&](float u, float v) -> Rgba {
                // The indices assume that the floor and the frame are each at least 256 x 256
                // pixels.
                const int x = std::min(255, int(u * 256)), y = std::min(255, int(v * 256));
                float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                // The accent line lies at 0.038 ... 0.062, within the frame's band, so it has to
                // be tested before the frame. The bands then follow inwards: frame to 0.1, rails
                // to 0.16, floor.
                if (std::fabs(e - 0.05f) < 0.012f)
                    return {look.accent.r, look.accent.g, look.accent.b, 1};
                if (e < 0.1f)
                    return frame.at(x, y);
                if (e < 0.16f)
                    return {look.rails.r, look.rails.g, look.rails.b, 1};
                return floor.at(x, y);
            });
        }
        // Blocks and world sets carry their tile number near the bottom; gems have none.
        if (tile < blockKinds || tile >= firstWorld) {
            const int x = (tile % sheetColumns) * 32, y = (tile / sheetColumns) * 64;
            sheet.text(std::to_string(tile), x + 15, y + 54, 1, {1, 1, 1, 0.9f});
        }
    }
    return sheet;
}

// The enemy sheet: each creature in its body colour with its eyes.
Picture enemySheet()
{
    Picture sheet(2 * 32, 64);
    for (int kind = 0; kind < 2; ++kind) {
        const ContentLooks::Colour c = ContentLooks::enemyColour(kind);
        drawTile(sheet, kind, 2, [&](float u, float v) -> Rgba {
            // Pixels from the tile's centre, so the sizes below are in pixels: a body of 18 x 24
            // and arms of 22 x 8.
            float x = (u - 0.5f) * 32, y = (v - 0.5f) * 64;
            bool body = std::fabs(x) < 9 && std::fabs(y) < 12;
            bool arms = std::fabs(x) < 11 && std::fabs(y) < 4;
            // The double fabs mirrors one eye to y = -5 and y = 5. Both lie at x from 2 to 7, so
            // the creature looks towards +x.
            bool eye = std::fabs(std::fabs(y) - 5) < 2.5f && x > 2 && x < 7;
            // The eyes lie inside the body, so they are tested first.
            if (eye)
                return {1, 1, 1, 1};
            if (body || arms)
                return {c.r, c.g, c.b, 1};
            return {0, 0, 0, 0};
        });
    }
    return sheet;
}

Picture notice(int w, int h, int scale)
{
    Picture p(w, h, {0.05f, 0.07f, 0.12f, 1});
    p.text("PRIVACY", w / 2, h / 5, scale * 2, {1, 1, 1, 1});
    p.text("THIS GAME STORES ITS SETTINGS", w / 2, h * 2 / 5, scale, {0.8f, 0.85f, 1, 1});
    // The second line sits 12 font pixels below the first, which is 36 picture pixels at scale 3.
    p.text("AND SCORES ON THIS COMPUTER", w / 2, h * 2 / 5 + 12 * scale, scale, {0.8f, 0.85f, 1, 1});
    return p;
}

// Returns false for an unknown name. A picture brings its own size, so callers can pass any
// Picture, such as a 1 x 1 one, and must read the size afterwards.
bool make(const std::string& name, Picture& out)
{
    // Asked first, so a name that WorldPictures knows wins over the same name in the chain below.
    if (WorldPictures::make(name, out))
        return true;
    if (name == "textures/item")
        out = bevel(64, [](float, float v) { return 0.9f + 0.2f * std::sin(v * 12); });
    else if (name == "textures/paddle")
        out = bevel(64, [](float u, float) { return 0.8f + 0.3f * std::fabs(std::sin(u * 9)); });
    else if (name == "textures/playfield") {
        out = Picture(256, 256);
        out.each([](float u, float v) {
            // Makes 8 x 8 cells of 32 pixels. The folded value is 0 in the middle of a cell and
            // 0.5 on its border, so the lines from 0.46 up are a little over one pixel wide on
            // each side of a border.
            float gu = std::fabs(std::fmod(u * 8, 1.0f) - 0.5f), gv = std::fabs(std::fmod(v * 8, 1.0f) - 0.5f);
            float line = std::max(smooth(0.46f, 0.5f, gu), smooth(0.46f, 0.5f, gv));
            return Rgba{0.25f + 0.3f * line, 0.3f + 0.4f * line, 0.45f + 0.5f * line, 1};
        });
    } else if (name == "textures/glowStrip") {
        out = Picture(16, 16);
        out.each([](float, float v) {
            // Opaque along the middle of the strip and clear at both long edges; u plays no part.
            float a = 1 - std::fabs(v - 0.5f) * 2;
            return Rgba{0.6f, 0.95f, 1, a};
        });
    } else if (name == "textures/starfield")
        out = starLayer(1280, 800, 7, 2500, 0.8f, true);
    else if (name == "textures/stars01")
        out = starLayer(1024, 800, 11, 900, 1.0f, false);
    else if (name == "textures/stars02")
        out = starLayer(1024, 800, 23, 400, 0.7f, false);
    else if (name == "gfx/spark")
        out = radial(64, 3.0f);
    else if (name == "gfx/glow")
        out = radial(64, 1.6f);
    else if (name == "gfx/ring")
        out = radial(64, 1, 0.7f);
    else if (name == "gfx/star")
        out = starPicture(64);
    else if (name == "gfx/bullet") {
        out = Picture(50, 100);
        out.each([](float u, float v) {
            // The factor 1.2 stretches the glow along the height: at the middle of a side d is 1
            // and the alpha 0, at the middle of an end d is 0.6 and the alpha about 0.25.
            float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 1.2f);
            return Rgba{1, 0.9f, 0.5f, std::pow(std::max(0.0f, 1 - d), 1.5f)};
        });
    } else if (name == "gfx/muzzle") {
        // The disc comes out white, and the loop then turns it orange, (1, 0.8, 0.4), leaving the
        // alpha alone.
        out = radial(100, 2.0f);
        for (Rgba& p : out.pixels)
            p.b *= 0.4f, p.g *= 0.8f;
    } else if (name == "gfx/black")
        out = Picture(16, 16, {0, 0, 0, 1});
    else if (name == "gfx/title") {
        out = Picture(1000, 200);
        out.text("QUORVANTIX", 500, 100, 15, {0.35f, 0.85f, 1, 1});
    } else if (name == "gfx/buttonPlay")
        out = button(480, 96, {0.15f, 0.45f, 0.8f, 0.95f}, {0.05f, 0.2f, 0.45f, 0.95f}, "PLAY", 6);
    else if (name == "gfx/buttonSettings")
        out = button(480, 96, {0.15f, 0.45f, 0.8f, 0.95f}, {0.05f, 0.2f, 0.45f, 0.95f}, "SETTINGS", 6);
    else if (name == "gfx/buttonKids")
        out = button(480, 96, {0.2f, 0.7f, 0.3f, 0.95f}, {0.05f, 0.35f, 0.1f, 0.95f}, "MODE: KIDS", 5);
    else if (name == "gfx/buttonNormal")
        out = button(480, 96, {0.75f, 0.6f, 0.15f, 0.95f}, {0.4f, 0.3f, 0.05f, 0.95f}, "MODE: NORMAL", 5);
    else if (name == "gfx/buttonHard")
        out = button(480, 96, {0.8f, 0.2f, 0.2f, 0.95f}, {0.4f, 0.05f, 0.05f, 0.95f}, "MODE: HARD", 5);
    else if (name == "gfx/buttonContinue")
        out = button(480, 96, {0.15f, 0.45f, 0.8f, 0.95f}, {0.05f, 0.2f, 0.45f, 0.95f}, "CONTINUE", 6);
    else if (name == "gfx/buttonBackMenu")
        out = button(480, 96, {0.15f, 0.45f, 0.8f, 0.95f}, {0.05f, 0.2f, 0.45f, 0.95f}, "MENU", 6);
    else if (name == "gfx/buttonSaveQuit")
        out = button(480, 96, {0.15f, 0.45f, 0.8f, 0.95f}, {0.05f, 0.2f, 0.45f, 0.95f}, "SAVE AND QUIT", 5);
    else if (name == "gfx/buttonHover")
        out = frame(480, 96, {1, 0.9f, 0.4f, 1}, 6);
    else if (name == "gfx/panel")
        out = button(900, 660, {0.05f, 0.08f, 0.16f, 0.85f}, {0.02f, 0.03f, 0.08f, 0.85f}, "", 1);
    else if (name == "gfx/bottomBar")
        out = button(1920, 60, {0.05f, 0.08f, 0.16f, 0.8f}, {0.02f, 0.03f, 0.08f, 0.8f}, "", 1);
    else if (name == "gfx/settingSoundBack0")
        out = button(700, 60, {0.12f, 0.18f, 0.3f, 0.9f}, {0.06f, 0.09f, 0.16f, 0.9f}, "", 1);
    else if (name == "gfx/settingSoundBack1")
        out = button(700, 60, {0.25f, 0.45f, 0.75f, 0.95f}, {0.1f, 0.2f, 0.4f, 0.95f}, "", 1);
    else if (name == "gfx/sliderKnob")
        out = button(40, 60, {0.95f, 0.95f, 1, 1}, {0.6f, 0.65f, 0.75f, 1}, "", 1);
    else if (name == "gfx/menuCheck0")
        out = button(56, 56, {0.15f, 0.18f, 0.25f, 0.9f}, {0.08f, 0.1f, 0.14f, 0.9f}, "", 1);
    else if (name == "gfx/menuCheck1")
        out = button(56, 56, {0.3f, 0.9f, 0.5f, 1}, {0.1f, 0.5f, 0.2f, 1}, "", 1);
    else if (name == "gfx/menuCheckHover")
        out = frame(56, 56, {1, 0.9f, 0.4f, 1}, 5);
    else if (name == "gfx/menuButton0")
        out = button(360, 80, {0.15f, 0.3f, 0.55f, 0.95f}, {0.05f, 0.12f, 0.3f, 0.95f}, "", 1);
    else if (name == "gfx/buttonMenu1")
        out = button(360, 80, {0.35f, 0.6f, 0.95f, 1}, {0.15f, 0.3f, 0.6f, 1}, "", 1);
    else if (name == "gfx/cookie_landscape")
        out = notice(800, 480, 3);
    else if (name == "gfx/cookie_portrait")
        out = notice(768, 1024, 3);
    else if (name == "level/blocks")
        out = blockSheet();
    else if (name == "level/enemies")
        out = enemySheet();
    else
        return false;
    return true;
}

}  // namespace

// Exits with 2 for too few arguments and 1 at the first name that is unknown or cannot be written.
// Pictures written before that stay on disk.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvantix_gamepictures FOLDER NAME...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        Picture picture(1, 1);
        if (!make(argv[i], picture)) {
            std::fprintf(stderr, "quorvantix_gamepictures: no picture named \"%s\"\n", argv[i]);
            return 1;
        }
        // The name carries its subfolder, as in FOLDER/textures/item.png. Writing creates no
        // folders, so that subfolder must exist beforehand.
        std::string path = std::string(argv[1]) + "/" + argv[i] + ".png";
        if (!picture.save(path)) {
            std::fprintf(stderr, "quorvantix_gamepictures: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
