// Every stage of the built game drawn at its start by the game's own frame on Mesa: its world
// frames the whole picture (no black band around the field), and the stages come out tiled into
// one contact sheet, test-stages.png in the build folder, for a look.
#include "BuiltGame.h"
#include "CHud.h"
#include "CLevel.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "ImageFiles.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 320, frameHeight = 180;
constexpr int sheetColumns = 5;

class StageSheet : public ::testing::Test
{
protected:
    // The stage as the player first sees it: dropped in, the ball resting on the paddle.
    std::vector<uint8_t> drawStage(int stage)
    {
        std::vector<uint8_t> pixels;
        if (!built.enterStage(stage, 1))
            return pixels;
        gamepadInUse = true;  // the paddle stays in the middle, where the new game put it
        CLevel* level = game->currentLevel;
        for (int step = 0; step < 120 && !level->started; ++step)
            game->update(1.0f / 60.0f);
        game->hud->clearMessages();
        game->update(1.0f / 60.0f);  // transforms of the started stage
        renderer->beginFrame();
        renderer->clearScreen();
        game->draw(true);
        spriteBatch->drawAll();
        renderer->endFrame();
        pixels.assign(size_t(frameWidth) * frameHeight * 4, 0);
        if (!renderer->readScreenPixels(pixels.data(), int(pixels.size())))
            pixels.clear();
        return pixels;
    }

    ScreenTestGame fixture{frameWidth, frameHeight};
    MainActivity* game = fixture.game;
    BuiltGame built{game};
};

// The share of a frame's edge (its outer rows and columns) that is nearly black.
double blackEdge(const std::vector<uint8_t>& pixels)
{
    int black = 0, edge = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            if (x > 2 && x < frameWidth - 3 && y > 2 && y < frameHeight - 3)
                continue;
            const uint8_t* p = &pixels[(size_t(y) * frameWidth + size_t(x)) * 4];
            ++edge;
            black += p[0] + p[1] + p[2] < 24;
        }
    return double(black) / edge;
}

TEST_F(StageSheet, EveryStageIsFramedByItsWorld)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const int rows = (builtStageCount + sheetColumns - 1) / sheetColumns;
    const int sheetWidth = sheetColumns * frameWidth, sheetHeight = rows * frameHeight;
    std::vector<uint8_t> sheet(size_t(sheetWidth) * sheetHeight * 4, 0);
    for (int stage = 1; stage <= builtStageCount; ++stage) {
        const std::vector<uint8_t> pixels = drawStage(stage);
        ASSERT_FALSE(pixels.empty()) << stage;
        EXPECT_LT(blackEdge(pixels), 0.02) << game->levels[size_t(stage - 1)]->name;
        // Read bottom row first; the sheet is top row first.
        const int left = ((stage - 1) % sheetColumns) * frameWidth, top = ((stage - 1) / sheetColumns) * frameHeight;
        for (int y = 0; y < frameHeight; ++y) {
            const uint8_t* from = &pixels[size_t(frameHeight - 1 - y) * frameWidth * 4];
            uint8_t* to = &sheet[(size_t(top + y) * sheetWidth + size_t(left)) * 4];
            std::copy(from, from + size_t(frameWidth) * 4, to);
        }
    }
    for (size_t i = 3; i < sheet.size(); i += 4)
        sheet[i] = 255;
    writePngFile(std::string(QV_BIN_DIR) + "/../test-stages.png", sheetWidth, sheetHeight, sheet.data());
}

}  // namespace
