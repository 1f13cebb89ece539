// The SDL host layer: events as window messages, the keymap, the pointer, virtual joysticks.
#include "GamePadState.h"
#include "GamepadManager.h"
#include "HostJoysticks.h"
#include "HostWindow.h"
#include "InputCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

class SdlHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        WindowMessage m;
        while (defaultHostWindow().nextMessage(m)) {}
    }
    void TearDown() override { SDL_Quit(); }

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
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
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
    std::raise(SIGTERM);
    WindowMessage m;
    ASSERT_TRUE(defaultHostWindow().nextMessage(m));
    EXPECT_EQ(m.kind, WindowMessageKind::CloseWindow);
}

TEST_F(SdlHost, ThePointerIsHiddenAndShown)
{
    defaultHostWindow().showPointer(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    defaultHostWindow().showPointer(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlHost, KeymapGivesCharactersBelow191)
{
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x20), 'a');
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x01), '1');
    EXPECT_EQ(defaultHostWindow().keymapCharacter(0x7D), 0);  // no key there
}

TEST_F(SdlHost, VirtualJoystickHatAndThreeAxes)
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* virtualPad = SDL_JoystickOpen(index);
    ASSERT_NE(virtualPad, nullptr);

    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    ASSERT_EQ(manager.deviceCount, 1);
    EXPECT_EQ(manager.devices[0].axisCount, 3u);
    EXPECT_EQ(manager.devices[0].buttonCount, 4u);
    EXPECT_EQ(manager.devices[0].hatCount, 1u);

    SDL_JoystickSetVirtualAxis(virtualPad, 0, 16384);
    SDL_JoystickSetVirtualAxis(virtualPad, 1, -32767);
    SDL_JoystickSetVirtualAxis(virtualPad, 2, 32767);
    SDL_JoystickSetVirtualButton(virtualPad, 2, 1);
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

    manager.release();
    SDL_JoystickClose(virtualPad);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
