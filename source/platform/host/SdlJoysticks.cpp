// Joysticks through the SDL joystick API. Identifiers are the device index at enumeration + 1.
// Data block: the axes first, then the buttons, then the hats (1 up, clockwise to 8 up-left).
#include "HostJoysticks.h"

#include <SDL.h>

#include <vector>

namespace {

struct Device
{
    SDL_Joystick* joystick = nullptr;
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

class CSdlJoysticks : public CHostJoysticks
{
public:
    bool open() override
    {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return false;
        opened = true;
        return true;
    }

    void close() override
    {
        for (Device& d : devices)
            if (d.joystick)
                SDL_JoystickClose(d.joystick);
        devices.clear();
        if (opened)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        opened = false;
    }

    void enumerate(bool (*visit)(uint32_t, uint32_t, void*), void* context) override
    {
        if (!opened)
            return;
        devices.clear();
        int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            Device d;
            d.joystick = SDL_JoystickOpen(i);
            devices.push_back(d);
            if (!visit(static_cast<uint32_t>(i + 1), d.joystick ? joystickType : 0, context))
                break;
        }
    }

    bool query(uint32_t id, int q, uint32_t element, uint32_t& answer) override
    {
        SDL_Joystick* j = joystickOf(id);
        if (!j)
            return false;
        uint32_t axes = static_cast<uint32_t>(SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickNumAxes(j) : 0);
        uint32_t buttons = static_cast<uint32_t>(SDL_JoystickNumButtons(j) > 0 ? SDL_JoystickNumButtons(j) : 0);
        uint32_t hats = static_cast<uint32_t>(SDL_JoystickNumHats(j) > 0 ? SDL_JoystickNumHats(j) : 0);
        switch (q) {
        case axisCount: answer = axes; return true;
        case buttonCount: answer = buttons; return true;
        case hatCount: answer = hats; return true;
        case axisKind: answer = element == 0 ? 1 : element == 1 ? 2 : 3; return element < axes;
        case axisOffset: answer = element; return element < axes;
        case buttonOffset: answer = axes + element; return element < buttons;
        case hatOffset: answer = axes + buttons + element; return element < hats;
        case connected: answer = SDL_JoystickGetAttached(j) ? 1 : 0; return true;
        default: return false;
        }
    }

    void* obtain(uint32_t id) override
    {
        return id >= 1 && id <= devices.size() && devices[id - 1].joystick ? &devices[id - 1] : nullptr;
    }

    void release(void*) override {}  // the joysticks are closed with the service

    bool read(void* device, const int32_t*& block, uint32_t& words) override
    {
        Device* d = static_cast<Device*>(device);
        if (!d || !d->joystick)
            return false;
        SDL_JoystickUpdate();
        int axes = SDL_JoystickNumAxes(d->joystick), buttons = SDL_JoystickNumButtons(d->joystick),
            hats = SDL_JoystickNumHats(d->joystick);
        d->block.clear();
        for (int i = 0; i < axes; ++i)
            d->block.push_back(SDL_JoystickGetAxis(d->joystick, i));
        for (int i = 0; i < buttons; ++i)
            d->block.push_back(SDL_JoystickGetButton(d->joystick, i));
        for (int i = 0; i < hats; ++i)
            d->block.push_back(hatWord(SDL_JoystickGetHat(d->joystick, i)));
        block = d->block.data();
        words = static_cast<uint32_t>(d->block.size());
        return true;
    }

private:
    SDL_Joystick* joystickOf(uint32_t id)
    {
        return id >= 1 && id <= devices.size() ? devices[id - 1].joystick : nullptr;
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
