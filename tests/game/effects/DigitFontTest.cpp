// The 3D digit font: advance and kerning of a digit string.
#include <gtest/gtest.h>

#include "CDigitFont.h"
#include "CScene.h"
#include "ScreenTestGame.h"

namespace {

// A font whose digit models are empty scenes with chosen advance widths (no model files).
class DigitFontTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    CDigitFont font{data.game};

    void give(char digit, float width)
    {
        font.glyphs[static_cast<unsigned char>(digit)] = new CScene();
        font.advanceWidths[static_cast<unsigned char>(digit)] = width;
    }
    float width(const std::string& text) { return font.measure(text)->x; }
};

TEST_F(DigitFontTest, WithoutModelsNothingAdvances)
{
    for (int c = 0; c < font.slotCount; ++c)
        EXPECT_EQ(font.glyphs[c], nullptr);
    EXPECT_EQ(width("1 0"), 0.0f);
    EXPECT_EQ(font.measure("")->y, 0.0f);
}

TEST_F(DigitFontTest, KerningAroundOneAndSeven)
{
    const float zero = 3.0f, one = 2.0f, seven = 4.0f;
    give('0', zero);
    give('1', one);
    give('7', seven);
    struct Case
    {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"", 0.0f},
        {"0", zero},
        {"11", one * 0.8f + one},
        {"71", seven * 0.8f + one},
        {"77", seven + seven * 0.85f},
        {"7", seven * 0.85f},
        {"70", seven * 0.85f + zero},
        {"1 0", one + zero + zero},
        {"1a,0", one + zero},  // letters and punctuation: no advance
        {"9", 0.0f},           // a digit without a model
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(width(c.text), c.width) << c.text;
        EXPECT_FLOAT_EQ(font.measure(c.text)->y, zero) << c.text;
    }
    EXPECT_EQ(font.measure("1"), font.measure("7"));  // one vector for every call
}

TEST_F(DigitFontTest, DrawSetsTheOpacityOfTheDigitsDrawn)
{
    give('0', 1.0f);
    give('5', 1.0f);
    font.draw(Vector3D(1.0f, 2.0f, 3.0f), "5 x", 0.25f);
    EXPECT_EQ(font.glyphs['5']->alpha, 0.25f);
    EXPECT_EQ(font.glyphs['0']->alpha, 1.0f);  // not in the text
}

}  // namespace
