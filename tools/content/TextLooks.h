#pragma once

#include "ContentLooks.h"

// The 3D texts and digits of the HUD and the screens: what they say, their colours and where
// they stand. All of them stand beyond the far rail (world y 0), on the board that the camera
// sees above the field, and none over the field, so that nothing of them hides a block, the
// ball or its paths. From the field outwards:
//   the numbers  balls, score and stage with their labels, just beyond the frame around the
//                rails, leant back to face the camera;
//   row 1        the short messages and "GET READY";
//   row 2        the speed messages, the title and the bonus time; pause and game over between
//                the rows, where no message shows while they do.
// Each message has its own place: one fades out (drifting 3 units further back) while the next
// fades in. The speed messages share one place, as they share one timer.
namespace TextLooks {

using ContentLooks::Colour;

// Where a text stands, in world coordinates: the middle of its bottom edge, the size of a font
// pixel, its lean back from the floor (0 lies flat on it, 90 stands upright) and its depth.
struct TextPlace
{
    float x, y, z, pixel, lean, depth;
};
struct TextLook
{
    const char* name;
    const char* text;
    Colour colour;
    TextPlace place;
    bool plaque = false;  // stands on a dark plaque (plaqueInk)
};

const float boardLean = 50.0f;
const float row1Y = 6.5f, row1Z = 1.2f, row1Pixel = 0.24f;
const float row2Y = 11.2f, row2Z = 3.0f, row2Pixel = 0.3f;

// clang-format off
inline const TextLook texts[] = {
    {"textBall+", "EXTRA BALL", {1.0f, 1.0f, 1.0f}, {-7.1f, row1Y, row1Z, row1Pixel, boardLean, row1Pixel}},
    {"text10k", "10000", {1.0f, 0.85f, 0.2f}, {4.96f, row1Y, row1Z, row1Pixel, boardLean, row1Pixel}},
    {"textWelcome", "GET READY", {0.9f, 0.9f, 0.3f}, {16.3f, row1Y, row1Z, row1Pixel, boardLean, row1Pixel}},
    {"text25k", "25000", {1.0f, 0.7f, 0.1f}, {27.64f, row1Y, row1Z, row1Pixel, boardLean, row1Pixel}},
    {"textNextStage", "NEXT STAGE", {0.4f, 1.0f, 0.6f}, {39.7f, row1Y, row1Z, row1Pixel, boardLean, row1Pixel}},
    {"textSpeedUp", "SPEED UP", {1.0f, 0.4f, 0.3f}, {-3.5f, row2Y, row2Z, row2Pixel, boardLean, row2Pixel}},
    {"textSpeedDown", "SPEED DOWN", {0.4f, 0.6f, 1.0f}, {-3.5f, row2Y, row2Z, row2Pixel, boardLean, row2Pixel}},
    // The title shows whenever the field is quiet, most of a stage: a calm colour, in the middle.
    {"textQuorvantix", "QUORVANTIX", {0.55f, 0.78f, 1.0f}, {16.3f, row2Y, row2Z, row2Pixel, boardLean, row2Pixel}, true},
    {"textBonusTime", "BONUS TIME", {0.6f, 0.8f, 1.0f}, {36.1f, row2Y, row2Z, row2Pixel, boardLean, row2Pixel}},
    {"textPause", "PAUSE", {0.9f, 0.9f, 0.9f}, {16.3f, 6.0f, 3.0f, 0.45f, boardLean, 0.45f}},
    {"textGameOver", "GAME OVER", {1.0f, 0.3f, 0.3f}, {16.3f, 6.0f, 3.0f, 0.45f, boardLean, 0.45f}},
};
// clang-format on

// The plaque behind the texts above that stand on one.
const Colour plaqueInk{0.06f, 0.07f, 0.1f};

// The digits of the HUD's numbers (drawn by the digit font from the pen position of each
// number): seven-segment glyphs whose ink spans x 0.6 to 1.4 and y 0 to 1.4 before they are
// scaled by digitScale, leant back by numberLean about their bottom edge so that they face the
// camera, which looks down at the board at about that angle.
const float digitScale = 1.15f, numberLean = 45.0f, digitDepth = 0.25f;
const Colour digitInk{1.0f, 0.9f, 0.4f};

// The label before each number, drawn at the number's pen position: its text ends labelGap
// before the first digit's ink and stands on the digits' bottom edge, leant as they are.
struct NumberLabel
{
    const char* name;
    const char* text;
};
inline const NumberLabel numberLabels[] = {{"labelBalls", "BALLS"}, {"labelScore", "SCORE"}, {"labelStage", "STAGE"}};
const float labelPixel = 0.13f, labelGap = 0.45f;
const Colour labelInk{0.72f, 0.8f, 0.92f};

}  // namespace TextLooks
