#pragma once

#include "Matrix4.h"

#include <string>

class CHud;
class CLevel;
class CRenderTarget;
class CScene;
class CStateRenderer;
class MainActivity;

// The still part of a stage's picture, kept. A stage's world set and the scenery around it do
// not move while it runs, and they are most of the pixels of every frame: they are drawn once
// into a target of their own, colour and depth, with the glow along the field's rails added over
// them (which the frame would add over everything), and each frame begins with a copy of it in
// place of the clear. What moves (blocks, enemies, items, the flowing sheet, the paddle, the balls,
// the HUD) is drawn over it as before, with the depth test against the copied depth.
//
// The flowing sheet moves by a fraction of a pixel a frame: it is kept in a second picture, the
// still one with the sheet drawn over it, which is drawn anew only when the sheet has flowed
// about half a pixel since (sheetStep), and that picture is the one copied in. Of the still
// picture only the rows that the sheet can cover wherever it flows are kept beside it (the
// band), to be put back under the sheet before it is drawn again; a plain still picture is drawn
// straight into the sheet's picture.
//
// The blocks that stand still (most of a stage's blocks, most of what is drawn over the still
// picture) change only when a ball hits one, and the HUD's numbers and their labels (many small
// boxes that cost the rasteriser more than their few pixels) only when a number does: the rows
// of the frame that each covers are kept beside the still picture with them drawn in
// (restoreBlocks, then restoreNumbers), and put into each frame in their place until they, their
// places or the picture under them change.
//
// The picture is drawn again when the stage, the scene target or the camera's view of it changes
// (a camera shake turns the view by less than a pixel and keeps it), and after invalidate.
// Where the renderer cannot copy targets (a multisampled scene target, a renderer without
// framebuffer blits) restore says no and the frame is drawn whole. With multisampling asked of a
// plain scene target, the kept picture alone is drawn multisampled.
class CStageBackdrop
{
public:
    CStageBackdrop() = default;
    ~CStageBackdrop();  // gives the target back to the renderer, if it is still there
    CStageBackdrop(const CStageBackdrop&) = delete;
    CStageBackdrop& operator=(const CStageBackdrop&) = delete;

    // Puts the still picture of the stage into the scene target (bound afterwards), drawing it
    // first when it is due; false, with the scene target bound and nothing drawn into it, when
    // the frame must be drawn whole.
    bool restore(MainActivity& game, CRenderTarget* sceneTarget);
    // Whether the last restore put the flowing sheet into the scene target as well.
    bool sheetKept() const { return sheetIn; }
    // After a restore that put the still picture in: puts the level's still blocks into the
    // scene target (bound, with the scene pass's state), drawing them first when they are due;
    // false when the frame must draw them itself.
    bool restoreBlocks(MainActivity& game, CRenderTarget* sceneTarget);
    // After restoreBlocks: the HUD's numbers, as the blocks.
    bool restoreNumbers(MainActivity& game, CRenderTarget* sceneTarget);
    int keptBandRows() const { return bandRows; }  // of the still picture kept under the sheet; 0 for none
    void invalidate() { valid = false; }
    void release();  // the target goes; the next restore makes a new one

    bool enabled = true;    // off: every frame is drawn whole (for comparisons)
    int redraws = 0;        // how often the picture was drawn anew
    int sheetRedraws = 0;   // how often the sheet was drawn over it anew
    int blockRedraws = 0;   // how often the still blocks were drawn anew into the frame
    int numberRedraws = 0;  // how often the HUD's numbers were drawn anew into the frame
    // How far the sheet flows before it is drawn again: a twentieth of a second's way, about
    // half a pixel at 1280x720.
    static float sheetStep();

private:
    // Rows of the frame kept beside the still picture, colour and depth, with what was drawn
    // into them.
    struct KeptRows
    {
        CRenderTarget* target = nullptr;
        int row = 0, rows = 0;  // counted from the bottom
        bool valid = false;

        bool overlaps(int otherRow, int otherRows) const
        {
            return valid && row < otherRow + otherRows && otherRow < row + rows;
        }
        bool put(CStateRenderer* r, CRenderTarget* scene) const;
        // Keeps `count` rows of the scene target from `first` as they are now; false (and not
        // valid) when they cannot be copied.
        bool keep(CStateRenderer* r, CRenderTarget* scene, int first, int count);
        void release(CStateRenderer* r);
    };

    bool sameView(const Matrix4& viewProjection, int width, int height) const;
    // The rows of the target that the level's sheet covers under the view, at any flow: bandRow
    // and bandRows, the whole height where they cannot be told.
    void findBand(const CLevel& level, const Matrix4& viewProjection);
    // Draws the still picture (into target, or straight into sheetTarget) and keeps its band.
    bool drawWithSheet(MainActivity& game, CStateRenderer* r, const Matrix4& viewProjection);
    bool restoreWithSheet(MainActivity& game, CStateRenderer* r, CRenderTarget* scene);
    // Copies the kept picture into the scene target, but for the rows of kept blocks that stay
    // as they are (restoreBlocks puts them in); gathers the still blocks for restoreBlocks.
    bool putStill(MainActivity& game, CStateRenderer* r, CRenderTarget* source, CRenderTarget* scene);
    bool stillDue(const MainActivity& game, const Matrix4& viewProjection) const;
    void markDrawn(const MainActivity& game, const Matrix4& viewProjection);
    bool refuse();  // the renderer could not copy: the frames are drawn whole
    void draw(MainActivity& game, CStateRenderer* r, CRenderTarget* into);  // the still picture, anew
    bool sheetDue() const;
    void drawSheet(MainActivity& game, CStateRenderer* r);
    // The rows of the target that the HUD's numbers cover, as for the band; false where a corner
    // cannot be told.
    bool findNumberRows(CHud& hud, const Matrix4& viewProjection, int& first, int& rows) const;
    // The rows that the still blocks last drawn cover: rows 0 when there are none, false where a
    // corner cannot be told.
    bool findBlockRows(const CLevel& level, const Matrix4& viewProjection, int& first, int& rows) const;
    // The view and projection of the running camera.
    static Matrix4 cameraView(const MainActivity& game);

    CRenderTarget* target = nullptr;
    bool valid = false;
    bool copyRefused = false;              // the renderer could not copy into this scene target
    CRenderTarget* sheetTarget = nullptr;  // the still picture with the sheet over it
    CRenderTarget* bandTarget = nullptr;   // the still picture's rows under the sheet
    bool withSheet = false;                // the targets are those of a level with a sheet
    int bandRow = 0, bandRows = 0;         // of the band, counted from the bottom
    bool sheetValid = false, sheetIn = false;
    float sheetFlow = 0.0f;  // the sheet's flow when it was drawn
    const CLevel* level = nullptr;
    const CRenderTarget* sceneTarget = nullptr;
    int width = 0, height = 0;
    int samples = 0;  // of the kept picture's target
    Matrix4 drawnViewProjection;
    KeptRows blocks;                       // the frame's rows under the still blocks, with them
    bool blocksStay = false;               // this frame: the kept blocks go in as they are (putStill left their rows)
    CRenderTarget* stillSource = nullptr;  // the kept picture that this frame's putStill copied
    KeptRows numbers;                      // the frame's rows under the HUD's numbers, with them
    std::string numbersLook;               // what the kept numbers show (CHud::numbersLook)
};
