#pragma once

#include <cstdint>

#include "CGameScreen.h"
#include "CHintBar.h"
#include "CLayOutObjListener.h"

class CLayoutObj;
class CTexture;
class MainActivity;

// The settings: music and sound sliders that act at once, twelve option rows edited in a
// working copy, and the buttons Reset, Accept and Cancel. Accept applies the copy to the game
// and the renderer, writes the settings file and returns to the menu; Reset and Cancel discard
// it. Everything works with the pointer and with the menu navigation input, but for the fixed
// rows, which show their values dimmed and never take the focus. A bar of key hints (the node
// "bottom") stays at the foot of the visible canvas.
class CSettingsScreen : public CGameScreen
{
public:
    // One option row: a panel node, its option nodes (one for a check box, else a level 1 to n)
    // and the working value.
    struct OptionRow
    {
        CLayoutObj* panel = nullptr;
        CLayoutObj* options[4] = {nullptr, nullptr, nullptr, nullptr};
        int32_t count = 1;
        int32_t value = 1;
        bool isCheck() const { return count == 1; }
        int32_t indexOf(const CLayoutObj* node) const;  // 1 ... count, 0 when not an option
    };
    enum Row
    {
        resolutionRow,
        antialiasingRow,
        anisotropicRow,
        shadowRow,
        bloomRow,
        particlesRow,
        bumpMappingRow,
        specularRow,
        textureQualityRow,
        objectDetailsRow,
        vsyncRow,
        showFpsRow,
        rowCount
    };

    // Set on every option node: draws the hover image over the focused option.
    class OptionListener final : public CLayOutObjListener
    {
    public:
        explicit OptionListener(CSettingsScreen* screen) : screen(screen) {}
        CLayoutObj* createObject() override;
        void onObjectCreated(const std::string&, CLayoutObj*, TiXmlElement*) override {}
        void onObjectDestroyed(CLayoutObj*) override {}
        void onBeforeDraw(CLayoutObj*, const Color&) override {}
        void onLayoutDone(CLayoutObj*) override {}
        void onAfterDraw(CLayoutObj* node, const Color& colour) override;

        CSettingsScreen* screen;
    };
    // Draws the star background after the root's first child.
    class StarListener final : public CLayOutObjListener
    {
    public:
        explicit StarListener(MainActivity* activity) : activity(activity) {}
        CLayoutObj* createObject() override;
        void onObjectCreated(const std::string&, CLayoutObj*, TiXmlElement*) override {}
        void onObjectDestroyed(CLayoutObj*) override {}
        void onBeforeDraw(CLayoutObj*, const Color&) override {}
        void onLayoutDone(CLayoutObj*) override {}
        void onAfterDraw(CLayoutObj* node, const Color& colour) override;

        MainActivity* activity;
    };

    static constexpr float fixedRowAlpha = 0.35f;  // the dimmed look of a fixed row
    static bool isFixed(Row row);                  // neither the pointer nor the keys reach it

    explicit CSettingsScreen(MainActivity* activity);
    ~CSettingsScreen() override;

    void layout() override;
    void show() override;
    void update(float dt) override;

    void loadValues();     // the working values from the current settings
    void refreshImages();  // knobs from the volumes, option images from the working values
    void clearHighlights();
    void selectSoundSlider();
    void selectMusicSlider();
    void selectButton(CLayoutObj* button);
    void selectRow(Row row);
    void moveRight();
    void moveLeft();
    void activate();

    float volumeAt(float knobX) const;
    float knobAt(float volume) const;

    MainActivity* activity = nullptr;
    CTexture* sliderImages[2] = {nullptr, nullptr};  // normal, focused
    CTexture* checkImages[2] = {nullptr, nullptr};   // off, on
    CTexture* buttonImages[2] = {nullptr, nullptr};  // normal, focused
    int32_t sliderLeft = 0;
    int32_t sliderRight = 200;
    CLayoutObj* sliderSound = nullptr;
    CLayoutObj* sliderMusic = nullptr;
    CLayoutObj* soundBack = nullptr;
    CLayoutObj* musicBack = nullptr;
    CLayoutObj* buttonReset = nullptr;
    CLayoutObj* buttonAccept = nullptr;
    CLayoutObj* buttonCancel = nullptr;
    OptionRow rows[rowCount];
    float savedSoundVolume = 0.0f;
    float savedMusicVolume = 0.0f;
    CTexture* checkHoverTexture = nullptr;
    CLayoutObj* focusedRow = nullptr;
    CLayoutObj* focusedOption = nullptr;
    OptionListener listener{this};
    StarListener* starListener = nullptr;            // owned
    float navigation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // key repeat of the menu input
    CLayoutObj* bottomNode = nullptr;
    CHintBar hints;  // in the bottom bar

private:
    int rowOfPanel(const CLayoutObj* node) const;  // rowCount when none
    void closeToMenu();
    void playSelectSound();
    void setKnob(CLayoutObj* knob, float x);
};
