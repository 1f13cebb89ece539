// Joysticks through SDL. Identifiers are SDL's instance ids + 1 (never reused while the program
// runs). SDL tells of joysticks plugged in and pulled out by its device events, which a watch
// hears as they are queued, whoever pumps the queue. Data block: the axes first, then the
// buttons, then the hats (1 up, clockwise to 8 up-left).
//
// A joystick that SDL knows a controller mapping for is read through the mapping: the axes are
// the left stick (x, y) and the right stick, the buttons A, B, X, Y, the left and right
// shoulders, the left and right stick presses, back, start, guide and the extra button, and the
// d-pad is the hat; the triggers are not read. Any other joystick is read as the joystick API
// gives it: axis 0 an x stick, axis 1 a y stick, further axes the second stick, except an axis
// that rests at an end of its range (a trigger), which is no stick at all.
#include "HostJoysticks.h"

#include <SDL.h>

#include <atomic>
#include <iterator>
#include <map>
#include <memory>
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

// A further axis taken for a stick that stays at an end of its range for this many reads in a
// row (half a second of frames) is a trigger after all: one held part-way as the pad was opened.
// Nothing but the second stick can lose an axis so, and the second stick only wakes the pad.
constexpr int readsAtAnEndOfATrigger = 30;

struct Device
{
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;  // set when SDL has a mapping for the joystick
    bool obtained = false;
    std::vector<uint32_t> axisKinds;
    std::vector<int> readsAtAnEnd;  // per axis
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
bool atAnEnd(int32_t value)
{
    return value <= -32767 || value >= 32767;
}

bool restsAtAnEnd(SDL_Joystick* joystick, int axis)
{
    Sint16 rest = 0;
    if (!SDL_JoystickGetAxisInitialState(joystick, axis, &rest))
        rest = SDL_JoystickGetAxis(joystick, axis);
    return atAnEnd(rest);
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
    d.readsAtAnEnd.assign(d.axisKinds.size(), 0);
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

// True when a second-stick axis turned out to be a trigger in this block.
bool findTriggers(Device& d)
{
    if (d.controller)
        return false;
    bool found = false;
    for (size_t i = 0; i < d.axisKinds.size(); ++i) {
        if (d.axisKinds[i] != secondStick)
            continue;
        d.readsAtAnEnd[i] = atAnEnd(d.block[i]) ? d.readsAtAnEnd[i] + 1 : 0;
        if (d.readsAtAnEnd[i] >= readsAtAnEndOfATrigger) {
            d.axisKinds[i] = noStick;
            found = true;
        }
    }
    return found;
}

void closeDevice(Device& d)
{
    if (d.controller)
        SDL_GameControllerClose(d.controller);  // closes its joystick
    else if (d.joystick)
        SDL_JoystickClose(d.joystick);
    d.controller = nullptr;
    d.joystick = nullptr;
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
        // After the start, so that the devices there at the start are no change.
        SDL_AddEventWatch(watchDevices, this);
        listChanged = false;
        return true;
    }

    void close() override
    {
        if (opened)
            SDL_DelEventWatch(watchDevices, this);
        for (auto& entry : devices)
            closeDevice(*entry.second);
        devices.clear();
        if (opened)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        opened = false;
    }

    void enumerate(bool (*visit)(uint32_t, uint32_t, void*), void* context) override
    {
        if (!opened)
            return;
        std::vector<uint32_t> present;
        std::vector<Device*> opening;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(i);
            if (instance < 0)
                continue;
            const uint32_t id = static_cast<uint32_t>(instance) + 1;
            present.push_back(id);
            std::unique_ptr<Device>& d = devices[id];
            if (d)
                continue;
            d = std::make_unique<Device>();
            if (SDL_IsGameController(i))
                d->controller = SDL_GameControllerOpen(i);
            d->joystick = d->controller ? SDL_GameControllerGetJoystick(d->controller) : SDL_JoystickOpen(i);
            opening.push_back(d.get());
        }
        // Those gone that nobody obtained go now; an obtained one goes when it is released.
        for (auto it = devices.begin(); it != devices.end();) {
            bool there = false;
            for (uint32_t id : present)
                there = there || id == it->first;
            if (!there && !it->second->obtained) {
                closeDevice(*it->second);
                it = devices.erase(it);
            } else {
                ++it;
            }
        }
        SDL_JoystickUpdate();  // the axes' resting states, before they are told apart
        for (Device* d : opening)
            if (d->joystick)
                describe(*d);
        for (uint32_t id : present)
            if (!visit(id, devices[id]->joystick ? joystickType : 0, context))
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

    void* obtain(uint32_t id) override
    {
        Device* d = deviceOf(id);
        if (d)
            d->obtained = true;
        return d;
    }

    void release(void* device) override
    {
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (it->second.get() == device) {
                closeDevice(*it->second);
                devices.erase(it);
                return;
            }
        }
    }

    bool changed() override
    {
        if (!opened)
            return false;
        SDL_JoystickUpdate();  // where SDL looks for devices plugged in or pulled out
        return listChanged.exchange(false);
    }

    bool read(void* device, const int32_t*& block, uint32_t& words) override
    {
        Device* d = static_cast<Device*>(device);
        if (!d || !d->joystick)
            return false;
        SDL_JoystickUpdate();
        fillBlock(*d);
        if (findTriggers(*d))
            listChanged = true;
        block = d->block.data();
        words = static_cast<uint32_t>(d->block.size());
        return true;
    }

private:
    static int SDLCALL watchDevices(void* self, SDL_Event* event)
    {
        if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED)
            static_cast<CSdlJoysticks*>(self)->listChanged = true;
        return 0;
    }

    Device* deviceOf(uint32_t id)
    {
        auto found = devices.find(id);
        return found != devices.end() && found->second->joystick ? found->second.get() : nullptr;
    }

    bool opened = false;
    // Events may be queued on another thread than the one that polls.
    std::atomic<bool> listChanged{false};
    std::map<uint32_t, std::unique_ptr<Device>> devices;
};

}  // namespace

CHostJoysticks& defaultHostJoysticks()
{
    static CSdlJoysticks joysticks;
    return joysticks;
}
