// The settings screen: its working values, the sliders, the option rows, Reset, Accept and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CLayoutObj.h"
#include "CMenuScreen.h"
#include "CQuadRect.h"
#include "CSettingsScreen.h"
#include "CStateRenderer.h"
#include "InputCodes.h"
#include "RenderView.h"
#include "ScreenTestGame.h"
#include "ShaderPrelude.h"

namespace {

// One row of option nodes of the given base name (count 1: the base name alone) at height y.
std::string optionRow(const char* panel, const char* base, int count, int y)
{
    // The panel box is closed before the options are added, so the options are its siblings and
    // not its children.
    std::string xml = std::string("<box name=\"") + panel + "\" left=\"50\" top=\"" + std::to_string(y) +
        "\" width=\"600\" height=\"40\"/>";
    for (int i = 1; i <= count; ++i) {
        // A count of 3 with base shadow gives shadow1 to shadow3, while a count of 1 gives the
        // bare name, such as vsync.
        const std::string name = count == 1 ? std::string(base) : base + std::to_string(i);
        // The first option gets a picture of its own, so a test can tell an option that kept its
        // layout image from one showing a check image.
        const char* picture = i == 1 ? "gfx/option" : "gfx/menuCheck0";
        // Options stand 50 apart, the first at 150 and the fourth at 300; their pictures are 40
        // wide, so a point falls on one option at most.
        xml += "<image name=\"" + name + "\" source=\"" + picture + "\" left=\"" + std::to_string(100 + 50 * i) +
            "\" top=\"" + std::to_string(y) + "\"/>";
    }
    return xml;
}

// Holds a settings screen and the menu it returns to, over a layout whose positions the pointer
// tests rely on. A show copies the current settings into the rows, where selecting, moving and
// activating change working values only, while the sliders change the game's volumes at once.
// Accept applies the rows and writes the file, Reset and Cancel put the volumes back, and Escape
// leaves without either.
class SettingsScreenTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    MainActivity* game = data.game;
    std::unique_ptr<CMenuScreen> menu;
    std::unique_ptr<CSettingsScreen> settings;

    void SetUp() override
    {
        for (const char* name : {"gfx/settingSoundBack0", "gfx/settingSoundBack1", "gfx/menuCheck0", "gfx/menuCheck1",
                                 "gfx/menuButton0", "gfx/buttonMenu1", "gfx/menuCheckHover", "gfx/option"})
            data.picture(name, 40, 40);
        // The two knobs start at the ends of the track, music at 100 and sound at 610, because the
        // screen takes the track's range from them.
        std::string xml = "<box name=\"stars\"/>"
                          "<box name=\"musicBack\" left=\"50\" top=\"90\" width=\"700\" height=\"40\"/>"
                          "<box name=\"sliderMusic\" left=\"100\" top=\"100\" width=\"20\" height=\"20\"/>"
                          "<box name=\"soundBack\" left=\"50\" top=\"190\" width=\"700\" height=\"40\"/>"
                          "<box name=\"sliderSound\" left=\"610\" top=\"200\" width=\"20\" height=\"20\"/>"
                          "<image name=\"buttonReset\" source=\"gfx/menuButton0\" left=\"100\" top=\"950\"/>"
                          "<image name=\"buttonAccept\" source=\"gfx/menuButton0\" left=\"400\" top=\"950\"/>"
                          "<image name=\"buttonCancel\" source=\"gfx/menuButton0\" left=\"700\" top=\"950\"/>";
        xml += optionRow("PanelResolution", "resolution", 4, 300);
        xml += optionRow("PanelAntialiasing", "Antialiasing", 1, 350);
        xml += optionRow("PanelAnisotropic", "anisotropic", 3, 400);
        xml += optionRow("PanelShadow", "shadow", 3, 450);
        xml += optionRow("PanelBloom", "bloom", 1, 500);
        xml += optionRow("PanelParticles", "particles", 3, 550);
        xml += optionRow("PanelBumpmapping", "bumpmapping", 1, 600);
        xml += optionRow("PanelSpecularTextures", "specularTextures", 1, 650);
        xml += optionRow("PanelTextureQuality", "textureQuality", 3, 700);
        xml += optionRow("PanelObjectDetails", "objectDetails", 3, 750);
        xml += optionRow("PanelVSync", "vsync", 1, 800);
        xml += optionRow("PanelShowFPS", "showfps", 1, 850);
        xml += "<image name=\"bottom\" source=\"gfx/option\" left=\"0\" top=\"1040\">"
               "<box name=\"hint\"/><box name=\"padHint\"/></image>";
        data.layout("settings", xml);
        data.layout("menuscreen.xml", "");
        // The menu is made and registered with the game before the tests run, because leaving the
        // settings fades that menu in.
        menu = std::make_unique<CMenuScreen>(game);
        game->menuScreen = menu.get();
        game->settingsScreen = nullptr;
        settings = std::make_unique<CSettingsScreen>(game);
        // These globals outlive a test and Accept writes to some of them, so they are set again
        // for every test. They are set after the screen is constructed, which means the rows can
        // only learn them from show() or loadValues().
        anisotropyLevel = 4;
        multisampling = 4;
        ::shadowQuality = 0;
        vsyncMode = 1;
        bumpMappingEnabled = specularTextureEnabled = false;
        game->renderResolution = 2;
        game->soundVolume = 1.0f;
        game->musicVolume = 0.5f;
    }
    // The menu is destroyed before the game it belongs to, so the game's pointer to it is dropped
    // while the menu still exists.
    void TearDown() override { game->menuScreen = nullptr; }

    // Returns the screen's own row and not a copy, so a reference kept by a test sees later
    // changes.
    CSettingsScreen::OptionRow& row(CSettingsScreen::Row r) { return settings->rows[r]; }
    CTexture* on() const { return settings->checkImages[1]; }
    CTexture* off() const { return settings->checkImages[0]; }
    void showFully()
    {
        settings->show();
        // Stops at the first frame in which the screen is fully shown, and after 0.3 s at the
        // latest. It does not check that the fade finished.
        for (int i = 0; i < 30 && !settings->shown; ++i)
            settings->update(0.01f);
    }
    int callsOf(const std::string& call) const
    {
        // Counts only exact matches, argument included, so setShadowQuality 0 does not count
        // setShadowQuality 1. A take() before the step under test keeps earlier calls out of the
        // count.
        return static_cast<int>(std::count(data.spy->calls.begin(), data.spy->calls.end(), call));
    }
};

TEST_F(SettingsScreenTest, TheTrackEndsComeFromTheTwoKnobs)
{
    EXPECT_EQ(settings->sliderLeft, 100);
    EXPECT_EQ(settings->sliderRight, 610);
    // The track is 610 - 100 = 510 long, so 355 gives 255 / 510 = 0.5. knobAt goes the other way:
    // 100 + 0.1 * 510 = 151.
    EXPECT_FLOAT_EQ(settings->volumeAt(355.0f), 0.5f);
    EXPECT_FLOAT_EQ(settings->knobAt(0.1f), 151.0f);
    // One row with four options and one with a single option, as the two kinds behave differently
    // when activated.
    for (CSettingsScreen::Row r : {CSettingsScreen::resolutionRow, CSettingsScreen::vsyncRow})
        EXPECT_EQ(row(r).options[0]->listener != nullptr, true);
}

TEST_F(SettingsScreenTest, AShowLoadsTheSettingsIntoTheRows)
{
    settings->show();
    EXPECT_EQ(row(CSettingsScreen::resolutionRow).value, 2);
    // A row with a single option holds 0 or 1, so a multisampling of 4 is simply on.
    EXPECT_EQ(row(CSettingsScreen::antialiasingRow).value, 1);
    EXPECT_EQ(row(CSettingsScreen::anisotropicRow).value, 2);  // level 4
    EXPECT_EQ(row(CSettingsScreen::shadowRow).value, 1);       // quality 0
    EXPECT_EQ(row(CSettingsScreen::vsyncRow).value, 1);
    // The resolution row shows its level as a bar; option 1 keeps its layout image.
    CLayoutObj* const* options = row(CSettingsScreen::resolutionRow).options;
    EXPECT_NE(options[0]->image, on());
    EXPECT_NE(options[0]->image, off());
    EXPECT_EQ(options[1]->image, on());
    EXPECT_EQ(options[2]->image, off());
    EXPECT_EQ(options[3]->image, off());
    // A single option has no bar to form, so here the first option does take a check image: on for
    // 1 and off for 0.
    EXPECT_EQ(row(CSettingsScreen::antialiasingRow).options[0]->image, on());
    EXPECT_EQ(row(CSettingsScreen::bloomRow).options[0]->image, off());
    // The knobs show the volumes; the music slider has the focus.
    EXPECT_FLOAT_EQ(settings->sliderSound->x, 610.0f);
    // Half volume puts the knob at 100 + 0.5 * 510 = 355.
    EXPECT_FLOAT_EQ(settings->sliderMusic->x, 355.0f);
    // Focus and highlight are separate: focusedRow holds the knob, while the highlight is the
    // second slider image on the box behind it.
    EXPECT_EQ(settings->focusedRow, settings->sliderMusic);
    EXPECT_EQ(settings->musicBack->image, settings->sliderImages[1]);

    anisotropyLevel = 3;  // not a level of the row: the working value stays
    settings->loadValues();
    EXPECT_EQ(row(CSettingsScreen::anisotropicRow).value, 2);
}

TEST_F(SettingsScreenTest, SlidersMoveInStepsAndStopAtTheEnds)
{
    settings->show();
    settings->selectSoundSlider();
    EXPECT_EQ(settings->focusedRow, settings->sliderSound);
    settings->moveRight();  // already at the right end
    EXPECT_FLOAT_EQ(settings->sliderSound->x, 610.0f);
    EXPECT_FLOAT_EQ(game->soundVolume, 1.0f);
    // One step is a tenth of the volume, so the knob goes 51 units left, from 610 to 559.
    settings->moveLeft();
    EXPECT_FLOAT_EQ(game->soundVolume, 0.9f);

    settings->selectMusicSlider();
    // Music starts at 0.5, so five steps reach the left end and the other three must leave it
    // there.
    for (int i = 0; i < 8; ++i)
        settings->moveLeft();
    EXPECT_FLOAT_EQ(settings->sliderMusic->x, 100.0f);
    // Compared exactly, because the end of the track has to give a true zero and not a tiny
    // remainder.
    EXPECT_EQ(game->musicVolume, 0.0f);
    // One step back gives 0.1 at once, so the steps past the end were not stored up.
    settings->moveRight();
    EXPECT_FLOAT_EQ(game->musicVolume, 0.1f);
}

TEST_F(SettingsScreenTest, OptionRowsMoveTheFocusAndTakeTheFocusedLevel)
{
    settings->show();
    settings->selectRow(CSettingsScreen::resolutionRow);
    CLayoutObj* const* options = row(CSettingsScreen::resolutionRow).options;
    EXPECT_EQ(settings->focusedRow, row(CSettingsScreen::resolutionRow).panel);
    // Values count from 1 and the array from 0, so value 2 is options[1].
    EXPECT_EQ(settings->focusedOption, options[1]);  // the row's value
    // Two steps reach the fourth option, and the other two must not run past it.
    for (int i = 0; i < 4; ++i)
        settings->moveRight();
    EXPECT_EQ(settings->focusedOption, options[3]);
    // Moving only shifts the focus; the row takes the focused level when it is activated, here 4.
    settings->activate();
    EXPECT_EQ(row(CSettingsScreen::resolutionRow).value, 4);
    EXPECT_EQ(options[3]->image, on());
    for (int i = 0; i < 5; ++i)
        settings->moveLeft();
    EXPECT_EQ(settings->focusedOption, options[0]);
    settings->activate();
    EXPECT_EQ(row(CSettingsScreen::resolutionRow).value, 1);
    // At level 1 the bar is empty, so the second option goes dark again.
    EXPECT_EQ(options[1]->image, off());
    EXPECT_EQ(game->renderResolution, 2);  // only a working copy

    // A single option is toggled by each activation, from 1 to 0 and back, where a row of levels
    // takes the focused one.
    settings->selectRow(CSettingsScreen::vsyncRow);
    settings->activate();
    EXPECT_EQ(row(CSettingsScreen::vsyncRow).value, 0);
    EXPECT_EQ(row(CSettingsScreen::vsyncRow).options[0]->image, off());
    settings->activate();
    EXPECT_EQ(row(CSettingsScreen::vsyncRow).value, 1);
}

TEST_F(SettingsScreenTest, ButtonsMoveLeftAndRight)
{
    settings->show();
    settings->selectButton(settings->buttonReset);
    // The second button image marks the focused button and the first one is for the rest, so
    // moving on has to restore the first.
    EXPECT_EQ(settings->buttonReset->image, settings->buttonImages[1]);
    settings->moveRight();
    EXPECT_EQ(settings->focusedRow, settings->buttonAccept);
    EXPECT_EQ(settings->buttonReset->image, settings->buttonImages[0]);
    settings->moveRight();
    EXPECT_EQ(settings->focusedRow, settings->buttonCancel);
    // Cancel is the last button, so a further step right changes nothing.
    settings->moveRight();
    EXPECT_EQ(settings->focusedRow, settings->buttonCancel);
    settings->moveLeft();
    settings->moveLeft();
    EXPECT_EQ(settings->focusedRow, settings->buttonReset);
}

TEST_F(SettingsScreenTest, AcceptAppliesTheRowsWritesTheFileAndReturnsToTheMenu)
{
    settings->show();
    // Drops the calls made while building and showing, so the counts below belong to Accept.
    data.spy->take();
    settings->selectButton(settings->buttonAccept);
    settings->activate();
    EXPECT_EQ(callsOf("setAnisotropyLevel 8"), 1);  // level 4 shown as option 2
    // The rows still hold what show() loaded, so there is no reason to reload the shaders; turning
    // bump mapping on in the second round reloads them once.
    EXPECT_EQ(callsOf("loadSceneShaders"), 0);
    // The game stores the row's value, 1, while the renderer is given the quality counted from 0,
    // the same 0 that show() turned into option 1.
    EXPECT_EQ(game->shadowQuality, 1);
    EXPECT_EQ(callsOf("setShadowQuality 0"), 1);
    EXPECT_EQ(vsyncMode, 1);
    EXPECT_EQ(multisampling, 4);
    // No update has run since the activation, so both fades must have been started by Accept
    // itself.
    EXPECT_FALSE(settings->fadingIn);
    EXPECT_TRUE(menu->fadingIn);
    EXPECT_TRUE(fileExists(data.folder / "quorvantix/config.xml"));

    settings->show();
    // Selecting the row directly bypasses the rule that pointer and keys skip this fixed row,
    // which makes the shader reload testable.
    settings->selectRow(CSettingsScreen::bumpMappingRow);
    settings->activate();
    settings->selectRow(CSettingsScreen::antialiasingRow);
    settings->activate();
    settings->selectButton(settings->buttonAccept);
    // Taken just before the activation, so exactly one of each call must come from this Accept.
    data.spy->take();
    settings->activate();
    EXPECT_EQ(callsOf("setBumpMapping 1"), 1);
    EXPECT_EQ(callsOf("loadSceneShaders"), 1);
    // The antialiasing row was toggled from 1 to 0, and Accept turns that into no multisampling.
    EXPECT_EQ(multisampling, 0);
}

TEST_F(SettingsScreenTest, AReopenedScreenHighlightsOnlyTheMusicSlider)
{
    // Left by Accept (its button focused), by Escape with an option focused, by Cancel.
    for (const char* how : {"accept", "escape on an option", "cancel"}) {
        SCOPED_TRACE(how);
        showFully();
        const std::string leave = how;
        if (leave == "escape on an option") {
            // This leaves an option focused as well as a row, so the next show has two things to
            // forget.
            settings->selectRow(CSettingsScreen::particlesRow);
            // Escape is noticed only during an update, whereas the buttons act as soon as they are
            // activated.
            data.releaseKey(keyEscape);
            settings->update(0.01f);
        } else {
            settings->selectButton(leave == "accept" ? settings->buttonAccept : settings->buttonCancel);
            settings->activate();
        }
        EXPECT_FALSE(settings->fadingIn);
        // Without this the released escape would still be in the input when the screen is shown
        // again, and could close it at once.
        data.clearInput();
        showFully();
        EXPECT_EQ(settings->focusedRow, settings->sliderMusic);
        EXPECT_EQ(settings->musicBack->image, settings->sliderImages[1]);
        // The sound slider sits next to the focused one and has to carry the normal image, so that
        // only one slider looks selected.
        EXPECT_EQ(settings->soundBack->image, settings->sliderImages[0]);
        for (CLayoutObj* button : {settings->buttonReset, settings->buttonAccept, settings->buttonCancel})
            EXPECT_EQ(button->image, settings->buttonImages[0]) << button->name;
        EXPECT_EQ(settings->focusedOption, nullptr);
    }
}

TEST_F(SettingsScreenTest, ResetAndCancelRestoreTheVolumes)
{
    settings->show();
    settings->selectSoundSlider();
    // This already lowers the game's volume to 0.9, so Reset has to restore the volume itself and
    // not just the knob.
    settings->moveLeft();
    settings->selectRow(CSettingsScreen::vsyncRow);
    settings->activate();
    settings->selectButton(settings->buttonReset);
    settings->activate();
    EXPECT_FLOAT_EQ(game->soundVolume, 1.0f);
    // The toggle had set the row to 0, and Reset loads the setting in force again.
    EXPECT_EQ(row(CSettingsScreen::vsyncRow).value, 1);
    EXPECT_TRUE(settings->fadingIn);  // Reset stays

    // The volume is lowered a second time to show that Reset did not use up the remembered one:
    // Cancel restores 1.0 as well.
    settings->selectSoundSlider();
    settings->moveLeft();
    settings->selectButton(settings->buttonCancel);
    settings->activate();
    EXPECT_FLOAT_EQ(game->soundVolume, 1.0f);
    EXPECT_FALSE(settings->fadingIn);
    EXPECT_TRUE(menu->fadingIn);
}

TEST_F(SettingsScreenTest, EscapeLeavesKeepingTheNewVolumeUnsaved)
{
    showFully();
    settings->selectSoundSlider();
    settings->moveLeft();
    data.releaseKey(keyEscape);
    settings->update(0.01f);
    EXPECT_FALSE(settings->fadingIn);
    EXPECT_TRUE(menu->fadingIn);
    // Unlike Cancel, escape does not bring back the volume from before, so the step from 1.0 to
    // 0.9 stays in force.
    EXPECT_FLOAT_EQ(game->soundVolume, 0.9f);
    EXPECT_FALSE(fileExists(data.folder / "quorvantix/config.xml"));
}

TEST_F(SettingsScreenTest, ThePointerHoversDragsAndPressesOnlyWhereThePressBegan)
{
    showFully();
    // The point is inside the box behind the slider, 50 to 750 across, and far from the knob, so
    // the whole row reacts to hovering.
    data.pointer(400, 200, false, false);  // over the sound row
    settings->update(0.01f);
    EXPECT_EQ(settings->focusedRow, settings->sliderSound);
    EXPECT_EQ(settings->soundBack->image, settings->sliderImages[1]);
    // The pointer's x is taken as the knob's position: (304 - 100) / 510 = 0.4.
    data.pointer(304, 210, true, false);  // pressed: the knob follows
    settings->update(0.01f);
    EXPECT_FLOAT_EQ(game->soundVolume, 0.4f);

    // Shadow option 2 starts at 100 + 50 * 2 = 200 in the row at height 450, so a 40 by 40 picture
    // there covers this point.
    data.pointer(220, 460, false, false);  // over shadow option 2
    settings->update(0.01f);
    EXPECT_EQ(settings->focusedRow, row(CSettingsScreen::shadowRow).panel);
    EXPECT_EQ(settings->focusedOption, row(CSettingsScreen::shadowRow).options[1]);
    data.pointer(220, 460, true, false);
    // An option is taken in the frame of the press, without waiting for the release.
    settings->update(0.01f);
    EXPECT_EQ(row(CSettingsScreen::shadowRow).value, 2);

    // Down in both frames means held, so Accept gets the focus but is not activated.
    data.pointer(420, 970, true, true);  // a press that began elsewhere reaches Accept
    settings->update(0.01f);
    EXPECT_EQ(settings->focusedRow, settings->buttonAccept);
    EXPECT_TRUE(settings->fadingIn);
    // The button is let go for a frame so that the next press is seen as a new one.
    data.pointer(420, 970, false, true);
    settings->update(0.01f);
    data.pointer(420, 970, true, false);  // a press that starts on Accept
    // Buttons here act on the press, whereas the menu's buttons wait for the release.
    settings->update(0.01f);
    EXPECT_FALSE(settings->fadingIn);
}

TEST_F(SettingsScreenTest, NavigationWalksTheRowsAndTheButtons)
{
    showFully();
    // Each step takes two frames, one with the key down and one with it up, so that repeating a
    // key gives a new press.
    auto step = [&](int code) {
        data.tap(code);
        settings->update(0.01f);
        data.letGo(code);
        settings->update(0.01f);
    };
    auto panel = [&](CSettingsScreen::Row r) { return row(r).panel; };
    using S = CSettingsScreen;
    // The walk starts at the music slider and passes over the fixed rows, for instance from
    // particles straight to vsync. Accept is listed twice because a further step down has to stay
    // on it.
    const CLayoutObj* down[] = {settings->sliderSound, panel(S::resolutionRow), panel(S::antialiasingRow),
                                panel(S::shadowRow),   panel(S::particlesRow),  panel(S::vsyncRow),
                                panel(S::showFpsRow),  settings->buttonAccept,  settings->buttonAccept};
    for (const CLayoutObj* expected : down) {
        step(keyDown);
        EXPECT_EQ(settings->focusedRow, expected) << expected->name;
    }
    step(keyRight);
    EXPECT_EQ(settings->focusedRow, settings->buttonCancel);
    step(keyLeft);
    step(keyLeft);
    EXPECT_EQ(settings->focusedRow, settings->buttonReset);
    // Up from the row of buttons leads to the last row that can be changed, whichever button was
    // focused.
    step(keyUp);
    EXPECT_EQ(settings->focusedRow, panel(S::showFpsRow));
    step(keyUp);
    step(keyUp);
    EXPECT_EQ(settings->focusedRow, panel(S::particlesRow));
    // Arriving at a row focuses the option of its current value and not the first one.
    EXPECT_EQ(settings->focusedOption, row(S::particlesRow).options[1]);  // pariclesQuality 2
    // Right moves from option 2 to option 3, but the row changes only on the confirm that follows.
    step(keyRight);
    data.letGo(keySpace);  // confirm takes the focused level
    settings->update(0.01f);
    EXPECT_EQ(row(S::particlesRow).value, 3);
    // Five steps up pass shadow, antialiasing, resolution and sound before reaching music, and the
    // anisotropic row is passed over again.
    for (int i = 0; i < 5; ++i)
        step(keyUp);
    EXPECT_EQ(settings->focusedRow, settings->sliderMusic);
    step(keyUp);
    EXPECT_EQ(settings->focusedRow, settings->sliderMusic);
}

// The rows that cannot change here (anisotropic filter, bloom, bump mapping, specular textures,
// texture quality, object details) show their values dimmed: neither the pointer over any of
// their nodes nor any walk of the keys gives them the focus (or its frame), and they draw in the
// dimmed colour while every other row draws in full.
TEST_F(SettingsScreenTest, FixedRowsAreDimmedAndNeverTakeTheFocus)
{
    using S = CSettingsScreen;
    const S::Row fixedRows[] = {S::anisotropicRow, S::bloomRow,          S::bumpMappingRow,
                                S::specularRow,    S::textureQualityRow, S::objectDetailsRow};
    // Checks both directions for every row: a listed row must be fixed and an unlisted one must
    // not be.
    for (int r = 0; r < S::rowCount; ++r)
        EXPECT_EQ(S::isFixed(S::Row(r)), std::count(std::begin(fixedRows), std::end(fixedRows), r) == 1) << r;
    showFully();
    // Looks at the panel and at the option, since either could hold the focus. indexOf counts from
    // 1, so a result other than 0 means that the focused option belongs to the row.
    auto focusOnAFixedRow = [&] {
        for (S::Row r : fixedRows)
            if (settings->focusedRow == row(r).panel || row(r).indexOf(settings->focusedOption) != 0)
                return true;
        return false;
    };
    for (int r = 0; r < S::rowCount; ++r) {
        const S::OptionRow& each = row(S::Row(r));
        // Rows with fewer than four options leave empty slots, which the null check skips.
        for (const CLayoutObj* node : {each.panel, each.options[0], each.options[1], each.options[2], each.options[3]})
            if (node) {
                // Five units in from the corner is inside the node, and the button stays up, so
                // this tests hovering alone.
                data.pointer(node->x + 5.0f, node->y + 5.0f, false, false);
                settings->update(0.01f);
                EXPECT_FALSE(focusOnAFixedRow()) << "the pointer over " << node->name;
            }
    }
    // The pointer is moved away so that hovering does not pull the focus back during the walk of
    // the keys.
    data.pointer(1900.0f, 20.0f, false, false);  // over nothing
    auto step = [&](int code) {
        data.tap(code);
        settings->update(0.01f);
        data.letGo(code);
        settings->update(0.01f);
    };
    // Accept is eight steps below the music slider, so twelve steps run past the end in both
    // directions.
    for (int vertical : {keyDown, keyUp})
        for (int i = 0; i < 12; ++i) {
            step(vertical);
            // With at most four options, three steps right reach the last one from any start, and
            // four steps left go back past the first.
            for (int sideways : {keyRight, keyRight, keyRight, keyLeft, keyLeft, keyLeft, keyLeft}) {
                step(sideways);
                EXPECT_FALSE(focusOnAFixedRow()) << "a walk of the keys, step " << i;
            }
        }

    // drawColour is read after a draw because drawing is what gives the options their colour.
    settings->draw();
    for (int r = 0; r < S::rowCount; ++r) {
        const S::OptionRow& each = row(S::Row(r));
        const float expected = S::isFixed(S::Row(r)) ? S::fixedRowAlpha : 1.0f;
        // Only the first count slots belong to the row; each of them must exist before its colour
        // is read.
        for (int i = 0; i < each.count; ++i) {
            ASSERT_NE(each.options[i], nullptr);
            EXPECT_FLOAT_EQ(each.options[i]->drawColour.a, expected) << each.options[i]->name;
        }
    }
}

// The bar of key hints stays at the foot of the visible canvas, as the menu's does.
TEST_F(SettingsScreenTest, TheHintBarStaysAtTheFootOfTheVisibleCanvas)
{
    ASSERT_NE(settings->bottomNode, nullptr);
    EXPECT_NE(settings->hints.keys, nullptr);
    EXPECT_NE(settings->hints.pad, nullptr);
    // The region is a global, so it is saved here and put back below for the tests that follow.
    const CQuadRect shown = visibleDesignRegion;
    // The foot of this region is at -120 + 1320 = 1200, which is 120 below the foot of a canvas
    // 1080 high.
    visibleDesignRegion = CQuadRect(0.0f, -120.0f, 1920.0f, 1320.0f);  // a taller screen: the canvas fits its width
    settings->layout();
    // layout() shifts where the node appears, which getY() reports, and leaves its own y as the
    // layout file gave it.
    EXPECT_FLOAT_EQ(settings->bottomNode->getY(), settings->bottomNode->y + 120.0f);
    visibleDesignRegion = shown;
    // A second layout has to give no shift at all, so the offset is worked out anew each time and
    // not added up.
    settings->layout();
    EXPECT_FLOAT_EQ(settings->bottomNode->getY(), settings->bottomNode->y);
}

TEST(SettingsScreenWithoutLayout, KeepsItsDefaultsAndStillLoadsValues)
{
    ScreenTestGame data;
    CSettingsScreen settings(data.game);
    // With no knobs to measure, the track keeps its default range of 0 to 200, and the rows keep
    // their default values until a show.
    EXPECT_EQ(settings.sliderLeft, 0);
    EXPECT_EQ(settings.sliderRight, 200);
    EXPECT_EQ(settings.rows[CSettingsScreen::resolutionRow].value, 4);
    EXPECT_EQ(settings.rows[CSettingsScreen::textureQualityRow].value, 1);
    data.game->renderResolution = 3;
    settings.show();
    // The value is loaded although the row has no nodes to display it.
    EXPECT_EQ(settings.rows[CSettingsScreen::resolutionRow].value, 3);
    settings.moveRight();
    settings.activate();  // no row focused: nothing happens
}

}  // namespace
