// The program's icon for the desktop, drawn from one list of shapes twice: as PNG pictures of
// the sizes a desktop looks for, and as an SVG picture of the same shapes.
//   quorvantix_gameicon FOLDER NAME   writes FOLDER/<S>x<S>/apps/NAME.png for S = 48, 64, 128,
//                                     256 and FOLDER/scalable/apps/NAME.svg
// The picture: a paddle on the left edge, a glowing ball and a wall of blocks on the right (one
// already broken) on a night-blue tile, as a stage of the game looks.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Channels run from 0 to 1 and are not premultiplied by the alpha.
struct Rgba
{
    float r, g, b, a;
};

// Blends all four channels, the alpha included. Clamping t keeps points beyond a gradient's ends
// at the end colours.
Rgba mix(const Rgba& from, const Rgba& to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// A shape of the unit square (y down): a rectangle with round corners or a circle, filled with
// one colour, a gradient from top to bottom, or a gradient from its centre outwards.
struct Shape
{
    enum Kind
    {
        box,
        circle
    } kind;
    float x0, y0, x1, y1;  // a box's corners; a circle's centre in x0, y0 and its radius in x1
    float corner;          // the corner radius of a box
    enum Fill
    {
        solid,
        downwards,
        outwards
    } fill;
    Rgba from, to;  // `to` only for the gradients

    bool inside(float x, float y) const
    {
        if (kind == circle)
            return std::hypot(x - x0, y - y0) <= x1;
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        // Moves the point to the nearest place in the box shrunk by the corner radius, then
        // measures the distance. For the background box, shrunk to 0.2325 ... 0.7675, the point
        // (0.07, 0.5) is 0.1625 away and inside the radius 0.17, while (0.07, 0.07) is about 0.23
        // away and outside. The radius must not exceed half the shorter side, as clamp needs its
        // bounds in order.
        const float cx = std::clamp(x, x0 + corner, x1 - corner), cy = std::clamp(y, y0 + corner, y1 - corner);
        return std::hypot(x - cx, y - cy) <= corner;
    }

    // Does not test whether the point is inside; callers weigh the colour by coverage.
    Rgba colourAt(float x, float y) const
    {
        switch (fill) {
        case downwards: return mix(from, to, (y - top()) / (bottom() - top()));
        // Reads x0, y0 as a centre and x1 as a radius, so this fill is only meaningful for
        // circles.
        case outwards: return mix(from, to, std::hypot(x - x0, y - y0) / x1);
        default: return from;
        }
    }

    float top() const { return kind == circle ? y0 - x1 : y0; }
    float bottom() const { return kind == circle ? y0 + x1 : y1; }
};

// Takes 0xRRGGBB; the alpha is separate because the packed value has no room for it.
Rgba hex(uint32_t rgb, float alpha = 1.0f)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

Shape tile(float x0, float y0, float x1, float y1, float corner, Rgba colour)
{
    return {Shape::box, x0, y0, x1, y1, corner, Shape::solid, colour, colour};
}

// The order of the list is the painting order, from back to front, and both outputs rely on it.
std::vector<Shape> iconShapes()
{
    std::vector<Shape> shapes;
    shapes.push_back(
        {Shape::box, 0.0625f, 0.0625f, 0.9375f, 0.9375f, 0.17f, Shape::downwards, hex(0x1d2d63), hex(0x060a1c)});
    const float stars[][3] = {{0.22f, 0.2f, 0.012f},  {0.47f, 0.15f, 0.009f}, {0.33f, 0.78f, 0.011f},
                              {0.52f, 0.84f, 0.008f}, {0.27f, 0.5f, 0.007f},  {0.56f, 0.63f, 0.009f}};
    for (const auto& s : stars)
        shapes.push_back({Shape::circle, s[0], s[1], s[2], 0, 0, Shape::solid, hex(0xffffff, 0.8f), {}});

    // Two columns of four upright blocks, a cell being twice as tall as it is wide.
    const uint32_t rows[] = {0xe8453c, 0xf2a33a, 0x4cc35a, 0x3d8ff0};
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 4; ++row) {
            if (column == 0 && row == 2)
                continue;  // the block the ball has just broken
            // Column 1, row 3 starts at (0.77, 0.72) and ends at (0.87, 0.88), inside the tile's
            // edge at 0.9375.
            const float x = 0.645f + column * 0.125f, y = 0.165f + row * 0.185f;
            // Adding the column shifts the colours by one, so that neighbours in a row differ.
            shapes.push_back(tile(x, y, x + 0.1f, y + 0.16f, 0.02f, hex(rows[(row + column) % 4])));
            // A pale strip along the left side of the block; it has to follow the block to lie on
            // top of it.
            shapes.push_back(tile(x + 0.012f, y + 0.012f, x + 0.035f, y + 0.148f, 0.01f, hex(0xffffff, 0.35f)));
        }

    shapes.push_back(tile(0.13f, 0.37f, 0.19f, 0.67f, 0.03f, hex(0x59d6ff)));
    shapes.push_back(tile(0.143f, 0.39f, 0.16f, 0.65f, 0.008f, hex(0xe6f9ff, 0.7f)));

    // The glow fades from alpha 0.55 to fully transparent at its rim, and comes before the ball so
    // that the ball covers its middle.
    shapes.push_back(
        {Shape::circle, 0.45f, 0.45f, 0.17f, 0, 0, Shape::outwards, hex(0x9be8ff, 0.55f), hex(0x9be8ff, 0.0f)});
    shapes.push_back({Shape::circle, 0.45f, 0.45f, 0.065f, 0, 0, Shape::outwards, hex(0xffffff), hex(0xb8ecff)});
    return shapes;
}

// --- the pictures --------------------------------------------------------------------------

// The shapes over transparency, each pixel the mean of 4 x 4 samples.
std::vector<uint8_t> drawPixels(const std::vector<Shape>& shapes, int size)
{
    constexpr int samples = 4;
    std::vector<uint8_t> bytes(size_t(size) * size_t(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied
            for (const Shape& shape : shapes) {
                float cover = 0;
                // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions; the
                // share that falls inside becomes the coverage, which smooths the edges.
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        cover += shape.inside((px + (sx + 0.5f) / samples) / size, (py + (sy + 0.5f) / samples) / size);
                cover /= samples * samples;
                if (cover <= 0)
                    continue;
                // One colour from the pixel's centre serves all its samples, since only the
                // coverage changes sharply within a pixel.
                const Rgba c = shape.colourAt((px + 0.5f) / size, (py + 0.5f) / size);
                const float ca = c.a * cover;
                // Paints the shape over what is already there. Opaque white covering half of an
                // empty pixel gives r = 0.5 and a = 0.5; an opaque shape with full coverage
                // replaces everything below.
                r = c.r * ca + r * (1 - ca);
                g = c.g * ca + g * (1 - ca);
                b = c.b * ca + b * (1 - ca);
                a = ca + a * (1 - ca);
            }
            uint8_t* out = &bytes[(size_t(py) * size_t(size) + size_t(px)) * 4];
            // PNG stores plain colours, so the alpha is divided out again: 0.5 / 0.5 gives back
            // white at half opacity. A pixel that no shape touches has alpha 0 and must skip the
            // division.
            const float channels[4] = {a > 0 ? r / a : 0, a > 0 ? g / a : 0, a > 0 ? b / a : 0, a};
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
        }
    return bytes;
}

std::string svgColour(const Rgba& c)
{
    // Room for "#", six hex digits and the NUL, which is enough as long as each channel stays
    // within 0 to 1.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                  int(std::lround(c.b * 255)));
    return text;
}

// Scales from the unit square to the 256-unit view box and drops needless decimals: 0.0625 gives
// "16.00" and then "16", 0.1 gives "25.60" and then "25.6".
std::string number(float units)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", units * 256.0f);
    std::string s = text;
    // Two decimals are always printed, so this stops at the point at the latest and cannot eat
    // zeros of the whole part.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string svgStop(const char* offset, const Rgba& c)
{
    char opacity[16];
    std::snprintf(opacity, sizeof opacity, "%.3g", c.a);
    return std::string("<stop offset=\"") + offset + "\" stop-color=\"" + svgColour(c) + "\" stop-opacity=\"" +
        opacity + "\"/>";
}

std::string drawSvg(const std::vector<Shape>& shapes)
{
    // Gradients must be defined under an id to be used as a fill, so they collect apart from the
    // shapes while one loop visits both.
    std::string defs, body;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        std::string paint;
        if (s.fill == Shape::solid) {
            char opacity[16];
            std::snprintf(opacity, sizeof opacity, "%.3g", s.from.a);
            paint = "fill=\"" + svgColour(s.from) + "\"" +
                (s.from.a < 1 ? std::string(" fill-opacity=\"") + opacity + "\"" : "");
        } else {
            // The index in the list makes the id unique within the picture.
            const std::string id = "g" + std::to_string(i);
            const char* element = s.fill == Shape::downwards ? "linearGradient" : "radialGradient";
            // SVG gradient coordinates default to the shape's bounding box, so 0 to 1 down the box
            // matches top() to bottom(). The radial default, centred with a radius of half the
            // box, matches a circle's own centre and radius.
            defs += std::string("    <") + element + " id=\"" + id + "\"" +
                (s.fill == Shape::downwards ? " x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"" : "") + ">" +
                svgStop("0", s.from) + svgStop("1", s.to) + "</" + element + ">\n";
            paint = "fill=\"url(#" + id + ")\"";
        }
        if (s.kind == Shape::circle)
            body += "  <circle cx=\"" + number(s.x0) + "\" cy=\"" + number(s.y0) + "\" r=\"" + number(s.x1) + "\" " +
                paint + "/>\n";
        else
            body += "  <rect x=\"" + number(s.x0) + "\" y=\"" + number(s.y0) + "\" width=\"" + number(s.x1 - s.x0) +
                "\" height=\"" + number(s.y1 - s.y0) + "\" rx=\"" + number(s.corner) + "\" " + paint + "/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
           "  <defs>\n" +
        defs + "  </defs>\n" + body + "</svg>\n";
}

bool makeFolders(const std::string& folder)
{
    // Creates each leading part in turn: "a/b" makes "a", then "a/b". Starting at length 1 avoids
    // an empty name for an absolute path. Results of mkdir are ignored because a folder may exist
    // already; the check below decides.
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), 0755);
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvantix_gameicon FOLDER NAME\n");
        return 2;
    }
    const std::string folder = argv[1], name = argv[2];
    const std::vector<Shape> shapes = iconShapes();
    // Every size is drawn afresh from the shapes rather than scaled from a larger picture.
    for (int size : {48, 64, 128, 256}) {
        const std::string apps = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        const std::string path = apps + "/" + name + ".png";
        const std::vector<uint8_t> pixels = drawPixels(shapes, size);
        // The folders come first, as the encoder only opens the file. A failure ends the run,
        // leaving the sizes already written in place.
        if (!makeFolders(apps) || !stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "quorvantix_gameicon: could not write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string apps = folder + "/scalable/apps", path = apps + "/" + name + ".svg";
    const std::string svg = drawSvg(shapes);
    FILE* file = makeFolders(apps) ? std::fopen(path.c_str(), "wb") : nullptr;
    const bool written = file && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    // The file is closed before the write result is looked at, so a short write does not leave it
    // open. Closing can fail too, when buffered data cannot be stored, and that counts as an
    // error.
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "quorvantix_gameicon: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
