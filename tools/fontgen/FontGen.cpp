// Renders a TrueType font into the game's bitmap font: a glyph picture (white glyphs, coverage
// in alpha) and the font description read by CFont: root attributes "file" and "baseline", one
// "character" element per code with "x", "y", "width" and "height" children.
//
// usage: fontgen <ttf file> <pixel height> <output folder> <font name> [first code] [last code]
// writes <output folder>/<font name>.xml and <output folder>/<font name>.png; the picture is
// named in the description as <name prefix>/<font name>.png, where the prefix is the last
// folder of the output path (fonts/stdFont.png for an output folder ending in "fonts").
//
// Every glyph cell is one advance wide and one line high with the baseline on the same row,
// because CFont draws each glyph at the pen position and moves the pen by the glyph's width.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cell
{
    int code;
    int x, y, width, height;
};

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size <= 0) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    size_t got = std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    return got == out.size();
}

std::string lastFolder(const std::string& path)
{
    std::string p = path;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <ttf> <pixel height> <output folder> <font name> [first] [last]\n", argv[0]);
        return 2;
    }
    const std::string ttfPath = argv[1];
    const float pixelHeight = static_cast<float>(std::atof(argv[2]));
    const std::string outDir = argv[3];
    const std::string fontName = argv[4];
    const int firstCode = argc > 5 ? std::atoi(argv[5]) : 32;
    const int lastCode = argc > 6 ? std::atoi(argv[6]) : 255;
    if (pixelHeight < 4.0f || firstCode < 0 || lastCode < firstCode) {
        std::fprintf(stderr, "fontgen: bad size or code range\n");
        return 2;
    }

    std::vector<unsigned char> ttf;
    if (!readWholeFile(ttfPath, ttf)) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", ttfPath.c_str());
        return 1;
    }
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "fontgen: %s is not a TrueType font\n", ttfPath.c_str());
        return 1;
    }

    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    const int ascentPx = static_cast<int>(std::ceil(ascent * scale));
    const int descentPx = static_cast<int>(std::ceil(-descent * scale));
    const int cellHeight = ascentPx + descentPx;

    // Lay the cells out in rows of a 1024-pixel-wide picture with a gap against filter bleeding.
    const int atlasWidth = 1024;
    const int gap = 2;
    std::vector<Cell> cells;
    int penX = gap, penY = gap;
    for (int code = firstCode; code <= lastCode; ++code) {
        // Latin-1 control codes have no glyph; they get no character and so draw nothing.
        if (code < 32 || (code >= 127 && code < 160))
            continue;
        if (stbtt_FindGlyphIndex(&font, code) == 0 && code != 32)
            continue;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font, code, &advance, &lsb);
        int width = static_cast<int>(std::lround(advance * scale));
        if (width < 1)
            width = 1;
        if (penX + width + gap > atlasWidth) {
            penX = gap;
            penY += cellHeight + gap;
        }
        cells.push_back({code, penX, penY, width, cellHeight});
        penX += width + gap;
    }
    const int atlasHeight = nextPowerOfTwo(penY + cellHeight + gap);

    std::vector<unsigned char> coverage(static_cast<size_t>(atlasWidth) * atlasHeight, 0);
    for (const Cell& c : cells) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font, c.code, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0)
            continue;
        std::vector<unsigned char> glyph(static_cast<size_t>(w) * h, 0);
        stbtt_MakeCodepointBitmap(&font, glyph.data(), w, h, w, scale, scale, c.code);
        // Glyph origin: the pen at the cell's left edge, the baseline ascentPx below its top.
        for (int gy = 0; gy < h; ++gy) {
            int cy = ascentPx + y0 + gy;
            if (cy < 0 || cy >= c.height)
                continue;
            for (int gx = 0; gx < w; ++gx) {
                int cx = x0 + gx;
                if (cx < 0 || cx >= c.width)
                    continue;  // overhangs beyond the advance are cut
                unsigned char& dst = coverage[static_cast<size_t>(c.y + cy) * atlasWidth + c.x + cx];
                unsigned char src = glyph[static_cast<size_t>(gy) * w + gx];
                if (src > dst)
                    dst = src;
            }
        }
    }

    std::vector<unsigned char> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }

    const std::string pngPath = outDir + "/" + fontName + ".png";
    const std::string xmlPath = outDir + "/" + fontName + ".xml";
    const std::string textureName = lastFolder(outDir) + "/" + fontName + ".png";
    if (!stbi_write_png(pngPath.c_str(), atlasWidth, atlasHeight, 4, rgba.data(), atlasWidth * 4)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", pngPath.c_str());
        return 1;
    }

    FILE* xml = std::fopen(xmlPath.c_str(), "w");
    if (!xml) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", xmlPath.c_str());
        return 1;
    }
    std::fprintf(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    std::fprintf(xml, "<font file=\"%s\" baseline=\"%d\">\n", textureName.c_str(), descentPx);
    for (const Cell& c : cells) {
        std::fprintf(xml,
                     "  <character key=\"%d\"><x>%d</x><y>%d</y><width>%d</width><height>%d</height>"
                     "</character>\n",
                     c.code, c.x, c.y, c.width, c.height);
    }
    std::fprintf(xml, "</font>\n");
    bool ok = std::fflush(xml) == 0;
    ok = std::fclose(xml) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", xmlPath.c_str());
        return 1;
    }
    return 0;
}
