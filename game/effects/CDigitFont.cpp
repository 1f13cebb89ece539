/*
 * Lays out and draws a string of digits with one model per character code. The constructor loads
 * the models and derives how far each moves the pen; measuring and layout both take their steps
 * from the same advance method, so the measured width matches what is drawn. Drawing is the layout
 * with a callback that sets the opacity and draws the model.
 */
#include "CDigitFont.h"

#include "BoundingBox.h"
#include "CScene.h"
#include "CSceneNode.h"

CDigitFont::CDigitFont(GameActivity* activity) : activity(activity)
{
    glyphs = new CScene*[slotCount];
    advanceWidths = new float[slotCount];
    for (int32_t i = 0; i < slotCount; ++i) {
        glyphs[i] = nullptr;
        advanceWidths[i] = 0.0f;
    }
    for (int d = 0; d <= 9; ++d) {
        const int code = '0' + d;
        CScene* model = CScene::load("objects/num" + std::to_string(d), false);
        glyphs[code] = model;
        if (!model || model->nodes.empty() || !model->nodes[0] || !model->nodes[0]->bounds)
            continue;
        // The midpoint of the box's x range is the x of its centre, before and after a transform.
        const BoundingBox* box = model->nodes[0]->bounds;
        advanceWidths[code] = 0.5f * (box->min.x + box->max.x);
    }
    // Together with the rule in advance, the first "1" of "11" moves the pen by 0.8 x 0.8 = 0.64
    // of the box midpoint.
    advanceWidths['1'] *= 0.8f;
}

CDigitFont::~CDigitFont()
{
    for (int32_t i = 0; i < slotCount; ++i)
        if (glyphs[i])
            glyphs[i]->release();
    delete[] glyphs;
    delete[] advanceWidths;
    delete measured;
    delete placement;
    delete drawing;
}

float CDigitFont::advance(unsigned char c, unsigned char n) const
{
    // The space is handled before the glyph test because it has no model of its own, and it gets
    // no kerning.
    if (c == ' ')
        return advanceWidths['0'];
    if (c >= slotCount || !glyphs[c])
        return 0.0f;
    const float width = advanceWidths[c];
    // This test comes before the one for "7", so the 7 in "71" is cut to 0.8 and not to 0.85. A 7
    // that ends the text has n = 0 and is cut to 0.85.
    if (n == '1')
        return width * 0.8f;
    if (c == '7' && n != '7')
        return width * 0.85f;
    return width;
}

Vector2D* CDigitFont::measure(const std::string& text)
{
    if (!measured)
        measured = new Vector2D();
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char n = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        width += advance(static_cast<unsigned char>(text[i]), n);
    }
    measured->x = width;
    // The height is the advance of "0", not a measured box height.
    measured->y = glyphs['0'] ? advanceWidths['0'] : 0.0f;
    return measured;
}

void CDigitFont::draw(const Vector3D& position, const std::string& text, float opacity)
{
    layOut(position, text, [opacity](CScene* model, Matrix4& drawing) {
        // The models are shared by all uses of a digit, so the opacity is set anew before each
        // draw.
        model->alpha = opacity;
        model->draw(&drawing);
    });
}

void CDigitFont::layOut(const Vector3D& position, const std::string& text,
                        const std::function<void(CScene*, Matrix4&)>& use)
{
    if (!placement) {
        placement = new Matrix4();
        drawing = new Matrix4();
    }
    placement->setTranslation(position.x, position.y, position.z);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char n = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == ' ') {
            placement->translate(advance(c, n), 0.0f, 0.0f);
            continue;
        }
        // A skipped character does not move the pen, but it still counts as the next one for the
        // glyph before it.
        if (c >= slotCount || !glyphs[c])
            continue;
        CScene* model = glyphs[c];
        if (!model->nodes.empty() && model->nodes[0] && model->nodes[0]->local)
            Matrix4::multiply(*drawing, *placement, *model->nodes[0]->local);
        else
            drawing->copyFrom(*placement);
        use(model, *drawing);
        placement->translate(advance(c, n), 0.0f, 0.0f);
    }
}
