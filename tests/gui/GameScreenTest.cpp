/*
 * Runs screens through fades, placement, gamepad hints, layer changes and input, with time passed
 * in by hand instead of a running game loop. A screen enters the activity's layer list when it is
 * constructed and leaves it when it is deleted, so the activity has to outlive it. RecordingScreen
 * keeps what the base class reports through its callbacks, and tests compare those records. Some
 * of the state is global, such as screenTransition and controllerInUse, and the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CControllerState.h"
#include "CGameScreen.h"
#include "CLayoutObj.h"
#include "CScreenButton.h"
#include "GameActivity.h"
#include "InputCodes.h"
#include "LayoutTestFolder.h"
#include "Sprite.h"
#include "TouchCollection.h"

namespace {

// A screen that writes down its callbacks, and can show another screen when it has closed.
class RecordingScreen : public CGameScreen
{
public:
    // The journal is optional and not owned. The destructor writes to it as well, so it must live
    // until the screen is gone.
    RecordingScreen(GameActivity* activity, const std::string& layout, int kind = 0, int height = 1080,
                    std::vector<std::string>* journal = nullptr, const std::string& label = "")
        : CGameScreen(GameActivity::screensOf(activity), layout, nullptr, kind, 1920, height), journal(journal),
          label(label)
    {}
    ~RecordingScreen() override
    {
        if (journal)
            journal->push_back("deleted " + label);
    }

    void update(float dt) override
    {
        // The base class goes first, so a fade that ends in this step has already called
        // onClosed(), and perhaps shown another screen, before the entry is written.
        CGameScreen::update(dt);
        if (journal)
            journal->push_back("update " + label);
    }
    // Runs inside update(), or inside close() for a screen that was never shown. The show() here
    // can therefore happen while the activity is still walking its layers.
    void onClosed() override
    {
        ++closedCount;
        if (showWhenClosed)
            showWhenClosed->show();
    }
    void onSelect(CScreenButton* o) override { selected.push_back(o); }
    void onFocusChanged(CScreenButton* o) override { focusChanges.push_back(o); }

    std::vector<std::string>* journal;
    std::string label;
    int closedCount = 0;
    CGameScreen* showWhenClosed = nullptr;
    std::vector<CScreenButton*> selected, focusChanges;
};

class GameScreenTest : public ::testing::Test
{
protected:
    LayoutTestFolder data;
    GameActivity& activity = data.activity;

    // These globals outlive a test, and show() sets screenTransition, so each test has to begin
    // from known values.
    void SetUp() override
    {
        data.picture("gfx/button", 200, 50);
        screenTransition = false;
        controllerInUse = false;
        visibleAreaTopOffset = 0;
        handler = nullptr;
    }
    // Put back again for tests of other fixtures that run later in the same process.
    void TearDown() override
    {
        screenTransition = false;
        controllerInUse = false;
        visibleAreaTopOffset = 0;
    }
};

TEST_F(GameScreenTest, FadesInAndOutAtItsFadeSpeed)
{
    RecordingScreen screen(&activity, "layouts/menu");
    EXPECT_FALSE(screen.active);
    EXPECT_EQ(screen.fadeColour.a, 0.0f);

    screen.show();
    EXPECT_TRUE(screen.active);
    EXPECT_TRUE(screenTransition);
    struct Step
    {
        float dt;
        float alpha;
        bool shown, active;
        int closed;
    };
    // Alpha changes by 4 per second, so 0.125 s gives 0.5 and 0.25 s a full fade. The last step
    // shows that it stops at 1 instead of growing on. The times are sums of powers of two, which
    // keeps the floats exact and allows EXPECT_EQ.
    const Step fadeIn[] = {{0.125f, 0.5f, false, true, 0}, {0.125f, 1.0f, true, true, 0}, {0.5f, 1.0f, true, true, 0}};
    for (const Step& s : fadeIn) {
        screen.update(s.dt);
        EXPECT_EQ(screen.fadeColour.a, s.alpha);
        EXPECT_EQ(screen.shown, s.shown);
    }
    // Closing clears shown at once, but the screen stays active, because it still has to be
    // updated and drawn while it fades out.
    screen.close();
    EXPECT_FALSE(screen.shown);
    EXPECT_TRUE(screen.active);
    // The second step is longer than needed: 0.5 - 0.25 * 4 would be -0.5, so alpha is held at 0.
    // onClosed() is called once, in the step that gets there.
    const Step fadeOut[] = {{0.125f, 0.5f, false, true, 0}, {0.25f, 0.0f, false, false, 1}};
    for (const Step& s : fadeOut) {
        screen.update(s.dt);
        EXPECT_EQ(screen.fadeColour.a, s.alpha);
        EXPECT_EQ(static_cast<bool>(screen.active), s.active);
        EXPECT_EQ(screen.closedCount, s.closed);
    }

    // Closed halfway through its fade-in, it fades out from where it was.
    screen.show();
    screen.update(0.125f);
    screen.close();
    // The fade-in had reached 0.5, and 0.0625 s takes off 0.25. Starting the fade-out from 1
    // instead would leave 0.75 here.
    screen.update(0.0625f);
    EXPECT_EQ(screen.fadeColour.a, 0.25f);
    screen.update(0.0625f);
    EXPECT_EQ(screen.closedCount, 2);
    EXPECT_FALSE(screen.active);
}

TEST_F(GameScreenTest, ClosingAScreenNeverShownEndsAtOnce)
{
    RecordingScreen screen(&activity, "layouts/menu");
    // Alpha is already 0, so there is nothing to fade and onClosed() comes from within close(),
    // without any update().
    screen.close();
    EXPECT_EQ(screen.closedCount, 1);
    EXPECT_FALSE(screen.active);
    EXPECT_FALSE(screen.fading);
}

TEST_F(GameScreenTest, AMissingLayoutLeavesAScreenThatStillFades)
{
    // With no tree to work on, draw() and layout() have to accept a null root, while the fade
    // keeps its usual timing.
    RecordingScreen screen(&activity, "layouts/absent");
    EXPECT_EQ(screen.root, nullptr);
    screen.show();
    screen.update(0.25f);
    EXPECT_TRUE(screen.shown);
    screen.draw();
    screen.layout();
    EXPECT_TRUE(data.queued().empty());
}

TEST_F(GameScreenTest, DrawsItsTreeWithTheFadeColour)
{
    RecordingScreen screen(&activity, "layouts/menu");
    screen.show();
    screen.update(0.125f);
    screen.draw();
    std::vector<Sprite*> q = data.queued();
    // An assertion that ends the test, because q[0] is read below and must exist.
    ASSERT_GE(q.size(), 4u);  // four buttons and a label
    for (Sprite* s : q)
        EXPECT_EQ(s->colour->a, 0.5f);
    EXPECT_EQ(q[0]->x, 100.0f);  // images by their top-left corner
    EXPECT_EQ(q[0]->pivotX, 0.0f);
}

TEST_F(GameScreenTest, PlacementFollowsTheVisibleAreaAndTheKind)
{
    visibleAreaTopOffset = 40;
    struct Case
    {
        int kind, height;
        float offset;
    };
    // The button play lies at y 100 in the layout, and the offset reaches it as scroll. Kind 0
    // moves down by the visible area's 40, so play ends at 140. Kind 1 ignores that and centres
    // its own height: (1080 - 880) / 2 = 100 puts play at 200, while a height of 1080 leaves no
    // offset. Kind 2 is not moved at all.
    const Case cases[] = {{0, 1080, 40}, {1, 1080, 0}, {1, 880, 100}, {2, 1080, 0}};
    for (const Case& c : cases) {
        RecordingScreen screen(&activity, "layouts/menu", c.kind, c.height);
        ASSERT_NE(screen.root, nullptr);
        CLayoutObj* play = screen.root->findChild("play");
        EXPECT_EQ(play->getY(), 100.0f + c.offset) << c.kind << " " << c.height;
        EXPECT_EQ(screen.root->scrollY, c.offset) << c.kind << " " << c.height;
    }
    // A new offset applies when the screen is shown (or laid out) again.
    RecordingScreen screen(&activity, "layouts/menu");
    visibleAreaTopOffset = 0;
    screen.show();
    EXPECT_EQ(screen.root->findChild("play")->getY(), 100.0f);
}

TEST_F(GameScreenTest, GamepadHintsShowOnlyWhileAGamepadIsInUse)
{
    RecordingScreen screen(&activity, "layouts/menu");
    CLayoutObj* a = screen.root->findChild("controllerA");
    CLayoutObj* b = screen.root->findChild("controllerB");
    // A hint has a fixed slot in the array, and a slot whose node the layout lacks stays null.
    EXPECT_EQ(screen.hintNodes[1], a);
    EXPECT_EQ(screen.hintNodes[2], b);
    EXPECT_EQ(screen.hintNodes[0], nullptr);
    // Three passes, so that hiding and showing again are both covered. The nodes follow the flag
    // only in update(), not at the moment it changes.
    for (bool gamepad : {true, false, true}) {
        controllerInUse = gamepad;
        screen.update(0.01f);
        EXPECT_EQ(a->visible, gamepad);
        EXPECT_EQ(b->visible, gamepad);
    }
    RecordingScreen plain(&activity, "layouts/placement");  // no hints: nothing to show
    plain.update(0.01f);
    EXPECT_TRUE(plain.root->findChild("panel")->visible);
}

TEST_F(GameScreenTest, LayerChangesTakeEffectBetweenFrameSteps)
{
    std::vector<std::string> journal;
    // Created with plain new, because destroyLater() hands b over to the activity, which deletes
    // it in step(). A smart pointer here would delete it a second time. The test deletes the
    // others itself, while the journal still exists.
    auto* a = new RecordingScreen(&activity, "layouts/menu", 0, 1080, &journal, "a");
    auto* b = new RecordingScreen(&activity, "layouts/menu", 0, 1080, &journal, "b");
    auto* c = new RecordingScreen(&activity, "layouts/menu", 0, 1080, &journal, "c");
    EXPECT_EQ(activity.layers, (std::list<CGameScreen*>{c, b, a}));  // each new screen under the others

    // The list runs from the rearmost screen to the foremost one, so bringing c to the front moves
    // it to the end and sending a to the back moves it to the beginning.
    c->bringToFront();
    a->sendToBack();
    b->destroyLater();
    EXPECT_EQ(activity.layers, (std::list<CGameScreen*>{c, b, a}));  // not before the frame ends
    activity.ready = 1;
    activity.step();
    EXPECT_EQ(activity.layers, (std::list<CGameScreen*>{a, c}));
    // There are no update entries, because none of these screens has been shown and inactive
    // screens are passed over.
    EXPECT_EQ(journal, std::vector<std::string>{"deleted b"});

    // A screen that shows another while the layers are updated ends the walk for this step.
    journal.clear();
    auto* d = new RecordingScreen(&activity, "layouts/menu", 0, 1080, &journal, "d");
    EXPECT_EQ(activity.layers, (std::list<CGameScreen*>{d, a, c}));
    // One second is four times the fade, so all three are fully shown before the walk is tested.
    for (RecordingScreen* s : {d, a, c}) {
        s->show();
        s->update(1.0f);
    }
    journal.clear();
    screenTransition = false;
    a->close();
    // Cleared after close(), so that the walk starts with no transition pending and c's show() is
    // what raises the flag during it.
    screenTransition = false;
    a->showWhenClosed = c;
    // Half a second is enough to end a's fade-out of 0.25 s. Its onClosed() shows c in the middle
    // of the walk, so c gets no update in this call, and the flag is down again when the call
    // returns.
    activity.updateLayers(0.5f);  // d, then a, whose fade-out ends and shows c
    EXPECT_EQ(journal, (std::vector<std::string>{"update d", "update a"}));
    EXPECT_FALSE(screenTransition);
    activity.updateLayers(0.1f);
    EXPECT_EQ(journal.back(), "update c");  // a is inactive now

    delete d;  // a screen deleted directly leaves the layers
    EXPECT_EQ(activity.layers, (std::list<CGameScreen*>{a, c}));
    delete a;
    delete c;
    EXPECT_TRUE(activity.layers.empty());
}

class ScreenButtonsTest : public GameScreenTest
{
protected:
    // Members of this class are destroyed before those of its base, so the screen leaves the
    // layers while the activity still exists.
    std::unique_ptr<RecordingScreen> screen;
    std::vector<std::unique_ptr<CScreenButton>> buttons;
    CScreenButton *play = nullptr, *mode = nullptr, *quit = nullptr, *side = nullptr;

    void SetUp() override
    {
        GameScreenTest::SetUp();
        screen = std::make_unique<RecordingScreen>(&activity, "layouts/menu");
        // Passed by reference and moved on to the button just added, so the loop builds the column
        // play, mode, quit. Null on the first call starts the column. It is set back to play
        // afterwards, so that side is attached to the right of play and not of quit.
        CScreenButton* previous = nullptr;
        for (const char* name : {"play", "mode", "quit"})
            screen->addGuiObjectBelow(make(name), previous, nullptr);
        play = buttons[0].get();
        mode = buttons[1].get();
        quit = buttons[2].get();
        previous = play;
        side = make("side");
        screen->addGuiObjectRight(side, previous, nullptr);
        CScreenButton nodeless(nullptr, nullptr, nullptr, 99);
        CScreenButton* last = quit;
        // A refused button must leave the caller's last button alone, or the next one would be
        // linked to an object that dies at the end of this function.
        screen->addGuiObjectBelow(&nodeless, last, nullptr);  // refused: no node
        EXPECT_EQ(last, quit);
    }
    CScreenButton* make(const char* name)
    {
        buttons.push_back(std::make_unique<CScreenButton>(screen->root->findChild(name), nullptr, nullptr, 0));
        return buttons.back().get();
    }
    // Plays one frame of input. A press or a release is seen only as a difference between the
    // current and the previous state, so both are set here.
    void pointer(float x, float y, bool downNow, bool downBefore)
    {
        activity.pointerState->positions[0].set(x, y);
        activity.pointerState->buttons[0] = downNow;
        activity.previousPointerState->buttons[0] = downBefore;
        screen->handlePointer();
    }
};

TEST_F(ScreenButtonsTest, ColumnsAndRowsAreLinked)
{
    EXPECT_EQ(play->down, mode);
    EXPECT_EQ(mode->up, play);
    EXPECT_EQ(quit->up, mode);
    EXPECT_EQ(play->right, side);
    EXPECT_EQ(side->left, play);
    // Three buttons in the column and one beside it; the refused button without a node is not
    // counted.
    EXPECT_EQ(screen->gui.objects.size(), 4u);
    EXPECT_EQ(screen->gui.focused, play);
}

TEST_F(ScreenButtonsTest, NavigationMovesTheFocusAndSelects)
{
    CControllerState state;
    state.stick[1] = 1.0f;
    screen->handleNavigation(&state);
    EXPECT_EQ(screen->gui.focused, mode);
    state.stick[1] = 0.0f;
    state.stick[0] = -1.0f;  // nothing to the left: the focus stays, the screen still hears of it
    screen->handleNavigation(&state);
    EXPECT_EQ(screen->focusChanges, (std::vector<CScreenButton*>{mode, mode}));
    // Both axes are back at rest, so the next call tests selection alone.
    state.stick[0] = 0.0f;
    state.flags[0] = 1;
    screen->handleNavigation(&state);
    EXPECT_EQ(screen->selected, std::vector<CScreenButton*>{mode});
    screen->handleNavigation(nullptr);
}

TEST_F(ScreenButtonsTest, APointerSelectsWithPressAndReleaseOnTheSameButton)
{
    screen->gui.highlightOff = true;
    pointer(150, 120, true, false);  // press on play
    EXPECT_FALSE(screen->gui.highlightOff);
    // Releasing on another button moves the focus there without selecting it. The press on play
    // added no entry, since play already had the focus.
    pointer(150, 220, false, true);  // release on mode
    EXPECT_TRUE(screen->selected.empty());
    EXPECT_EQ(screen->gui.focused, mode);
    EXPECT_EQ(screen->focusChanges, std::vector<CScreenButton*>{mode});

    pointer(150, 220, true, false);
    // A held button is neither a press nor a release, so the three calls together select once.
    pointer(150, 220, true, true);  // held
    pointer(150, 220, false, true);
    EXPECT_EQ(screen->selected, std::vector<CScreenButton*>{mode});
    pointer(150, 220, false, false);
    pointer(1000, 1000, true, false);  // outside every button: nothing
    EXPECT_EQ(screen->selected.size(), 1u);
}

}  // namespace
