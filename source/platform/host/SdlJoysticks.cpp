// Joysticks through SDL. Identifiers are the device index at enumeration + 1. Data block: the
// axes first, then the buttons, then the hats (1 up, clockwise to 8 up-left).
//
// A joystick that SDL knows a controller mapping for is read through the mapping: the axes are
// the left stick (x, y) and the right stick, the buttons A, B, X, Y, the left and right
// shoulders, the left and right stick presses, back, start, guide and the extra button, and the
// d-pad is the hat; the triggers are not read. Any other joystick is read as the joystick API
// gives it: axis 0 an x stick, axis 1 a y stick, further axes the second stick, except an axis
// that rests at an end of its range (a trigger), which is no stick at all.
#include "HostJoysticks.h"

#include <SDL.h>

#include <iterator>
#include <vector>

namespace {

constexpr uint32_t noStick = 0, stickX = 1, stickY = 2, secondStick = 3;

const SDL_GameControllerAxis controllerAxes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                 SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
const uint32_t controllerAxisKinds[] = {stickX, stickY, secondStick, secondStick};
// Back before start: button 8 is the one that works as Esc, button 9 only pauses.
const SDL_GameControllerButton controllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_MISC1,
};
constexpr uint32_t controllerButtonCount = sizeof controllerButtons / sizeof controllerButtons[0];

struct Device
{
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;  // set when SDL has a mapping for the joystick
    std::vector<uint32_t> axisKinds;
    uint32_t buttons = 0, hats = 0;
    std::vector<int32_t> block;
};

int32_t hatWord(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 1;
    case SDL_HAT_RIGHTUP: return 2;
    case SDL_HAT_RIGHT: return 3;
    case SDL_HAT_RIGHTDOWN: return 4;
    case SDL_HAT_DOWN: return 5;
    case SDL_HAT_LEFTDOWN: return 6;
    case SDL_HAT_LEFT: return 7;
    case SDL_HAT_LEFTUP: return 8;
    default: return 0;
    }
}

int count(int n)
{
    return n > 0 ? n : 0;
}

// Triggers rest at one end of their range, sticks in the middle. The state the axis had when
// the joystick was opened counts, so a stick held over at the start is still a stick.
bool restsAtAnEnd(SDL_Joystick* joystick, int axis)
{
    Sint16 rest = 0;
    if (!SDL_JoystickGetAxisInitialState(joystick, axis, &rest))
        rest = SDL_JoystickGetAxis(joystick, axis);
    return rest <= -32767 || rest >= 32767;
}

void describe(Device& d)
{
    if (d.controller) {
        d.axisKinds.assign(std::begin(controllerAxisKinds), std::end(controllerAxisKinds));
        d.buttons = controllerButtonCount;
        d.hats = 1;
        return;
    }
    const int axes = count(SDL_JoystickNumAxes(d.joystick));
    for (int i = 0; i < axes; ++i)
        d.axisKinds.push_back(restsAtAnEnd(d.joystick, i) ? noStick : i == 0 ? stickX : i == 1 ? stickY : secondStick);
    d.buttons = static_cast<uint32_t>(count(SDL_JoystickNumButtons(d.joystick)));
    d.hats = static_cast<uint32_t>(count(SDL_JoystickNumHats(d.joystick)));
}

bool attached(const Device& d)
{
    return d.controller ? SDL_GameControllerGetAttached(d.controller) : SDL_JoystickGetAttached(d.joystick);
}

void fillBlock(Device& d)
{
    d.block.clear();
    if (d.controller) {
        for (SDL_GameControllerAxis axis : controllerAxes)
            d.block.push_back(SDL_GameControllerGetAxis(d.controller, axis));
        for (SDL_GameControllerButton button : controllerButtons)
            d.block.push_back(SDL_GameControllerGetButton(d.controller, button));
        Uint8 hat = SDL_HAT_CENTERED;
        if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_UP))
            hat |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
            hat |= SDL_HAT_RIGHT;
        if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
            hat |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
            hat |= SDL_HAT_LEFT;
        d.block.push_back(hatWord(hat));
        return;
    }
    for (size_t i = 0; i < d.axisKinds.size(); ++i)
        d.block.push_back(SDL_JoystickGetAxis(d.joystick, static_cast<int>(i)));
    for (uint32_t i = 0; i < d.buttons; ++i)
        d.block.push_back(SDL_JoystickGetButton(d.joystick, static_cast<int>(i)));
    for (uint32_t i = 0; i < d.hats; ++i)
        d.block.push_back(hatWord(SDL_JoystickGetHat(d.joystick, static_cast<int>(i))));
}

class CSdlJoysticks : public CHostJoysticks
{
public:
    bool open() override
    {
        // The controller subsystem brings the joysticks and SDL's controller mappings.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return false;
        opened = true;
        return true;
    }

    void close() override
    {
        closeDevices();
        if (opened)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        opened = false;
    }

    void enumerate(bool (*visit)(uint32_t, uint32_t, void*), void* context) override
    {
        if (!opened)
            return;
        closeDevices();
        const int present = SDL_NumJoysticks();
        for (int i = 0; i < present; ++i) {
            Device d;
            if (SDL_IsGameController(i))
                d.controller = SDL_GameControllerOpen(i);
            d.joystick = d.controller ? SDL_GameControllerGetJoystick(d.controller) : SDL_JoystickOpen(i);
            devices.push_back(d);
        }
        SDL_JoystickUpdate();  // the axes' resting states, before they are told apart
        for (Device& d : devices)
            if (d.joystick)
                describe(d);
        for (size_t i = 0; i < devices.size(); ++i)
            if (!visit(static_cast<uint32_t>(i + 1), devices[i].joystick ? joystickType : 0, context))
                break;
    }

    bool query(uint32_t id, int q, uint32_t element, uint32_t& answer) override
    {
        Device* d = deviceOf(id);
        if (!d)
            return false;
        const uint32_t axes = static_cast<uint32_t>(d->axisKinds.size());
        switch (q) {
        case axisCount: answer = axes; return true;
        case buttonCount: answer = d->buttons; return true;
        case hatCount: answer = d->hats; return true;
        case axisKind: answer = element < axes ? d->axisKinds[element] : 0; return element < axes;
        case axisOffset: answer = element; return element < axes;
        case buttonOffset: answer = axes + element; return element < d->buttons;
        case hatOffset: answer = axes + d->buttons + element; return element < d->hats;
        case connected: answer = attached(*d) ? 1 : 0; return true;
        default: return false;
        }
    }

    void* obtain(uint32_t id) override { return deviceOf(id); }

    void release(void*) override {}  // the joysticks are closed with the service

    bool read(void* device, const int32_t*& block, uint32_t& words) override
    {
        Device* d = static_cast<Device*>(device);
        if (!d || !d->joystick)
            return false;
        SDL_JoystickUpdate();
        fillBlock(*d);
        block = d->block.data();
        words = static_cast<uint32_t>(d->block.size());
        return true;
    }

private:
    Device* deviceOf(uint32_t id)
    {
        return id >= 1 && id <= devices.size() && devices[id - 1].joystick ? &devices[id - 1] : nullptr;
    }

    void closeDevices()
    {
        for (Device& d : devices) {
            if (d.controller)
                SDL_GameControllerClose(d.controller);  // closes its joystick
            else if (d.joystick)
                SDL_JoystickClose(d.joystick);
        }
        devices.clear();
    }

    bool opened = false;
    std::vector<Device> devices;
};

}  // namespace

CHostJoysticks& defaultHostJoysticks()
{
    static CSdlJoysticks joysticks;
    return joysticks;
}
