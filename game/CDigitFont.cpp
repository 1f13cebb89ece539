/*
 * Answers text measurements through one Vector2D, made on the first call and returned again by
 * later ones; the font owns it, so callers must not delete it.
 */
#include "CDigitFont.h"

CDigitFont::CDigitFont(GameActivity* a) : activity(a) {}
CDigitFont::~CDigitFont() { delete[] glyphs; delete[] advanceWidths; delete measured; delete placement; delete drawing; }
Vector2D* CDigitFont::measure(const std::string&) { if (!measured) measured = new Vector2D(); return measured; }
void CDigitFont::draw(const Vector3D&, const std::string&, float) {}
float CDigitFont::advance(unsigned char, unsigned char) const { return 0.0f; }
