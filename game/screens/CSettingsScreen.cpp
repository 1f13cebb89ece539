/*
 * Edits the sound volumes and graphics options and applies the options on accept. Focus is held in
 * two pointers shared by both input paths: focusedRow, which is a slider knob, a row's panel or a
 * button, and focusedOption, the box inside a row. The pointer and pad code in update moves the
 * focus, and activate acts on it. Option changes stay in rows until accept copies them to the
 * activity and the renderer, while the sliders write the volumes at once, so show keeps the old
 * ones for reset and cancel.
 */
#include "CSettingsScreen.h"

#include "CControllerState.h"
#include "CLayoutObj.h"
#include "CMenuScreen.h"
#include "CResourceManager.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "GamePadState.h"
#include "InputCodes.h"
#include "MainActivity.h"
#include "ShaderPrelude.h"
#include "SoundBank.h"
#include "TouchCollection.h"
#include "Vector2D.h"

#include <algorithm>

namespace {

constexpr int selectSound = 11;
constexpr int menuMusic = 1;
constexpr float sliderStep = 51.0f;

// One option row as the layout names it; count 1 means a single node without a number in its name.
// startValue holds until loadValues replaces it.
struct RowNames
{
    const char* panel;
    const char* option;  // the node's name, or the base of "base1" ... "baseN"
    int32_t count;
    int32_t startValue;
};

// The index is the Row value: the constructor copies entry r into rows[r], so the order has to
// follow the enum.
const RowNames rowNames[CSettingsScreen::rowCount] = {
    {"PanelResolution", "resolution", 4, 4},
    {"PanelAntialiasing", "Antialiasing", 1, 1},
    {"PanelAnisotropic", "anisotropic", 3, 3},
    {"PanelShadow", "shadow", 3, 3},
    {"PanelBloom", "bloom", 1, 1},
    {"PanelParticles", "particles", 3, 3},
    {"PanelBumpmapping", "bumpmapping", 1, 1},
    {"PanelSpecularTextures", "specularTextures", 1, 1},
    {"PanelTextureQuality", "textureQuality", 3, 1},
    {"PanelObjectDetails", "objectDetails", 3, 1},
    {"PanelVSync", "vsync", 1, 1},
    {"PanelShowFPS", "showfps", 1, 1},
};

// The rows that the pointer can focus, in the order it tests them.
const CSettingsScreen::Row hoverRows[] = {CSettingsScreen::resolutionRow, CSettingsScreen::antialiasingRow,
                                          CSettingsScreen::shadowRow,     CSettingsScreen::particlesRow,
                                          CSettingsScreen::vsyncRow,      CSettingsScreen::showFpsRow};

// A missing node never matches, even when nothing is focused and both pointers are null.
bool is(const CLayoutObj* focused, const CLayoutObj* node)
{
    return node && focused == node;
}

void setImage(CLayoutObj* node, CTexture* texture)
{
    if (node)
        node->setImage(texture);
}

}  // namespace

// These rows are dimmed, and neither hoverRows nor the up and down order in update leads to them.
// Their values are still loaded and written back on accept.
bool CSettingsScreen::isFixed(Row row)
{
    return row == anisotropicRow || row == bloomRow || row == bumpMappingRow || row == specularRow ||
        row == textureQualityRow || row == objectDetailsRow;
}

// Options count from 1, like the row values, and 0 means the node is none of them. A result can
// thus be stored as the value or tested as a condition.
int32_t CSettingsScreen::OptionRow::indexOf(const CLayoutObj* node) const
{
    if (!node)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (options[i] == node)
            return i + 1;
    return 0;
}

CLayoutObj* CSettingsScreen::OptionListener::createObject()
{
    return new CLayoutObj();
}

// One listener serves all the option nodes, so it compares the node just drawn with the focused
// one and lays the hover image over that.
void CSettingsScreen::OptionListener::onAfterDraw(CLayoutObj* node, const Color& colour)
{
    if (node && node == screen->focusedOption && screen->checkHoverTexture && spriteBatch)
        spriteBatch->addImage(screen->checkHoverTexture, Vector2D(node->getX(), node->getY()), colour);
}

CLayoutObj* CSettingsScreen::StarListener::createObject()
{
    return new CLayoutObj();
}

void CSettingsScreen::StarListener::onAfterDraw(CLayoutObj*, const Color& colour)
{
    CMenuScreen::DrawListener::drawStars(activity, colour);
}

CSettingsScreen::CSettingsScreen(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "settings", nullptr, 1, 1920, 1080), activity(activity)
{
    if (CResourceManager* resources = activity ? activity->resourceManager : nullptr) {
        sliderImages[0] = resources->acquireTexture("gfx/settingSoundBack0");
        sliderImages[1] = resources->acquireTexture("gfx/settingSoundBack1");
        checkImages[0] = resources->acquireTexture("gfx/menuCheck0");
        checkImages[1] = resources->acquireTexture("gfx/menuCheck1");
        buttonImages[0] = resources->acquireTexture("gfx/menuButton0");
        buttonImages[1] = resources->acquireTexture("gfx/buttonMenu1");
        checkHoverTexture = resources->acquireTexture("gfx/menuCheckHover");
    }
    for (int r = 0; r < rowCount; ++r) {
        rows[r].count = rowNames[r].count;
        rows[r].value = rowNames[r].startValue;
    }
    if (!root)
        return;
    if (root->firstChild) {
        starListener = new StarListener(activity);
        root->firstChild->setListener(starListener);
    }
    CLayoutObj** buttons[] = {&buttonReset, &buttonAccept, &buttonCancel};
    const char* const buttonNames[] = {"buttonReset", "buttonAccept", "buttonCancel"};
    for (int b = 0; b < 3; ++b) {
        // When the named node wraps a child with an image, the child becomes the button, because
        // the highlight image and the pointer test go to that node.
        CLayoutObj* node = root->findChild(buttonNames[b]);
        if (node && node->firstChild && node->firstChild->image)
            node = node->firstChild;
        *buttons[b] = node;
    }
    for (int r = 0; r < rowCount; ++r) {
        OptionRow& row = rows[r];
        row.panel = root->findChild(rowNames[r].panel);
        for (int32_t i = 0; i < row.count; ++i) {
            // Four resolution options are looked up as "resolution1" to "resolution4", the single
            // vsync box as plain "vsync".
            const std::string name =
                row.count == 1 ? std::string(rowNames[r].option) : rowNames[r].option + std::to_string(i + 1);
            row.options[i] = root->findChild(name);
            if (row.options[i])
                row.options[i]->setListener(&listener);
        }
        if (!isFixed(static_cast<Row>(r)))
            continue;
        // The panel with its label, and the options wherever the layout puts them.
        for (CLayoutObj* node : {row.panel, row.options[0], row.options[1], row.options[2], row.options[3]})
            if (node)
                node->setAlpha(fixedRowAlpha);
    }
    bottomNode = root->findChild("bottom");
    hints.find(root);
    sliderSound = root->findChild("sliderSound");
    sliderMusic = root->findChild("sliderMusic");
    soundBack = root->findChild("soundBack");
    musicBack = root->findChild("musicBack");
    // The layout parks the sound knob at the right end of the track and the music knob at the left
    // one, so their first positions give the range of both sliders. They have to be read before
    // refreshImages moves the knobs.
    if (sliderSound)
        sliderRight = static_cast<int32_t>(sliderSound->x);
    if (sliderMusic)
        sliderLeft = static_cast<int32_t>(sliderMusic->x);
}

CSettingsScreen::~CSettingsScreen()
{
    // The layout tree outlives this part of the screen: its nodes must not call the listeners.
    for (OptionRow& row : rows)
        for (CLayoutObj* option : row.options)
            if (option && option->listener == &listener)
                option->setListener(nullptr);
    if (root && root->firstChild && root->firstChild->listener == starListener)
        root->firstChild->setListener(nullptr);
    delete starListener;
}

// The inverse of knobAt. With ends at 400 and 1400, a knob at 650 gives 250 / 1000 = 0.25; a
// position outside the track is clamped to 0 or 1.
float CSettingsScreen::volumeAt(float knobX) const
{
    const float range = static_cast<float>(sliderRight - sliderLeft);
    if (range <= 0.0f)
        return 0.0f;  // a track without length shows silence rather than an undefined volume
    return std::clamp((knobX - static_cast<float>(sliderLeft)) / range, 0.0f, 1.0f);
}

float CSettingsScreen::knobAt(float volume) const
{
    return static_cast<float>(sliderLeft) + static_cast<float>(sliderRight - sliderLeft) * volume;
}

void CSettingsScreen::setKnob(CLayoutObj* knob, float x)
{
    if (!knob)
        return;
    // std::clamp needs the lower bound first, so the ends are sorted in case the layout has them
    // the other way round.
    const float lo = static_cast<float>(std::min(sliderLeft, sliderRight));
    const float hi = static_cast<float>(std::max(sliderLeft, sliderRight));
    knob->setPosition(Vector2D(std::clamp(x, lo, hi), knob->y));
}

void CSettingsScreen::playSelectSound()
{
    playSound(selectSound);
}

void CSettingsScreen::loadValues()
{
    if (!activity)
        return;
    rows[resolutionRow].value = activity->renderResolution;
    rows[antialiasingRow].value = multisampling >= 2 ? 1 : 0;
    // Several levels share an option: 2, 4 and 8 all show as option 2, which accept applies as 8.
    // Another level leaves the row as it was.
    switch (anisotropyLevel) {
    case 1: rows[anisotropicRow].value = 1; break;
    case 2:
    case 4:
    case 8: rows[anisotropicRow].value = 2; break;
    case 16: rows[anisotropicRow].value = 3; break;
    default: break;
    }
    // Quality 0 is option 1 and quality 1 shows as option 2, while 2 and 3 keep their number;
    // activate turns option 1 back into 0. The global is read here, not the activity's member of
    // the same name.
    rows[shadowRow].value = ::shadowQuality == 0 ? 1 : ::shadowQuality == 1 ? 2 : ::shadowQuality;
    rows[bloomRow].value = activity->enableBloom ? 1 : 0;
    rows[particlesRow].value = activity->pariclesQuality;
    rows[bumpMappingRow].value = bumpMappingEnabled ? 1 : 0;
    rows[specularRow].value = specularTextureEnabled ? 1 : 0;
    rows[textureQualityRow].value = activity->textureQuality;
    rows[objectDetailsRow].value = activity->objectDetails;
    rows[vsyncRow].value = vsyncMode >= 1 ? 1 : 0;
    rows[showFpsRow].value = activity->showFPS ? 1 : 0;
}

void CSettingsScreen::refreshImages()
{
    if (activity) {
        setKnob(sliderSound, knobAt(activity->soundVolume));
        setKnob(sliderMusic, knobAt(activity->musicVolume));
    }
    setImage(soundBack, sliderImages[0]);
    setImage(musicBack, sliderImages[0]);
    for (OptionRow& row : rows) {
        if (!row.panel)
            continue;
        if (row.isCheck()) {
            setImage(row.options[0], checkImages[row.value != 0 ? 1 : 0]);
            continue;
        }
        // Option 1 keeps its layout image: the row shows its level as a bar.
        for (int32_t i = 2; i <= row.count; ++i)
            setImage(row.options[i - 1], checkImages[0]);
        // With value 3 of 4, options 2 and 3 are lit and 4 stays dark. The minimum keeps a value
        // above count from reaching past the row's options.
        for (int32_t i = 2; i <= std::min(row.value, row.count); ++i)
            setImage(row.options[i - 1], checkImages[1]);
    }
}

// Resets images and the focused option but leaves focusedRow alone, so each caller sets the new
// focus after this call.
void CSettingsScreen::clearHighlights()
{
    setImage(soundBack, sliderImages[0]);
    setImage(musicBack, sliderImages[0]);
    setImage(buttonReset, buttonImages[0]);
    setImage(buttonAccept, buttonImages[0]);
    setImage(buttonCancel, buttonImages[0]);
    focusedOption = nullptr;
}

void CSettingsScreen::selectSoundSlider()
{
    if (focusedRow == sliderSound)
        return;
    playSelectSound();
    clearHighlights();
    setImage(soundBack, sliderImages[1]);
    focusedRow = sliderSound;
}

void CSettingsScreen::selectMusicSlider()
{
    if (focusedRow == sliderMusic)
        return;
    playSelectSound();
    clearHighlights();
    setImage(musicBack, sliderImages[1]);
    focusedRow = sliderMusic;
}

void CSettingsScreen::selectButton(CLayoutObj* button)
{
    if (focusedRow == button)
        return;
    playSelectSound();
    clearHighlights();
    setImage(button, buttonImages[1]);
    focusedRow = button;
}

void CSettingsScreen::selectRow(Row r)
{
    OptionRow& row = rows[r];
    if (focusedRow == row.panel)
        return;
    playSelectSound();
    clearHighlights();
    // The focus lands on the box of the current value: value 3 gives options[2]. A value outside 1
    // to count leaves no option focused, and left and right then do nothing.
    if (row.isCheck())
        focusedOption = row.options[0];
    else if (row.value >= 1 && row.value <= row.count)
        focusedOption = row.options[row.value - 1];
    focusedRow = row.panel;
}

int CSettingsScreen::rowOfPanel(const CLayoutObj* node) const
{
    for (int r = 0; r < rowCount; ++r)
        if (is(node, rows[r].panel))
            return r;
    return rowCount;
}

// Sliders change their volume at once and buttons pass the focus along. In an option row just the
// focus moves; the value changes later, in activate.
void CSettingsScreen::moveRight()
{
    if (!activity)
        return;
    if (is(focusedRow, sliderSound)) {
        setKnob(sliderSound, sliderSound->x + sliderStep);
        activity->soundVolume = volumeAt(sliderSound->x);
        playSelectSound();
    } else if (is(focusedRow, sliderMusic)) {
        setKnob(sliderMusic, sliderMusic->x + sliderStep);
        activity->musicVolume = volumeAt(sliderMusic->x);
        // The music may have been stopped at volume 0, so it is started again before its new
        // volume is applied.
        if (!isSoundPlaying(menuMusic))
            playSound(menuMusic);
        applyMusicVolume();
    } else if (is(focusedRow, buttonReset)) {
        selectButton(buttonAccept);
    } else if (is(focusedRow, buttonAccept)) {
        selectButton(buttonCancel);
    } else {
        const int r = rowOfPanel(focusedRow);
        if (r == rowCount || rows[r].isCheck())
            return;
        const int32_t at = rows[r].indexOf(focusedOption);
        // The position counts from 1 and the array from 0, so options[at] is already the next box:
        // from option 2, options[2] is option 3.
        if (at >= 1 && at < rows[r].count && rows[r].options[at]) {
            focusedOption = rows[r].options[at];
            playSelectSound();
        }
    }
}

void CSettingsScreen::moveLeft()
{
    if (!activity)
        return;
    if (is(focusedRow, sliderSound)) {
        setKnob(sliderSound, sliderSound->x - sliderStep);
        activity->soundVolume = volumeAt(sliderSound->x);
        if (activity->soundVolume > 0.0f)
            playSelectSound();
    } else if (is(focusedRow, sliderMusic)) {
        setKnob(sliderMusic, sliderMusic->x - sliderStep);
        activity->musicVolume = volumeAt(sliderMusic->x);
        // The clamped volume reaches exactly 0 at the left end, so the comparison is exact there.
        // stopAllSounds is then called instead of setting a volume.
        if (activity->musicVolume == 0.0f)
            stopAllSounds();
        else
            applyMusicVolume();
    } else if (is(focusedRow, buttonAccept)) {
        selectButton(buttonReset);
    } else if (is(focusedRow, buttonCancel)) {
        selectButton(buttonAccept);
    } else {
        const int r = rowOfPanel(focusedRow);
        if (r == rowCount || rows[r].isCheck())
            return;
        const int32_t at = rows[r].indexOf(focusedOption);
        if (at > 1 && rows[r].options[at - 2]) {
            focusedOption = rows[r].options[at - 2];
            playSelectSound();
        }
    }
}

void CSettingsScreen::closeToMenu()
{
    close();
    if (activity && activity->menuScreen)
        activity->menuScreen->show();
}

// Acts on the focus in three ways: a row changes its pending value, reset and cancel bring back
// the old state, and accept applies the pending values. With a slider focused nothing happens.
void CSettingsScreen::activate()
{
    if (!activity)
        return;
    const int r = rowOfPanel(focusedRow);
    if (r != rowCount) {
        OptionRow& row = rows[r];
        if (row.isCheck()) {
            // Flips between 0 and 1, the two values loadValues gives a check row.
            row.value = 1 - row.value;
        } else if (const int32_t at = row.indexOf(focusedOption)) {
            row.value = at;
        }
        playSelectSound();
        refreshImages();
        return;
    }
    // The volumes were already changed by the sliders, so they are put back here. The option rows
    // have not left this screen yet: cancel can drop them, and reset just loads them again.
    if (is(focusedRow, buttonReset) || is(focusedRow, buttonCancel)) {
        playSelectSound();
        activity->musicVolume = savedMusicVolume;
        activity->soundVolume = savedSoundVolume;
        if (is(focusedRow, buttonCancel)) {
            closeToMenu();
            return;
        }
        loadValues();
        refreshImages();
        return;
    }
    if (!is(focusedRow, buttonAccept))
        return;  // a slider row
    playSelectSound();
    // The changes are collected in two flags, so the target and the shaders are rebuilt at most
    // once, after the new settings have been stored.
    bool rebuildTarget = false, reloadShaders = false;
    const int32_t resolution = rows[resolutionRow].value;
    rebuildTarget |= activity->renderResolution != resolution;
    activity->renderResolution = resolution;
    // The count changes only when the box disagrees with it: 8 samples with the box ticked stay 8,
    // and 0 becomes 4.
    if (multisampling > 1 && rows[antialiasingRow].value == 0) {
        multisampling = 0;
        rebuildTarget = true;
    } else if (multisampling <= 1 && rows[antialiasingRow].value == 1) {
        multisampling = 4;
        rebuildTarget = true;
    }
    static const int anisotropyLevels[] = {1, 8, 16};
    const int32_t anisotropic = rows[anisotropicRow].value;
    if (renderer && anisotropic >= 1 && anisotropic <= 3)
        renderer->setAnisotropyLevel(anisotropyLevels[anisotropic - 1]);
    const int32_t shadow = rows[shadowRow].value;
    if (activity->shadowQuality != shadow) {
        activity->shadowQuality = shadow;
        if (renderer)
            renderer->setShadowQuality(shadow == 1 ? 0 : shadow);
    }
    const bool bloom = rows[bloomRow].value != 0;
    if (activity->enableBloom != bloom) {
        activity->enableBloom = bloom;
        rebuildTarget = true;
    }
    activity->pariclesQuality = rows[particlesRow].value;
    const bool bump = rows[bumpMappingRow].value == 1;
    if (bumpMappingEnabled != bump) {
        if (renderer)
            renderer->setBumpMapping(bump);
        reloadShaders = true;
        rebuildTarget = true;  // the scene target's kind follows it (createRenderTarget)
    }
    const bool specular = rows[specularRow].value == 1;
    if (specularTextureEnabled != specular) {
        if (renderer)
            renderer->setSpecularTexture(specular);
        reloadShaders = true;
    }
    activity->textureQuality = rows[textureQualityRow].value;
    activity->objectDetails = rows[objectDetailsRow].value;
    activity->setVsyncMode(rows[vsyncRow].value);
    activity->showFPS = rows[showFpsRow].value == 1;
    if (rebuildTarget)
        activity->createRenderTarget();
    if (reloadShaders && renderer)
        renderer->loadSceneShaders();
    activity->saveSettings();
    closeToMenu();
}

void CSettingsScreen::layout()
{
    CGameScreen::layout();
    if (bottomNode)
        bottomNode->setScroll(visibleDesignRegion.x, -visibleDesignRegion.y);
}

void CSettingsScreen::show()
{
    CGameScreen::show();
    if (!activity)
        return;
    // Taken before the sliders can change anything, since reset and cancel return to these
    // volumes.
    savedMusicVolume = activity->musicVolume;
    savedSoundVolume = activity->soundVolume;
    loadValues();
    refreshImages();
    // The focus of the last visit (a button's image, the hover over an option) goes, so only the
    // music slider shows it.
    clearHighlights();
    // Set directly instead of through selectMusicSlider, which would play the select sound, or
    // return early if this slider still had the focus.
    setImage(musicBack, sliderImages[1]);
    focusedRow = sliderMusic;
    activity->showMousePointer(true);
}

// Hover moves the focus first, a press then acts on it, and the pad comes last, so a click in the
// same frame as the hover reaches the item under the pointer.
void CSettingsScreen::update(float dt)
{
    CGameScreen::update(dt);
    if (activity)
        hints.update(activity);
    if (!shown || !activity)
        return;
    const Vector2D* p = activity->getPointerPosition();
    if (p) {
        auto over = [p](const CLayoutObj* node) { return node && node->contains(*p); };
        // An item that is already lit is passed over, so a resting pointer does not set the focus
        // again in each frame.
        if (over(soundBack) && soundBack->image != sliderImages[1]) {
            clearHighlights();
            setImage(soundBack, sliderImages[1]);
            focusedRow = sliderSound;
        } else if (over(musicBack) && musicBack->image != sliderImages[1]) {
            clearHighlights();
            setImage(musicBack, sliderImages[1]);
            focusedRow = sliderMusic;
        } else {
            bool hovered = false;
            for (CLayoutObj* button : {buttonReset, buttonAccept, buttonCancel})
                if (!hovered && over(button) && button->image != buttonImages[1]) {
                    clearHighlights();
                    setImage(button, buttonImages[1]);
                    focusedRow = button;
                    hovered = true;
                }
            // The hover may focus any box of a row, not just the one for its current value; a
            // press then makes that box the value.
            for (Row r : hoverRows) {
                OptionRow& row = rows[r];
                for (int32_t i = 0; !hovered && i < row.count; ++i) {
                    CLayoutObj* option = row.options[i];
                    if (!over(option) || (focusedRow == row.panel && focusedOption == option))
                        continue;
                    clearHighlights();
                    focusedRow = row.panel;
                    focusedOption = option;
                    hovered = true;
                }
            }
        }
    }
    TouchCollection* pointer = activity->pointerState;
    // A slider follows the pointer for as long as it is held, but the other items act just once,
    // in the first frame of the press. Otherwise a held check box would flip in each frame.
    if (p && pointer && pointer->isDown(0)) {
        const bool pressedNow = !(activity->previousPointerState && activity->previousPointerState->isDown(0));
        if (is(focusedRow, sliderSound)) {
            setKnob(sliderSound, p->x);
            activity->soundVolume = volumeAt(sliderSound->x);
            if (pressedNow)
                playSelectSound();
        } else if (is(focusedRow, sliderMusic)) {
            const float before = activity->musicVolume;
            setKnob(sliderMusic, p->x);
            activity->musicVolume = volumeAt(sliderMusic->x);
            // Music starts or stops only when the volume crosses 0: from 0 to 0.2 it starts, from
            // 0.2 to 0 it stops, and from 0.2 to 0.5 it plays on.
            if (before <= 0.0f && activity->musicVolume > 0.0f && !isSoundPlaying(menuMusic))
                playSound(menuMusic);
            else if (before > 0.0f && activity->musicVolume <= 0.0f && isSoundPlaying(menuMusic))
                stopAllSounds();
            applyMusicVolume();
        } else if (pressedNow) {
            activate();
        }
    }
    if (!active || !fadingIn)
        return;  // closed by the press
    // Handles one thing per frame: vertical input wins over horizontal, and confirm counts only
    // when neither stick axis is used.
    if (CControllerState* r = activity->readMenuInput(activity->combinedInput, navigation, dt)) {
        const float vertical = r->stick[1], horizontal = r->stick[0];
        // Positive moves down the order music, sound, resolution, antialiasing, shadow, particles,
        // vsync, showfps and then the accept button, which leaves the dimmed rows out.
        if (vertical > 0.0f) {
            if (is(focusedRow, sliderMusic))
                selectSoundSlider();
            else if (is(focusedRow, sliderSound))
                selectRow(resolutionRow);
            else if (is(focusedRow, rows[resolutionRow].panel))
                selectRow(antialiasingRow);
            else if (is(focusedRow, rows[antialiasingRow].panel))
                selectRow(shadowRow);
            else if (is(focusedRow, rows[shadowRow].panel))
                selectRow(particlesRow);
            else if (is(focusedRow, rows[particlesRow].panel) || is(focusedRow, rows[specularRow].panel))
                selectRow(vsyncRow);
            else if (is(focusedRow, rows[vsyncRow].panel))
                selectRow(showFpsRow);
            else if (is(focusedRow, rows[showFpsRow].panel))
                selectButton(buttonAccept);
        } else if (vertical < 0.0f) {
            // Walks the same order upwards. It does not wrap at the music slider, and from any of
            // the three buttons it goes to the last row.
            if (is(focusedRow, sliderSound))
                selectMusicSlider();
            else if (is(focusedRow, rows[resolutionRow].panel))
                selectSoundSlider();
            else if (is(focusedRow, rows[antialiasingRow].panel))
                selectRow(resolutionRow);
            else if (is(focusedRow, rows[shadowRow].panel))
                selectRow(antialiasingRow);
            else if (is(focusedRow, rows[particlesRow].panel))
                selectRow(shadowRow);
            else if (is(focusedRow, rows[vsyncRow].panel))
                selectRow(particlesRow);
            else if (is(focusedRow, rows[showFpsRow].panel))
                selectRow(vsyncRow);
            else if (is(focusedRow, buttonAccept) || is(focusedRow, buttonCancel) || is(focusedRow, buttonReset))
                selectRow(showFpsRow);
        } else if (horizontal > 0.0f) {
            moveRight();
        } else if (horizontal < 0.0f) {
            moveLeft();
        } else if (r->flags[0]) {
            activate();
        }
    }
    // activate may have closed the screen just now; without this test the same frame could close
    // it a second time.
    if (!active || !fadingIn)
        return;
    GamePadState* input = activity->combinedInput;
    if (input && (input->wasReleased(keyEscape) || input->wasReleased(padButton1)))
        closeToMenu();
}
