// Every stage of the built game drawn at its start by the game's own frame on Mesa: its world
// frames the whole picture (no black band around the field), and the stages come out tiled into
// one contact sheet, test-stages.png in the build folder, for a look. A second sheet,
// test-worlds.png, shows the first stage of each world in play, the ball on its way and the
// world's water, metal or clouds moving, larger.
#include "BuiltGame.h"
#include "CHud.h"
#include "CBall.h"
#include "CLevel.h"
#include "CPlayer.h"
#include "CRenderTarget.h"
#include "CScene.h"
#include "CStageBackdrop.h"
#include "CStillShadow.h"
#include "CStuff.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "GamePadState.h"
#include "ImageFiles.h"
#include "Light.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int frameWidth = 320, frameHeight = 180;
constexpr int sheetColumns = 5;

// Copies a frame read bottom row first into its place of a sheet, which is top row first.
void pasteFrame(std::vector<uint8_t>& sheet, int sheetWidth, const std::vector<uint8_t>& pixels, int width, int height,
                int left, int top)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = &pixels[size_t(height - 1 - y) * size_t(width) * 4];
        uint8_t* to = &sheet[(size_t(top + y) * size_t(sheetWidth) + size_t(left)) * 4];
        std::copy(from, from + size_t(width) * 4, to);
    }
}

void writeSheet(std::vector<uint8_t>& sheet, int width, int height, const char* name)
{
    for (size_t i = 3; i < sheet.size(); i += 4)
        sheet[i] = 255;
    writePngFile(std::string(QV_BIN_DIR) + "/../" + name, width, height, sheet.data());
}

// The frame as the game draws it now, read back bottom row first; empty when it cannot be read.
std::vector<uint8_t> drawnFrame(MainActivity* game, int width, int height)
{
    renderer->beginFrame();
    renderer->clearScreen();
    game->draw(true);
    spriteBatch->drawAll();
    renderer->endFrame();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    if (!renderer->readScreenPixels(pixels.data(), int(pixels.size())))
        pixels.clear();
    return pixels;
}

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
        return drawnFrame(game, frameWidth, frameHeight);
    }

    ScreenTestGame fixture{frameWidth, frameHeight};
    MainActivity* game = fixture.game;
    BuiltGame built{game};
};

// The share of a frame's edge (its outer rows and columns) that is nearly black.
double blackEdge(const std::vector<uint8_t>& pixels, int width = frameWidth, int height = frameHeight)
{
    int black = 0, edge = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x > 2 && x < width - 3 && y > 2 && y < height - 3)
                continue;
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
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
        pasteFrame(sheet, sheetWidth, pixels, frameWidth, frameHeight, ((stage - 1) % sheetColumns) * frameWidth,
                   ((stage - 1) / sheetColumns) * frameHeight);
    }
    writeSheet(sheet, sheetWidth, sheetHeight, "test-stages.png");
}

constexpr int stickY = 275, spaceKey = 191;

// The size of the frames in play: 480 x 270, or QUORVANTIX_WORLD_SHOT_SIZE (such as 1920x1080)
// for a closer look; QUORVANTIX_WORLD_SHOTS names a folder that then gets each frame alone. A
// window larger than the desktop is made smaller (SDL's offscreen desktop is small: for a large
// size, run under Xvfb with SDL_VIDEODRIVER=x11); the frames have the window's size.
int playSize(bool height)
{
    int w = 480, h = 270;
    if (const char* size = std::getenv("QUORVANTIX_WORLD_SHOT_SIZE"))
        if (std::sscanf(size, "%dx%d", &w, &h) != 2 || w < 64 || h < 36 || w > 4096 || h > 4096)
            w = 480, h = 270;
    return height ? h : w;
}
const int playWidth = playSize(false), playHeight = playSize(true);

// The channels of two frames of one size that differ by more than 2.
int differingChannels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += std::abs(int(a[i]) - int(b[i])) > 2;
    return differing;
}

class WorldSheet : public ::testing::Test
{
protected:
    // The stage after `seconds` of play: the ball served at once, the paddle following it with
    // the stick; the world's moving pieces have moved with the steps.
    std::vector<uint8_t> drawInPlay(int stage, float seconds)
    {
        std::srand(unsigned(stage));
        if (!built.enterStage(stage, 1))
            return {};
        gamepadInUse = true;
        CLevel* level = game->currentLevel;
        const float step = 1.0f / 60.0f;
        for (int i = 0; i < 240 && !level->started; ++i)
            game->update(step);
        bool served = false;
        for (float played = 0.0f; played < seconds; played += step) {
            fixture.clearInput();
            CPlayer* player = game->player;
            const bool waiting = player->balls.empty() || player->balls.front()->stuck;
            if (!player->balls.empty()) {
                const float centre = player->basePosition.y + player->paddleSize.y * 0.5f;
                const float toBall = player->balls.front()->position.y - centre;
                game->combinedInput->values[stickY] = std::clamp(toBall / 3.0f, -1.0f, 1.0f);
            }
            // Space is let go every other step while no ball is in play: each release serves.
            if (waiting && !served)
                fixture.releaseKey(spaceKey);
            served = waiting && !served;
            game->update(step);
        }
        return drawnFrame(game, playWidth, playHeight);
    }
    // A block of the running stage that stands still and is not smashed; null for none.
    CStuff* standingBlock() const
    {
        for (std::vector<CObject*>* list : game->currentLevel->blockLists)
            for (CObject* object : *list) {
                CStuff* stuff = dynamic_cast<CStuff*>(object);
                if (stuff && stuff->objectClass == CStuff::classBlock && stuff->health > 0 && !stuff->movingPartner &&
                    stuff->kind != CStuff::kindFuse)
                    return stuff;
            }
        return nullptr;
    }
    // The frame drawn whole, without the kept pictures (which stay for the frames after).
    std::vector<uint8_t> wholeFrame()
    {
        game->stageBackdrop.enabled = false;
        std::vector<uint8_t> whole = drawnFrame(game, playWidth, playHeight);
        game->stageBackdrop.enabled = true;
        return whole;
    }

    // The glow along the rails is in the kept picture, under what moves, and drawn last over
    // everything in a frame drawn whole: comparisons of the two leave it out while this lives
    // (its own test shows where it goes).
    struct GlowLeftOut
    {
        explicit GlowLeftOut(MainActivity* game) : game(game), glow(std::exchange(game->playfieldGlowModel, nullptr))
        {
            game->stageBackdrop.invalidate();
        }
        ~GlowLeftOut()
        {
            game->playfieldGlowModel = glow;
            game->stageBackdrop.invalidate();
        }
        MainActivity* game;
        CScene* glow;
    };

    ScreenTestGame fixture{playWidth, playHeight};
    MainActivity* game = fixture.game;
    BuiltGame built{game};
};

// The first stage of each world, two seconds and a half into its play: each world is drawn whole
// (no black band), and its ball is in the field, on its way.
TEST_F(WorldSheet, EachWorldInPlay)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const int firstStages[] = {1, 4, 5, 14, 23, 32};
    const char* const worlds[] = {"Harbour", "Arena", "Jade", "Foundry", "Glacier", "Nebula"};
    const char* shots = std::getenv("QUORVANTIX_WORLD_SHOTS");
    const int columns = 3, sheetWidth = columns * playWidth, sheetHeight = 2 * playHeight;
    std::vector<uint8_t> sheet(size_t(sheetWidth) * sheetHeight * 4, 0);
    for (int i = 0; i < 6; ++i) {
        const std::vector<uint8_t> pixels = drawInPlay(firstStages[i], 2.5f);
        ASSERT_FALSE(pixels.empty()) << firstStages[i];
        EXPECT_LT(blackEdge(pixels, playWidth, playHeight), 0.02) << firstStages[i];
        const CPlayer* player = game->player;
        ASSERT_FALSE(player->balls.empty()) << firstStages[i];
        EXPECT_FALSE(player->balls.front()->stuck) << firstStages[i] << ": the ball was not served";
        pasteFrame(sheet, sheetWidth, pixels, playWidth, playHeight, (i % columns) * playWidth,
                   (i / columns) * playHeight);
        if (shots) {
            std::vector<uint8_t> alone(pixels.size());
            pasteFrame(alone, playWidth, pixels, playWidth, playHeight, 0, 0);
            for (size_t k = 3; k < alone.size(); k += 4)
                alone[k] = 255;
            writePngFile(std::string(shots) + "/world-" + worlds[i] + "-" + std::to_string(playWidth) + "x" +
                             std::to_string(playHeight) + ".png",
                         playWidth, playHeight, alone.data());
        }
    }
    writeSheet(sheet, sheetWidth, sheetHeight, "test-worlds.png");
}

// The still picture a stage keeps of its world set and scenery, copied in at the start of each
// frame, shows what drawing the whole frame shows: in each world, in play, through a camera shake.
TEST_F(WorldSheet, TheKeptStillPictureShowsWhatTheWholeFrameShows)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const GlowLeftOut noGlow(game);
    for (int stage : {1, 4, 5, 14, 23, 32}) {
        SCOPED_TRACE(stage);
        std::vector<uint8_t> whole, kept;
        const int before = game->stageBackdrop.redraws;
        game->stageBackdrop.enabled = true;
        kept = drawInPlay(stage, 1.0f);
        drawnFrame(game, playWidth, playHeight);
        kept = drawnFrame(game, playWidth, playHeight);  // a frame from the kept picture
        EXPECT_EQ(game->stageBackdrop.redraws, before + 1) << "the picture is drawn once for the stage";
        whole = wholeFrame();
        ASSERT_EQ(kept.size(), whole.size());
        const int differing = differingChannels(kept, whole);
        EXPECT_LE(differing, int(kept.size() / 2000)) << "of " << kept.size() << " channels";
    }
}

// The glow along the field's rails is added to the kept picture, once: a frame from it shows the
// glow that a frame drawn whole shows (but where something that moves lies over it), and the
// frame does not add it again.
TEST_F(WorldSheet, TheRailGlowIsAddedOnceToTheKeptPicture)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    ASSERT_NE(game->playfieldGlowModel, nullptr);
    drawInPlay(1, 1.0f);
    drawnFrame(game, playWidth, playHeight);
    const std::vector<uint8_t> kept = drawnFrame(game, playWidth, playHeight);
    const std::vector<uint8_t> whole = wholeFrame();
    std::vector<uint8_t> unlit;
    {
        const GlowLeftOut noGlow(game);
        drawnFrame(game, playWidth, playHeight);
        unlit = drawnFrame(game, playWidth, playHeight);
    }
    ASSERT_EQ(kept.size(), whole.size());
    ASSERT_EQ(kept.size(), unlit.size());
    const int glowing = differingChannels(kept, unlit);
    EXPECT_GE(glowing, int(kept.size() / 200)) << "the glow shows";
    const int differing = differingChannels(kept, whole);
    EXPECT_LE(differing, int(kept.size() / 2000)) << "of " << glowing << " glowing channels";
}

// The HUD's numbers are kept beside the still picture: while they read the same they are drawn
// again only when the sheet has been drawn again over their rows, the frame shows what a frame
// drawn whole shows, and a number that changes shows at once.
TEST_F(WorldSheet, TheHudNumbersAreDrawnOnlyWhenTheyOrTheSheetUnderThemChange)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    ASSERT_NE(game->hud, nullptr);
    const GlowLeftOut noGlow(game);
    for (int stage : {1, 4, 5, 14, 23, 32}) {
        SCOPED_TRACE(stage);
        drawInPlay(stage, 1.0f);
        drawnFrame(game, playWidth, playHeight);
        CStageBackdrop& backdrop = game->stageBackdrop;
        const int numbersBefore = backdrop.numberRedraws, sheetsBefore = backdrop.sheetRedraws;
        std::vector<uint8_t> kept;
        for (int frame = 0; frame < 4; ++frame) {
            game->update(1.0f / 60.0f);
            kept = drawnFrame(game, playWidth, playHeight);
        }
        EXPECT_LE(backdrop.numberRedraws - numbersBefore, backdrop.sheetRedraws - sheetsBefore);
        EXPECT_LT(backdrop.numberRedraws - numbersBefore, 4) << "kept while they read the same";
        const std::vector<uint8_t> whole = wholeFrame();
        ASSERT_EQ(kept.size(), whole.size());
        EXPECT_LE(differingChannels(kept, whole), int(kept.size() / 2000)) << "of " << kept.size() << " channels";

        drawnFrame(game, playWidth, playHeight);  // the pictures kept anew after the whole frame
        const std::vector<uint8_t> before = drawnFrame(game, playWidth, playHeight);
        const int numbersKept = backdrop.numberRedraws;
        game->hud->addScore(12340);
        const std::vector<uint8_t> after = drawnFrame(game, playWidth, playHeight);
        EXPECT_EQ(backdrop.numberRedraws, numbersKept + 1) << "a new score is drawn";
        EXPECT_GT(differingChannels(before, after), 30) << "the new score shows";
        const std::vector<uint8_t> wholeAfter = wholeFrame();
        EXPECT_LE(differingChannels(after, wholeAfter), int(after.size() / 2000));
    }
}

// The blocks that stand still are kept beside the still picture: while the sheet stands and
// no ball hits one they are not drawn again and the frame shows what a frame drawn whole shows;
// the sheet drawn again over their rows draws them again with it, and a smashed block is gone at
// once.
TEST_F(WorldSheet, TheStillBlocksAreDrawnOnlyWhenOneOrTheSheetUnderThemChanges)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const float flowBefore = CLevel::flowClock;
    const GlowLeftOut noGlow(game);
    const float step = 1.0f / 60.0f;
    // A step of play after which the sheet stands at `flow`.
    auto stepTo = [&](float flow) {
        CLevel::flowClock = std::fmod(flow - step * CLevel::flowSpeed + CLevel::flowWrap, CLevel::flowWrap);
        game->update(step);
    };
    CStageBackdrop& backdrop = game->stageBackdrop;
    for (int stage : {1, 4, 5, 14, 23, 32}) {
        SCOPED_TRACE(stage);
        drawInPlay(stage, 1.0f);
        const float flow = CLevel::flowClock;
        stepTo(flow);
        drawnFrame(game, playWidth, playHeight);
        const int blocksBefore = backdrop.blockRedraws;
        std::vector<uint8_t> kept;
        for (int frame = 0; frame < 6; ++frame) {
            stepTo(flow);
            kept = drawnFrame(game, playWidth, playHeight);
        }
        EXPECT_LE(backdrop.blockRedraws - blocksBefore, 1) << "kept while none is hit";
        std::vector<uint8_t> whole = wholeFrame();
        ASSERT_EQ(kept.size(), whole.size());
        EXPECT_LE(differingChannels(kept, whole), int(kept.size() / 2000)) << "of " << kept.size() << " channels";

        drawnFrame(game, playWidth, playHeight);  // the pictures kept anew after the whole frame
        if (game->currentLevel->sceneryMotion) {
            const int sheets = backdrop.sheetRedraws, blocks = backdrop.blockRedraws;
            const float flowed = std::fmod(flow + 2.0f * CStageBackdrop::sheetStep(), CLevel::flowWrap);
            stepTo(flowed);
            kept = drawnFrame(game, playWidth, playHeight);
            EXPECT_EQ(backdrop.sheetRedraws, sheets + 1);
            EXPECT_LE(backdrop.blockRedraws, blocks + 1);
            whole = wholeFrame();
            EXPECT_LE(differingChannels(kept, whole), int(kept.size() / 2000)) << "the sheet flowed";
            drawnFrame(game, playWidth, playHeight);
        }

        CStuff* block = standingBlock();
        ASSERT_NE(block, nullptr) << "a block stands";
        const std::vector<uint8_t> before = drawnFrame(game, playWidth, playHeight);
        const int blocksKept = backdrop.blockRedraws;
        block->health = 0;
        const std::vector<uint8_t> after = drawnFrame(game, playWidth, playHeight);
        EXPECT_EQ(backdrop.blockRedraws, blocksKept + 1) << "the blocks are drawn again without it";
        EXPECT_GT(differingChannels(before, after), 30) << "the smashed block is gone";
        const std::vector<uint8_t> wholeAfter = wholeFrame();
        EXPECT_LE(differingChannels(after, wholeAfter), int(after.size() / 2000));
    }
    CLevel::flowClock = flowBefore;
}

// The depth that the still blocks cast into the shadow map is kept: while none changes and the
// light's view stands it is drawn once, the frames show what frames from shadow maps drawn whole
// show, and a smashed block's shadow goes at once.
TEST_F(WorldSheet, TheStillBlocksShadowIsDrawnOnlyWhenOneChanges)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    CStillShadow& shadow = game->stillShadow;
    // A frame whose shadow map is drawn whole; the kept depth is drawn anew after it.
    auto drawnWhole = [&]() {
        shadow.enabled = false;
        std::vector<uint8_t> pixels = drawnFrame(game, playWidth, playHeight);
        shadow.enabled = true;
        return pixels;
    };
    // The depth of the stage light's shadow map on a grid of 32 x 32 points, as the last frame
    // left it (what casts into it is mostly not seen by what reads it in these frames).
    auto mapDepths = [&]() {
        std::vector<float> depths;
        CRenderTarget* map = game->currentLevel->shadowLight->getShadowMap();
        const int surfaceHeight = renderer->getSurface()->height;
        renderer->bindRenderTarget(map);
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 32; ++column)
                depths.push_back(renderer->readDepth((column * map->width) / 32 + 4,
                                                     surfaceHeight - ((row * map->height) / 32 + 4)));
        renderer->bindRenderTarget(nullptr);
        return depths;
    };
    auto nearer = [](const std::vector<float>& depths) {
        return int(std::count_if(depths.begin(), depths.end(), [](float d) { return d < 1.0f; }));
    };
    for (int stage : {1, 4, 5, 14, 23, 32}) {
        SCOPED_TRACE(stage);
        drawInPlay(stage, 1.0f);
        ASSERT_NE(game->currentLevel->shadowLight, nullptr);
        drawnFrame(game, playWidth, playHeight);
        const int before = shadow.redraws;
        std::vector<uint8_t> kept;
        for (int frame = 0; frame < 4; ++frame) {
            game->update(1.0f / 60.0f);
            kept = drawnFrame(game, playWidth, playHeight);
        }
        EXPECT_LE(shadow.redraws - before, 1) << "kept while none is hit";
        const std::vector<float> keptDepths = mapDepths();
        std::vector<uint8_t> whole = drawnWhole();
        const std::vector<float> wholeDepths = mapDepths();
        ASSERT_EQ(kept.size(), whole.size());
        EXPECT_EQ(differingChannels(kept, whole), 0);
        EXPECT_GT(nearer(wholeDepths), 10) << "the blocks cast into the map";
        EXPECT_EQ(keptDepths, wholeDepths);

        CStuff* block = standingBlock();
        ASSERT_NE(block, nullptr) << "a block stands";
        drawnFrame(game, playWidth, playHeight);
        const int redrawn = shadow.redraws;
        block->health = 0;
        kept = drawnFrame(game, playWidth, playHeight);
        EXPECT_EQ(shadow.redraws, redrawn + 1) << "the still blocks' depth is drawn again without it";
        const std::vector<float> keptAfter = mapDepths();
        whole = drawnWhole();
        EXPECT_EQ(differingChannels(kept, whole), 0);
        EXPECT_EQ(keptAfter, mapDepths());
    }
}

// Where drawing every frame multisampled costs too much (the software rasteriser), asking for
// multisampling leaves the frame in the form the screen takes, and only the kept still picture
// is multisampled: the frames look as those drawn into a plain target.
TEST_F(WorldSheet, AskedForMultisamplingTheFrameKeepsTheScreensForm)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    ASSERT_TRUE(renderer->multisamplingCostly());
    struct Samples
    {
        explicit Samples(MainActivity* game) : game(game), kept(std::exchange(multisampling, 4))
        {
            game->createRenderTarget();
        }
        ~Samples()
        {
            multisampling = kept;
            game->createRenderTarget();
        }
        MainActivity* game;
        int kept;
    } asked(game);
    const GlowLeftOut noGlow(game);
    ASSERT_NE(sceneRenderTarget, nullptr);
    EXPECT_TRUE(sceneRenderTarget->upsideDown);
    EXPECT_FALSE(sceneRenderTarget->isMultisampled());
    drawInPlay(1, 1.0f);
    drawnFrame(game, playWidth, playHeight);
    const std::vector<uint8_t> screenForm = drawnFrame(game, playWidth, playHeight);

    renderer->deleteRenderTarget(sceneRenderTarget);
    sceneRenderTarget = renderer->createRenderTarget(playWidth, playHeight, 1, true, 0, true);
    renderer->setPostProcessSize(sceneRenderTarget);
    game->stageBackdrop.release();
    game->rebuildPostProcessor();
    drawnFrame(game, playWidth, playHeight);
    const std::vector<uint8_t> plain = drawnFrame(game, playWidth, playHeight);
    ASSERT_EQ(screenForm.size(), plain.size());
    EXPECT_LE(differingChannels(screenForm, plain), int(plain.size() / 2000));
}

// The flowing sheet is drawn over the kept picture only when it has flowed about half a pixel
// since: of the frames of a second at 60 steps, each third or so, and a frame drawn from the kept
// sheet shows what drawing the sheet in that frame shows.
TEST_F(WorldSheet, TheSheetIsDrawnAnewOnlyWhenItHasFlowed)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const float step = 1.0f / 60.0f;
    ASSERT_LT(step * CLevel::flowSpeed, CStageBackdrop::sheetStep()) << "one step flows less than the step";
    drawInPlay(1, 0.5f);
    ASSERT_NE(game->currentLevel->sceneryMotion, nullptr) << "the first world has a sheet";
    drawnFrame(game, playWidth, playHeight);
    const int before = game->stageBackdrop.sheetRedraws;
    std::vector<uint8_t> kept;
    for (int frame = 0; frame < 60; ++frame) {
        game->update(step);
        kept = drawnFrame(game, playWidth, playHeight);
        EXPECT_TRUE(game->stageBackdrop.sheetKept());
    }
    const int redrawn = game->stageBackdrop.sheetRedraws - before;
    EXPECT_GE(redrawn, 15);
    EXPECT_LE(redrawn, 25);
    // Drawn at the flow of the last frame whose sheet was drawn, the whole frame matches.
    const float flow = CLevel::flowClock;
    std::vector<uint8_t> whole = wholeFrame();
    EXPECT_EQ(CLevel::flowClock, flow);
    ASSERT_EQ(kept.size(), whole.size());
    const int differing = differingChannels(kept, whole);
    // The kept sheet lags by less than half a pixel: a few of its pixels differ a little.
    EXPECT_LE(differing, int(kept.size() / 100)) << "of " << kept.size() << " channels";
}

// Under the sheet only the still picture's rows that it covers are kept: far fewer than the
// frame's, and wherever the sheet has flowed since, the frame from the kept pictures shows what
// drawing the whole frame shows, in each world that has a sheet.
TEST_F(WorldSheet, OnlyTheRowsUnderTheSheetAreKeptBesideIt)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const float flowBefore = CLevel::flowClock;
    const GlowLeftOut noGlow(game);
    int worldsWithSheet = 0;
    for (int stage : {1, 4, 5, 14, 23, 32}) {
        SCOPED_TRACE(stage);
        drawInPlay(stage, 0.2f);
        if (!game->currentLevel->sceneryMotion)
            continue;
        ++worldsWithSheet;
        drawnFrame(game, playWidth, playHeight);
        EXPECT_GT(game->stageBackdrop.keptBandRows(), 0);
        EXPECT_LT(game->stageBackdrop.keptBandRows(), playHeight / 2);
        // Along its whole way, each frame a long step further: the sheet is drawn again each
        // time over the rows put back, and nothing of where it was stays.
        for (int frame = 0; frame <= 16; ++frame) {
            CLevel::flowClock = float(frame) * CLevel::flowWrap / 16.0f - 2.0f * CStageBackdrop::sheetStep();
            if (CLevel::flowClock < 0.0f)
                CLevel::flowClock += CLevel::flowWrap;
            if (frame == 0)
                game->stageBackdrop.invalidate();  // drawn anew at the view of now
            game->update(1.0f / 60.0f);
            if (frame < 16)
                drawnFrame(game, playWidth, playHeight);
        }
        const std::vector<uint8_t> kept = drawnFrame(game, playWidth, playHeight);
        EXPECT_TRUE(game->stageBackdrop.sheetKept());
        const std::vector<uint8_t> whole = wholeFrame();
        ASSERT_EQ(kept.size(), whole.size());
        const int differing = differingChannels(kept, whole);
        // Drawn at the flow of the frame: the same picture.
        EXPECT_LE(differing, int(kept.size() / 2000)) << "of " << kept.size() << " channels";
    }
    CLevel::flowClock = flowBefore;
    EXPECT_GE(worldsWithSheet, 2);
}

}  // namespace

namespace {

// Each material slot of the stage's world set and scenery that holds a named picture.
template <class Use> void forEachWorldPicture(const CLevel* level, Use use)
{
    for (const CScene* scene : level->worldModels())
        if (scene)
            for (CMaterial* material : scene->materials)
                if (material)
                    for (CTexture** slot : material->textureSlots())
                        if (*slot && (*slot)->canReload())
                            use(*slot);
}

std::set<CTexture*> worldPictures(const CLevel* level)
{
    std::set<CTexture*> pictures;
    forEachWorldPicture(level, [&pictures](CTexture* texture) { pictures.insert(texture); });
    return pictures;
}

// A picture of a world's own (a world set may show a picture of the game's too, such as the
// paddle's, which is loaded with the game's content).
bool isWorldsOwn(const CTexture* texture)
{
    return texture->name.rfind("textures/world", 0) == 0;
}

// Of a set of pictures, the world's own one first by name (the set's order is that of the
// addresses, which differ from run to run); null when none is the world's own.
CTexture* firstOwnPicture(const std::set<CTexture*>& pictures)
{
    CTexture* first = nullptr;
    for (CTexture* texture : pictures)
        if (isWorldsOwn(texture) && (!first || texture->name < first->name))
            first = texture;
    return first;
}

std::vector<uint8_t> picturePixels(CTexture* texture)
{
    unsigned char* raw = nullptr;
    if (!texture->readPixelsFlipped(&raw))
        return {};
    std::vector<uint8_t> pixels(raw, raw + size_t(texture->glWidth) * size_t(texture->glHeight) * 4);
    delete[] raw;
    return pixels;
}

// A stage keeps only its own world's pictures loaded, and the star field and its layers that no
// world set lets show go: another world's stage unloads them, and they come back unchanged with their stage.
TEST_F(StageSheet, OnlyTheShownWorldKeepsItsPictures)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    ASSERT_FALSE(drawStage(1).empty());
    const std::set<CTexture*> first = worldPictures(game->currentLevel);
    ASSERT_FALSE(first.empty()) << "the first stage has a world set";
    CTexture* probe = firstOwnPicture(first);
    ASSERT_NE(probe, nullptr) << "the world set has pictures of its own";
    const std::vector<uint8_t> before = picturePixels(probe);
    ASSERT_FALSE(before.empty());
    // The first stage of a world of other pictures.
    int other = 0;
    std::set<CTexture*> second;
    for (int stage = 2; stage <= builtStageCount && other == 0; ++stage) {
        second = worldPictures(game->levels[size_t(stage - 1)]);
        if (!second.empty() && second.count(probe) == 0)
            other = stage;
    }
    ASSERT_NE(other, 0) << "a second world";
    for (int stage : {1, other, 1}) {
        SCOPED_TRACE(stage);
        ASSERT_FALSE(drawStage(stage).empty());
        const std::set<CTexture*> shown = worldPictures(game->currentLevel);
        for (CTexture* texture : shown)
            EXPECT_TRUE(texture->loaded) << texture->name;
        // Of the other world's pictures only those of the game's that the blocks, items, paddle
        // or playfield draw too stay.
        for (CTexture* texture : stage == 1 ? second : first) {
            if (shown.count(texture) == 0 && isWorldsOwn(texture)) {
                EXPECT_FALSE(texture->loaded) << texture->name;
            }
        }
        for (CTexture* stars : {game->starfieldTexture, game->starLayerTextures[0], game->starLayerTextures[1]}) {
            ASSERT_NE(stars, nullptr);
            EXPECT_FALSE(stars->loaded) << stars->name;
        }
    }
    EXPECT_EQ(picturePixels(probe), before) << probe->name << " after it was unloaded and loaded again";
}

// The worlds' pictures are read when their stage first shows, not when the levels are built:
// after the build none is loaded, once the first stage has started its own are and no other, and
// its frame is the one that the same pictures loaded at once draw.
TEST_F(StageSheet, WorldPicturesLoadWhenTheirStageShows)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    std::set<CTexture*> every;
    for (const CLevel* level : game->levels)
        for (CTexture* texture : worldPictures(level))
            if (isWorldsOwn(texture))
                every.insert(texture);
    EXPECT_GE(every.size(), 6u * 6) << "six or seven pictures in each of six worlds";
    for (CTexture* texture : every)
        EXPECT_FALSE(texture->loaded) << texture->name << " is loaded with the levels";
    ASSERT_FALSE(drawStage(1).empty());
    const std::set<CTexture*> shown = worldPictures(game->currentLevel);
    ASSERT_FALSE(shown.empty());
    for (CTexture* texture : every)
        EXPECT_EQ(texture->loaded != 0, shown.count(texture) != 0) << texture->name;

    game->stageBackdrop.invalidate();
    const std::vector<uint8_t> frame = drawnFrame(game, frameWidth, frameHeight);
    std::map<CTexture*, CTexture*> direct, back;
    for (CTexture* texture : shown) {
        direct[texture] = CTexture::create(texture->name);
        back[direct[texture]] = texture;
    }
    auto replace = [this](const std::map<CTexture*, CTexture*>& by) {
        forEachWorldPicture(game->currentLevel, [&by](CTexture*& slot) {
            auto found = by.find(slot);
            if (found != by.end() && found->second)
                slot = found->second;
        });
    };
    replace(direct);
    game->stageBackdrop.invalidate();
    const std::vector<uint8_t> directFrame = drawnFrame(game, frameWidth, frameHeight);
    replace(back);
    for (const auto& made : direct) {
        EXPECT_NE(made.second, nullptr) << made.first->name;
        CTexture::destroy(made.second);
    }
    EXPECT_TRUE(directFrame == frame) << "the frame of the pictures loaded at once";
}

// A world picture that was there at the build but does not decode when its stage shows is logged
// then, and the materials that showed it draw untextured; the stage's other pictures load.
TEST_F(StageSheet, AWorldPictureThatDoesNotDecodeLeavesItsMaterialsUntextured)
{
    ASSERT_NE(renderer->getSurface(), nullptr) << "no GL surface";
    ASSERT_TRUE(built.loaded());
    const std::set<CTexture*> pictures = worldPictures(game->levels[0]);
    ASSERT_FALSE(pictures.empty());
    CTexture* broken = firstOwnPicture(pictures);
    ASSERT_NE(broken, nullptr) << "the world set has pictures of its own";
    const std::string name = broken->name;
    fixture.file(name.find('.') != std::string::npos ? name : name + ".png", "not a picture");  // read first
    StderrCapture capture;
    const std::vector<uint8_t> frame = drawStage(1);
    const std::string log = capture.text();
    ASSERT_FALSE(frame.empty());
    EXPECT_NE(log.find(name + "\n"), std::string::npos) << log;
    EXPECT_FALSE(broken->loaded);
    const std::set<CTexture*> shown = worldPictures(game->currentLevel);
    EXPECT_EQ(shown.count(broken), 0u) << "a material still shows " << name;
    EXPECT_EQ(shown.size() + 1, pictures.size());
    for (CTexture* texture : shown)
        EXPECT_TRUE(texture->loaded) << texture->name;
}

}  // namespace
