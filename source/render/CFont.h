#pragma once

#include <string>

class CResourceManager;
class CTexture;
class CVertexBuffer;
class Matrix4;
class Vector2D;

// A bitmap font: one glyph picture, a description file placing each glyph in it, a pen advance
// per code, and one vertex buffer in which code c owns the six vertices 6c to 6c + 5.
//
// Description file (<name>.xml): root attributes "file" (the glyph picture) and "baseline"; one
// "character" element per glyph with the attribute "key" and children x..., y..., width...,
// heigh... holding integers; a value an element does not give is taken from the element before.
class CFont
{
public:
    int lineHeight = 0;       // tallest glyph; the distance between two text lines
    int highestCode = -1;     // glyphs exist for codes 0 to this; -1 for a font without glyphs
    int* advances = nullptr;  // highestCode + 1 entries
    int baseline = 0;
    CTexture* texture = nullptr;  // owned; taken from a manager's slot, so the font must not outlive that manager
    CVertexBuffer* glyphBuffer = nullptr;
    float* glyphData = nullptr;        // the data behind the glyph buffer
    Vector2D* size = nullptr;          // owned; the result of measureText, overwritten by each call
    Matrix4* scratchMatrix = nullptr;  // owned; the text origin while a text is drawn

    CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont();

    // A loaded font, or null when the description, its picture or its glyphs are missing or a
    // glyph has a negative key.
    // The glyph picture comes from the manager (the running activity's when none is given); the
    // description from the disk, else the current archive.
    static CFont* create(const std::string& name);
    static CFont* create(CResourceManager* manager, const std::string& name);
    // Fills the font from <name>.xml; false when no usable font resulted.
    bool load(const std::string& name);
    bool load(CResourceManager* manager, const std::string& name);

    bool hasGlyphs() const { return highestCode >= 0 && advances != nullptr; }
    int advance(unsigned int code) const;  // 0 for codes without a glyph

    // width = widest line, height = lines x line height. The 8-bit form stops at a code above the
    // highest one, the UTF-32 form skips it.
    Vector2D* measureText(const std::string& text);
    Vector2D* measureText(const std::u32string& text);

    static constexpr int positionFloatsPerGlyph = 18;  // 6 vertices x (x, y, z)
    static constexpr int texCoordFloatsPerGlyph = 12;  // 6 vertices x (u, v)

private:
    void destroyTexture();  // the glyph picture, and its slot in the manager it came from
    void releaseGlyphs();
};
