#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Matrix4.h"
#include "Vector2D.h"
#include "Vector3D.h"

class CScene;
class GameActivity;

// Digits drawn as 3D models ("objects/num0" ... "objects/num9"), laid out along x with a little
// kerning around the narrow digits "1" and "7". Other characters are skipped; a space advances
// by the width of "0". Main task only.
class CDigitFont
{
public:
    static constexpr int32_t defaultSlotCount = 58;  // character codes up to '9'

    explicit CDigitFont(GameActivity* activity);
    ~CDigitFont();
    CDigitFont(const CDigitFont&) = delete;
    CDigitFont& operator=(const CDigitFont&) = delete;

    // Width and height of the text as draw lays it out. The same vector at every call.
    Vector2D* measure(const std::string& text);
    void draw(const Vector3D& position, const std::string& text, float opacity);
    // Each glyph of the text where draw puts it: its model and the matrix it is drawn with.
    void layOut(const Vector3D& position, const std::string& text, const std::function<void(CScene*, Matrix4&)>& use);

    // How far the character c moves the pen when n follows it (n is 0 after the last one).
    float advance(unsigned char c, unsigned char n) const;

    CScene** glyphs = nullptr;  // owned array; the models are released with the font
    int32_t slotCount = defaultSlotCount;
    float* advanceWidths = nullptr;  // owned array
    GameActivity* activity = nullptr;

private:
    Vector2D* measured = nullptr;  // owned, made on first use
    Matrix4* placement = nullptr;  // owned, made on first use
    Matrix4* drawing = nullptr;    // owned, made on first use
};
