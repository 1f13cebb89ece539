/*
 * Builds a bitmap font from an XML description and a glyph picture, and measures text with it.
 * load reads the glyph boxes first, then fills tables indexed by character code: the pen advances
 * and one float block with triangle positions followed by texture coordinates, from which the
 * renderer makes a vertex buffer. measureText needs only the advances and the line height, so it
 * works without a renderer. destroyTexture and releaseGlyphs undo what load built, in the
 * destructor and when a font is loaded again.
 */
#include "CFont.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CStateRenderer.h"
#include "CTexture.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlNode.h"
#include "CAssetArchive.h"
#include "CResourceManager.h"
#include "Log.h"
#include "Matrix4.h"
#include "TextUtils.h"
#include "VBO.h"
#include "Vector2D.h"

namespace {

// Keys beyond this would make tables of many megabytes from one bad line of a font file.
const long long highestAllowedKey = 0xFFFF;

// One "character" element: its code and its rectangle in pixels of the glyph picture. The zeros
// serve for values the first element leaves out.
struct GlyphBox
{
    long long key = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

int childInt(TiXmlElement* child)
{
    return static_cast<int>(toInt64(CXmlNode::text(child)));
}

}  // namespace

CFont::CFont() : size(new Vector2D(0.0f, 0.0f)), scratchMatrix(new Matrix4()) {}

CFont::~CFont()
{
    destroyTexture();
    releaseGlyphs();
    delete size;
    delete scratchMatrix;
}

void CFont::destroyTexture()
{
    // The picture came from a slot of the manager: the slot must not outlive it.
    if (texture && texture->manager)
        texture->manager->forgetTexture(texture);
    texture = CTexture::destroy(texture);
}

// Leaves a font without glyphs. The pointers are cleared and highestCode goes back to -1, so a
// second call finds nothing to free and advance returns 0.
void CFont::releaseGlyphs()
{
    std::free(advances);
    advances = nullptr;
    if (glyphBuffer && renderer)
        renderer->deleteVertexBuffer(glyphBuffer);
    glyphBuffer = nullptr;
    std::free(glyphData);
    glyphData = nullptr;
    highestCode = -1;
}

CFont* CFont::create(const std::string& name)
{
    return create(currentResourceManager, name);
}

CFont* CFont::create(CResourceManager* manager, const std::string& name)
{
    CFont* font = new CFont();
    // The destructor frees whatever a failed load had already built, such as the picture.
    if (!font->load(manager, name)) {
        delete font;
        return nullptr;
    }
    return font;
}

bool CFont::load(const std::string& name)
{
    return load(currentResourceManager, name);
}

bool CFont::load(CResourceManager* manager, const std::string& name)
{
    // Reset because the loop at the end only ever raises it; a taller font loaded earlier would
    // otherwise leave its height behind.
    lineHeight = 0;
    TiXmlDocument* doc = CXmlDocument::load(name + ".xml", currentArchive());
    if (!doc)
        return false;
    TiXmlElement* root = CXmlDocument::rootElement(doc);

    const std::string file = CXmlElement::getAttribute(root, "file");
    // Without a file name or a manager the picture already held stays in use. A new font holds
    // none and fails the size test below.
    if (!file.empty() && manager) {
        destroyTexture();
        texture = manager->addTexture(file);
    }
    baseline = static_cast<int>(CXmlElement::getInt64(root, "baseline", 0));

    std::vector<TiXmlElement*> characters;
    for (TiXmlElement* e : CXmlElement::childrenNamed(root, "character"))
        characters.push_back(e);
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        CXmlDocument::free(doc);
        return false;
    }
    if (characters.empty()) {
        log(engineTag, "font " + name + " has no characters");
        CXmlDocument::free(doc);
        return false;
    }

    // Read every glyph box first: the keys are checked before any table is sized by them.
    std::vector<GlyphBox> boxes;
    boxes.reserve(characters.size());
    // Declared outside the loop so that a box value missing from one element keeps that of the
    // element before. The key is not carried over: a missing one reads as 0.
    GlyphBox current;
    long long highest = 0;
    for (TiXmlElement* e : characters) {
        current.key = CXmlElement::getInt64(e, "key", 0);
        for (TiXmlElement* child = CXmlNode::firstChild(e); child; child = CXmlNode::nextSibling(child)) {
            const std::string childName = CXmlNode::value(child);
            // Only the start of the name counts, so a child called xoffset sets x as well.
            if (childName.compare(0, 1, "x") == 0)
                current.x = childInt(child);
            else if (childName.compare(0, 1, "y") == 0)
                current.y = childInt(child);
            else if (childName.compare(0, 5, "width") == 0)
                current.width = childInt(child);
            else if (childName.compare(0, 5, "heigh") == 0)
                current.height = childInt(child);
        }
        if (current.key < 0 || current.key > highestAllowedKey) {
            log(engineTag, "font " + name + " has a character key out of range: " + toString(current.key));
            CXmlDocument::free(doc);
            return false;
        }
        highest = std::max(highest, current.key);
        boxes.push_back(current);
    }
    CXmlDocument::free(doc);

    // The old tables go only now, after all new keys have passed the range check.
    releaseGlyphs();
    // The tables cover each code from 0 to the highest: key 122 as the highest gives 123 entries.
    // calloc leaves the gaps at zero, so a code without a box has advance 0 and triangles without
    // area.
    const int count = static_cast<int>(highest) + 1;
    advances = static_cast<int*>(std::calloc(count, sizeof(int)));
    glyphData = static_cast<float*>(
        std::calloc(static_cast<size_t>(count) * (positionFloatsPerGlyph + texCoordFloatsPerGlyph), sizeof(float)));
    if (!advances || !glyphData) {
        log(engineTag, "font " + name + ": out of memory");
        releaseGlyphs();
        return false;
    }
    // Set only once both tables exist, since other methods take it as the proof that codes up to
    // it can be looked up.
    highestCode = count - 1;

    const float textureWidth = static_cast<float>(texture->width);
    const float textureHeight = static_cast<float>(texture->height);
    float* positions = glyphData;
    // All positions come first, then all texture coordinates. With 123 codes they start at float
    // 123 x 18 = 2214, which is byte 8856, the same as the 123 x 72 given to the renderer below.
    float* texCoords = glyphData + static_cast<size_t>(count) * positionFloatsPerGlyph;
    // When two boxes share a key, the later one overwrites the glyph, though both count for the
    // line height.
    for (const GlyphBox& box : boxes) {
        const size_t code = static_cast<size_t>(box.key);
        VBO::fillTrianglePositions(positions + code * positionFloatsPerGlyph, 0.0f, 0.0f, static_cast<float>(box.width),
                                   static_cast<float>(box.height));
        // Pixels become fractions of the picture: x = 64 in a picture 256 wide gives u = 0.25.
        VBO::fillTriangleTexCoords(texCoords + code * texCoordFloatsPerGlyph, box.x / textureWidth,
                                   box.y / textureHeight, box.width / textureWidth, box.height / textureHeight);
        advances[code] = box.width;
        lineHeight = std::max(lineHeight, box.height);
    }

    if (renderer) {
        const unsigned int bytes =
            static_cast<unsigned int>(count) * (positionFloatsPerGlyph + texCoordFloatsPerGlyph) * 4u;
        glyphBuffer = renderer->createVertexBuffer(static_cast<int>(bytes), glyphData, 0x80000001u,
                                                   unsigned(count) * 6u,                // vertex count
                                                   0x80000004u, 3u,                     // position components
                                                   0x80000013u, 2u,                     // texture coordinate components
                                                   0x80000012u, unsigned(count) * 72u,  // texture coordinate offset
                                                   0u);
    }
    return true;
}

int CFont::advance(unsigned int code) const
{
    // The sign is tested before the cast, because -1 as unsigned is the largest value and would
    // let every code through.
    if (!advances || highestCode < 0 || code > static_cast<unsigned int>(highestCode))
        return 0;
    return advances[code];
}

namespace {

// Adds up advances line by line and keeps the widest. With advances a = 5, b = 6, newline = 0 and
// line height 12, "ab\nb" has lines of 11 and 6 and measures 11 x 24. Code selects the unsigned
// type a character is read as before it is looked up.
template <typename Text, typename Code>
Vector2D* measure(const CFont& font, const Text& text, Vector2D* result, bool stopAtUnknown)
{
    result->x = 0.0f;
    result->y = 0.0f;
    if (text.empty())
        return result;
    int width = 0, widest = 0, extraLines = 0;
    const size_t last = text.size() - 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned int c = static_cast<Code>(text[i]);
        if (font.highestCode < 0 || c > static_cast<unsigned int>(font.highestCode)) {
            if (stopAtUnknown)
                break;
            continue;
        }
        width += font.advances[c];
        // Leaving before the newline test means that a newline at the very end adds no empty line
        // to the height.
        if (i == last)
            break;
        if (c == 10) {
            widest = std::max(widest, width);
            width = 0;
            ++extraLines;
        }
    }
    widest = std::max(widest, width);
    result->x = static_cast<float>(widest);
    result->y = static_cast<float>((extraLines + 1) * font.lineHeight);
    return result;
}

}  // namespace

Vector2D* CFont::measureText(const std::string& text)
{
    // unsigned char keeps bytes above 127 positive: 0xE9 is looked up as 233 rather than as a huge
    // number.
    return measure<std::string, unsigned char>(*this, text, size, true);
}

Vector2D* CFont::measureText(const std::u32string& text)
{
    return measure<std::u32string, char32_t>(*this, text, size, false);
}
