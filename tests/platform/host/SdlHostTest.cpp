// The SDL host layer: events as window messages, the keymap, the pointer, virtual joysticks.
#include "GamePadState.h"
#include "GamepadManager.h"
#include "HostJoysticks.h"
#include "HostWindow.h"
#include "InputCodes.h"
#include "TestActivity.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Gives each test a freshly started SDL with video and joysticks. Objects local to a test body are
// destroyed before TearDown runs, so virtual pads are detached while SDL is still up.
class SdlHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Starting SDL can queue events of its own. They are drained here so that a test reads
        // just what it pushes.
        WindowMessage m;
        while (defaultHostWindow().nextMessage(m)) {}
    }
    void TearDown() override { SDL_Quit(); }

    // A virtual joystick that holds `axes` and `buttons` from the moment it is opened.
    struct VirtualPad
    {
        // Attaches the pad to SDL with its buttons released. SDL keeps the address of this object
        // as userdata, so it must stay where it is until it is detached. A failed attach leaves a
        // negative index, which the tests check before they go on.
        VirtualPad(SDL_JoystickType type, std::vector<Sint16> rest, int buttonCount, int hats)
            : axes(std::move(rest)), buttons(static_cast<size_t>(buttonCount), 0)
        {
            SDL_VirtualJoystickDesc desc;
            SDL_zero(desc);
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = static_cast<Uint16>(type);
            desc.naxes = static_cast<Uint16>(axes.size());
            desc.nbuttons = static_cast<Uint16>(buttonCount);
            desc.nhats = static_cast<Uint16>(hats);
            desc.userdata = this;
            desc.Update = [](void* self) { static_cast<VirtualPad*>(self)->update(); };
            index = SDL_JoystickAttachVirtualEx(&desc);
            id = SDL_JoystickGetDeviceInstanceID(index);
        }
        ~VirtualPad()
        {
            // By its instance: the device indexes move as other pads come and go.
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == id)
                    SDL_JoystickDetachVirtual(i);
        }
        // SDL calls this when it polls the pad. Until the pad has been opened the lookup gives
        // null and nothing is written. Afterwards the two vectors are copied in at every poll, so
        // a test moves a stick or holds a button by changing an element and letting the game read
        // its input again.
        void update()
        {
            if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id)) {
                for (size_t i = 0; i < axes.size(); ++i)
                    SDL_JoystickSetVirtualAxis(joystick, static_cast<int>(i), axes[i]);
                for (size_t i = 0; i < buttons.size(); ++i)
                    SDL_JoystickSetVirtualButton(joystick, static_cast<int>(i), buttons[i]);
            }
        }

        std::vector<Sint16> axes;
        std::vector<Uint8> buttons;
        int index = -1;
        // Stays the same for as long as the pad is attached, unlike index, which is good only
        // right after attaching.
        SDL_JoystickID id = -1;
    };

    // Fills in the scancode but leaves the key symbol at zero, so the message code under test has
    // to come from the physical key.
    static void pushKey(Uint32 type, SDL_Scancode scancode, Uint8 repeat)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.repeat = repeat;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlHost, KeysBecomeRawKeyMessagesWithoutRepeats)
{
    struct Case
    {
        Uint32 type;
        SDL_Scancode scancode;
        Uint8 repeat;
        // A release carries the press code plus 0x80: Escape is 0x45 going down and 0xC5 coming
        // up.
        int expected;  // -1: no message
    } cases[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0, 0x45}, {SDL_KEYUP, SDL_SCANCODE_ESCAPE, 0, 0xC5},
        {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1, -1},   {SDL_KEYDOWN, SDL_SCANCODE_PAUSE, 0, 0x6E},
        {SDL_KEYDOWN, SDL_SCANCODE_LALT, 0, 0x64},   {SDL_KEYDOWN, SDL_SCANCODE_F4, 0, 0x53},
        {SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0, 0x40},  {SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, 0x4F},
        {SDL_KEYDOWN, SDL_SCANCODE_A, 0, 0x20},      {SDL_KEYDOWN, SDL_SCANCODE_F10, 0, 0x59},
        {SDL_KEYDOWN, SDL_SCANCODE_RCTRL, 0, 0x63},  {SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT, 0, -1},
    };
    for (const Case& c : cases) {
        pushKey(c.type, c.scancode, c.repeat);
        WindowMessage m;
        // The queue holds just the one event pushed above, so false means that it was swallowed,
        // as for a repeat or a key without a code.
        bool got = defaultHostWindow().nextMessage(m);
        EXPECT_EQ(got, c.expected >= 0) << SDL_GetScancodeName(c.scancode) << " " << m.code;
        if (got && c.expected >= 0) {
            EXPECT_EQ(m.kind, WindowMessageKind::RawKey);
            EXPECT_EQ(m.code, static_cast<uint32_t>(c.expected));
        }
    }
}

TEST_F(SdlHost, PointerAndWindowEvents)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 17;
    e.motion.y = 29;
    SDL_PushEvent(&e);
    // SDL_Event is a union: the motion fields share memory with the button fields, so it is
    // cleared before it is used for another kind of event.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    // Only the type changes; the left button set above is still in the event.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);

    WindowMessage m;
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.kind, WindowMessageKind::MouseMove);
    EXPECT_EQ(m.x, 17);
    EXPECT_EQ(m.y, 29);
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.kind, WindowMessageKind::MouseButtons);
    EXPECT_EQ(m.code, selectDown);
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.code, selectUp);
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.kind, WindowMessageKind::CloseWindow);
    EXPECT_FALSE(defaultHostWindow().nextMessage(m));
}

// Moves in a row collapse into the last one, but a key between them must not be overtaken. Moves 0
// to 149 give (149, 298), then comes the key, then moves 150 to 299 give (299, 598), then the
// close: 4 messages from over 300 events.
TEST_F(SdlHost, ABurstOfPointerMovesIsOneMessageThatKeepsItsPlace)
{
    auto pushMove = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    for (int i = 0; i < 150; ++i) {
        pushMove(i, 2 * i);
        if (i == 70) {  // no message: dropped on the way
            SDL_Event moved{};
            moved.type = SDL_WINDOWEVENT;
            moved.window.event = SDL_WINDOWEVENT_MOVED;
            SDL_PushEvent(&moved);
        }
    }
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0);
    for (int i = 150; i < 300; ++i)
        pushMove(i, 2 * i);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    std::vector<WindowMessage> messages;
    WindowMessage m;
    // The limit of 10 ends the loop early if the moves are not merged, and still leaves room to
    // see a count above 4.
    while (messages.size() < 10 && defaultHostWindow().nextMessage(m))
        messages.push_back(m);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].kind, WindowMessageKind::MouseMove);
    EXPECT_EQ(messages[0].x, 149);
    EXPECT_EQ(messages[0].y, 298);
    EXPECT_EQ(messages[1].kind, WindowMessageKind::RawKey);
    EXPECT_EQ(messages[1].code, 0x40u);
    EXPECT_EQ(messages[2].kind, WindowMessageKind::MouseMove);
    EXPECT_EQ(messages[2].x, 299);
    EXPECT_EQ(messages[2].y, 598);
    EXPECT_EQ(messages[3].kind, WindowMessageKind::CloseWindow);
}

TEST_F(SdlHost, TerminationComesAsAWindowClose)
{
    // SDL's own handler, installed by default when it starts, turns the signal into a quit event.
    // Without a handler the signal would end the test process here.
    std::raise(SIGTERM);
    WindowMessage m;
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.kind, WindowMessageKind::CloseWindow);
}

TEST_F(SdlHost, ThePointerIsHiddenAndShown)
{
    defaultHostWindow().showPointer(false);
    // SDL_QUERY reports the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    defaultHostWindow().showPointer(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlHost, KeymapGivesCharactersBelow191)
{
    // 0x20 is the same code that the A key sends as a raw key message.
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x20), 'a');
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x01), '1');
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x7D), 0);  // no key there
}

TEST_F(SdlHost, VirtualJoystickHatAndThreeAxes)
{
    // No controller mapping: read as the joystick API gives it.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* virtualPad = SDL_JoystickOpen(index);
    ASSERT_NE(virtualPad, nullptr);

    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    ASSERT_EQ(manager.deviceCount, 1);
    EXPECT_EQ(manager.devices[0].axisCount, 3u);
    EXPECT_EQ(manager.devices[0].buttonCount, 4u);
    EXPECT_EQ(manager.devices[0].hatCount, 1u);

    // Axis values are divided by 32767: 16384 / 32767 = 0.50001526, and -32767 gives exactly -1.
    SDL_JoystickSetVirtualAxis(virtualPad, 0, 16384);
    SDL_JoystickSetVirtualAxis(virtualPad, 1, -32767);
    SDL_JoystickSetVirtualAxis(virtualPad, 2, 32767);
    SDL_JoystickSetVirtualButton(virtualPad, 2, 1);
    // One hat position that stands for two directions, so padUp and padRight are both set while
    // padDown stays 0.
    SDL_JoystickSetVirtualHat(virtualPad, 0, SDL_HAT_RIGHTUP);
    GamePadState state;
    manager.read(&state, 0);
    EXPECT_EQ(state.active, 1);
    EXPECT_FLOAT_EQ(state.values[padAxisX], 0.50001526f);
    EXPECT_FLOAT_EQ(state.values[padAxisY], -1.0f);
    EXPECT_FLOAT_EQ(state.values[padAxis3], 1.0f);
    EXPECT_EQ(state.values[padButton2], 1.0f);
    EXPECT_EQ(state.values[padUp], 1.0f);
    EXPECT_EQ(state.values[padRight], 1.0f);
    EXPECT_EQ(state.values[padDown], 0.0f);

    // SDL counts how often a joystick is opened, so the manager and the test each give back their
    // own handle before the pad is detached.
    manager.release();
    SDL_JoystickClose(virtualPad);
    SDL_JoystickDetachVirtual(index);
}

// A trigger at rest reports -32768, which would look like a stick pushed fully to one side. The
// test asks that resting triggers leave the stick values at 0 and do not mark the controller as
// used, while a real stick movement and a button still come through, both with and without SDL's
// mapping.
TEST_F(SdlHost, TriggersAtRestAreNoStickAndLeaveTheControllerUnused)
{
    struct Case
    {
        const char* what;
        SDL_JoystickType type;
        std::vector<Sint16> rest;
        int rightStickX;         // the axis that pushes the right stick sideways
        int button, buttonCode;  // a button and the code it reaches
    } cases[] = {
        // Six axes as most pads give them without a mapping: the triggers are axes 2 and 5.
        {"joystick API", SDL_JOYSTICK_TYPE_UNKNOWN, {0, 0, -32768, 0, 0, -32768}, 3, 7, padButton7},
        // With SDL's mapping: sticks, then the triggers; its button 4 is back.
        {"controller mapping", SDL_JOYSTICK_TYPE_GAMECONTROLLER, {0, 0, 0, 0, -32768, -32768}, 2, 4, padButton8},
    };
    const bool wasInUse = controllerInUse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the activity, so the pad is already there when the activity looks for
        // devices. Both go at the end of the pass, which is why the next case again finds exactly
        // one.
        VirtualPad pad(c.type, c.rest, 11, 1);
        ASSERT_GE(pad.index, 0) << SDL_GetError();
        StartedActivity s(1280, 720, {}, true);
        GameActivity& a = *s.activity;
        ASSERT_EQ(gamepadManager->deviceCount, 1);
        controllerInUse = false;  // as after a pointer movement
        a.rollInput();
        a.rollInput();
        for (int code : {padAxisX, padAxisY, padAxis3, padAxis4})
            EXPECT_EQ(a.combinedInput->values[code], 0.0f) << code;
        // The pad counts as connected although nothing on it has been touched; controllerInUse is
        // a separate matter.
        EXPECT_EQ(a.combinedInput->active, 1);
        EXPECT_FALSE(controllerInUse);

        pad.axes[static_cast<size_t>(c.rightStickX)] = 32767;
        a.rollInput();
        EXPECT_FLOAT_EQ(a.combinedInput->values[padAxis3], 1.0f);
        EXPECT_EQ(a.combinedInput->values[padAxis4], 0.0f);
        // The stick value is there after one roll, but the test allows a second before it expects
        // controllerInUse to follow.
        a.rollInput();
        EXPECT_TRUE(controllerInUse);

        pad.buttons[static_cast<size_t>(c.button)] = 1;
        a.rollInput();
        EXPECT_EQ(a.combinedInput->values[c.buttonCode], 1.0f);
    }
    controllerInUse = wasInUse;
}

// Pads come and go while the activity runs, and a single rollInput must take notice each time. The
// places in the manager are stable: losing pad 0 leaves pad 1 where it is, and the next pad to
// arrive fills the gap.
TEST_F(SdlHost, PadsAttachedAfterTheStartAreFoundAndOnesDetachedAreLetGo)
{
    StartedActivity s(1280, 720, {}, true);
    GameActivity& a = *s.activity;
    ASSERT_EQ(gamepadManager->deviceCount, 0);

    // Held by pointer so that it can be destroyed, and thereby unplugged, in the middle of the
    // test.
    auto first = std::make_unique<VirtualPad>(SDL_JOYSTICK_TYPE_UNKNOWN, std::vector<Sint16>{0, 0}, 4, 0);
    VirtualPad second(SDL_JOYSTICK_TYPE_GAMECONTROLLER, {0, 0, 0, 0, -32768, -32768}, 15, 0);
    ASSERT_GE(first->index, 0) << SDL_GetError();
    ASSERT_GE(second.index, 0) << SDL_GetError();
    first->buttons[1] = 1;
    second.buttons[SDL_CONTROLLER_BUTTON_START] = 1;
    a.rollInput();
    ASSERT_EQ(gamepadManager->deviceCount, 2);
    EXPECT_EQ(a.combinedInput->values[padButton1], 1.0f);
    EXPECT_EQ(a.combinedInput->values[padButton9], 1.0f);
    // Copied because the pad object is gone when the id is looked up again.
    const SDL_JoystickID firstId = first->id;
    EXPECT_NE(SDL_JoystickFromInstanceID(firstId), nullptr);  // opened for the game

    first.reset();  // pulled out with its button held
    a.rollInput();
    // SDL keeps an unplugged joystick findable until its last handle is closed, so null shows that
    // the game has closed it and not merely that the pad has gone.
    EXPECT_EQ(SDL_JoystickFromInstanceID(firstId), nullptr);  // and let go
    EXPECT_FALSE(gamepadManager->isConnected(0));
    // A button held at the moment of unplugging must not stay pressed.
    EXPECT_EQ(a.combinedInput->values[padButton1], 0.0f);
    EXPECT_EQ(a.combinedInput->values[padButton9], 1.0f);  // the other pad plays on

    VirtualPad third(SDL_JOYSTICK_TYPE_UNKNOWN, {0, 0}, 2, 0);
    third.buttons[0] = 1;
    a.rollInput();
    EXPECT_TRUE(gamepadManager->isConnected(0));  // in the free place
    EXPECT_EQ(a.combinedInput->values[padButton0], 1.0f);
    // The combined input also records which pad a value came from, here the one in the refilled
    // first place.
    EXPECT_EQ(a.combinedInput->suppliers[padButton0], a.gamepads[0]);
}

// At 12000 the axis looks like a stick when the pad is opened, so its first value cannot tell that
// it is a trigger. That has to be learned later, once it stays at its end.
TEST_F(SdlHost, ATriggerHeldPartWayAsThePadIsOpenedIsNoStickOnceItRests)
{
    // The stick, a trigger held part-way, the second stick's x.
    VirtualPad pad(SDL_JOYSTICK_TYPE_UNKNOWN, {0, 0, 12000, 0}, 4, 0);
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    const bool wasInUse = controllerInUse;
    StartedActivity s(1280, 720, {}, true);
    GameActivity& a = *s.activity;
    ASSERT_EQ(gamepadManager->deviceCount, 1);
    pad.axes[2] = -32768;  // let go: it rests at its end from now on
    // Gives the input code 40 readings of the axis at rest before the result is checked.
    for (int i = 0; i < 40; ++i)
        a.rollInput();
    controllerInUse = false;  // as after a pointer movement
    a.rollInput();
    a.rollInput();
    EXPECT_EQ(a.combinedInput->values[padAxis3], 0.0f);
    EXPECT_EQ(a.combinedInput->values[padAxis4], 0.0f);
    EXPECT_FALSE(controllerInUse);

    // With axis 2 taken as a trigger, axis 3 supplies the second stick's sideways value and so
    // arrives as padAxis3.
    pad.axes[3] = 32767;  // the second stick still wakes the pad
    a.rollInput();
    a.rollInput();
    EXPECT_FLOAT_EQ(a.combinedInput->values[padAxis3], 1.0f);
    EXPECT_TRUE(controllerInUse);
    controllerInUse = wasInUse;
}

TEST_F(SdlHost, AMappedControllersDpadIsTheHatAndStartIsButton9)
{
    // 15 buttons, because SDL numbers the D-pad directions 11 to 14. The pad has no hat of its
    // own, yet the manager must report one, made from those four buttons.
    VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, {0, 0, 0, 0, -32768, -32768}, 15, 0);
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    ASSERT_EQ(manager.deviceCount, 1);
    EXPECT_EQ(manager.devices[0].hatCount, 1u);
    pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = 1;
    pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = 1;
    pad.buttons[SDL_CONTROLLER_BUTTON_START] = 1;
    GamePadState state;
    manager.read(&state, 0);
    EXPECT_EQ(state.values[padUp], 1.0f);
    EXPECT_EQ(state.values[padLeft], 1.0f);
    EXPECT_EQ(state.values[padRight], 0.0f);
    EXPECT_EQ(state.values[padButton9], 1.0f);
    // Back has this code in the mapped layout; it was not pressed, so start must not spill over
    // into it.
    EXPECT_EQ(state.values[padButton8], 0.0f);
    manager.release();
}

}  // namespace
