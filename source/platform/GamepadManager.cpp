/*
 * Turns the host's joystick service into gamepad input: devices are listed, described by queries,
 * then read word by word into the values of a state. init() opens the service and takes the
 * devices present, refresh() looks again after a reported change, and read() picks out one
 * device's data by the offsets stored with it. Callers address a device by its position in
 * `devices`. init() has to come first, because refresh() does nothing until it has set
 * serviceOpen.
 */
#include "GamepadManager.h"

#include "GamePadState.h"
#include "HostJoysticks.h"
#include "InputCodes.h"

#include <algorithm>
#include <cstdio>

GamepadManager* gamepadManager = nullptr;
GamePadState* gamepadSlots[gamepadSlotCount] = {};
std::vector<GamePadState*> gamepadDeviceRecords;

namespace {

// A failed query gives 0, so a device that no longer answers is described with no axes, buttons or
// hats and counts as not connected.
uint32_t ask(uint32_t id, int query, uint32_t element)
{
    uint32_t answer = 0;
    if (!hostJoysticks().query(id, query, element, answer))
        return 0;
    return answer;
}

// The device's counts and offsets, as its host describes them now.
void describe(GamepadDevice& d)
{
    const uint32_t id = d.identifier;
    d.axisCount = ask(id, CHostJoysticks::axisCount, 0);
    d.buttonCount = ask(id, CHostJoysticks::buttonCount, 0);
    d.hatCount = ask(id, CHostJoysticks::hatCount, 0);
    // The lists are rebuilt from nothing: a device that stays is described again, and its old
    // offsets would otherwise remain in front of the new ones.
    d.buttonOffsets.clear();
    d.hatOffsets.clear();
    d.axes.clear();
    for (uint32_t j = 0; j < d.buttonCount; ++j)
        d.buttonOffsets.push_back(ask(id, CHostJoysticks::buttonOffset, j));
    for (uint32_t j = 0; j < d.hatCount; ++j)
        d.hatOffsets.push_back(ask(id, CHostJoysticks::hatOffset, j));
    for (uint32_t j = 0; j < d.axisCount; ++j)
        d.axes.push_back({ask(id, CHostJoysticks::axisKind, j), ask(id, CHostJoysticks::axisOffset, j)});
}

}  // namespace

GamepadManager::~GamepadManager()
{
    release();
}

bool GamepadManager::enumerateDevice(uint32_t id, uint32_t type, EnumerationList* list)
{
    if (list->count >= maxEnumerated)
        return false;
    list->ids[list->count] = id;
    list->types[list->count] = type;
    ++list->count;
    return type == CHostJoysticks::joystickType;
}

bool GamepadManager::init()
{
    deviceCount = 0;
    enumerated.count = 0;
    CHostJoysticks& host = hostJoysticks();
    if (!host.open()) {
        std::puts("couldn't open Inputcontext");
        release();
        return false;
    }
    serviceOpen = true;
    host.changed();  // what is there now is taken below
    devices.clear();
    placesUsed = 0;
    takeDevices();
    return true;
}

void GamepadManager::enumerateDevices()
{
    enumerated.count = 0;
    // Every device is offered, so the list is filled whatever the visitor answers.
    hostJoysticks().enumerate(
        [](uint32_t id, uint32_t type, void* context) {
            GamepadManager::enumerateDevice(id, type, static_cast<EnumerationList*>(context));
            return static_cast<EnumerationList*>(context)->count < maxEnumerated;
        },
        &enumerated);
}

bool GamepadManager::listed(uint32_t id) const
{
    for (uint32_t i = 0; i < enumerated.count; ++i)
        if (enumerated.ids[i] == id && enumerated.types[i] == CHostJoysticks::joystickType)
            return true;
    return false;
}

bool GamepadManager::refresh()
{
    // Without an open service the host is not asked, so a change report is not used up.
    if (!serviceOpen || !hostJoysticks().changed())
        return false;
    takeDevices();
    return true;
}

void GamepadManager::takeDevices()
{
    CHostJoysticks& host = hostJoysticks();
    enumerateDevices();
    // Gone devices are cleared out before new ones are placed, so a pad plugged in again under a
    // new identifier can get its old place back.
    for (GamepadDevice& d : devices) {
        if (d.identifier == 0)
            continue;
        if (!listed(d.identifier)) {
            if (d.handle)
                host.release(d.handle);
            d = GamepadDevice();
        } else {
            describe(d);  // an axis may have turned out to be a trigger
        }
    }
    for (uint32_t i = 0; i < enumerated.count; ++i) {
        const uint32_t id = enumerated.ids[i];
        if (enumerated.types[i] != CHostJoysticks::joystickType || ask(id, CHostJoysticks::connected, 0) == 0)
            continue;
        bool known = false;
        for (const GamepadDevice& d : devices)
            known = known || d.identifier == id;
        if (known)
            continue;
        size_t place = 0;
        while (place < devices.size() && devices[place].identifier != 0)
            ++place;
        if (place == devices.size())
            devices.emplace_back();
        // Taken after emplace_back(), which may move the records and leave an earlier reference
        // dangling.
        GamepadDevice& d = devices[place];
        d.identifier = id;
        d.handle = host.obtain(id);
        // placesUsed still holds the count from before this pass. With pads at 0 and 1 it is 2;
        // when pad 1 goes, `devices` shrinks to 1, and the next pad at place 1 is still marked
        // because 1 < 2.
        d.followsAnother = place < placesUsed;
        describe(d);
    }
    placesUsed = std::max(placesUsed, devices.size());
    // Free places are cut off at the end only: removing one in the middle would shift the later
    // devices to other indexes.
    while (!devices.empty() && devices.back().identifier == 0)
        devices.pop_back();
    deviceCount = static_cast<int32_t>(devices.size());
}

bool GamepadManager::isConnected(int index)
{
    if (index < 0 || index >= deviceCount || devices[static_cast<size_t>(index)].identifier == 0)
        return false;
    return ask(devices[static_cast<size_t>(index)].identifier, CHostJoysticks::connected, 0) != 0;
}

void GamepadManager::read(GamePadState* state, int index)
{
    if (!state || index < 0 || index >= deviceCount)
        return;
    GamepadDevice& d = devices[static_cast<size_t>(index)];
    // This comes before the connection check, so the old device's values go even when the new one
    // is already unplugged.
    if (d.followsAnother) {
        state->reset();
        d.followsAnother = false;
    }
    state->active = isConnected(index) ? 1 : 0;
    if (!state->active)
        return;
    const int32_t* block = nullptr;
    uint32_t words = 0;
    if (hostJoysticks().read(d.handle, block, words) && block) {
        d.dataBlock = block;
        d.dataWords = words;
    }
    if (!d.dataBlock)
        return;  // the device never delivered data: nothing to take
    // Offsets come from the device: a word outside its block reads as absent.
    auto word = [&d](uint32_t offset, int32_t& v) {
        if (offset >= d.dataWords)
            return false;
        v = d.dataBlock[offset];
        return true;
    };

    bool haveX = false, haveY = false, haveThird = false;
    for (const GamepadDevice::Axis& axis : d.axes) {
        int32_t v;
        if (!word(axis.offset, v))
            continue;
        float scaled = static_cast<float>(v) / 32767.0f;
        switch (axis.kind) {
        case 1:
            if (!haveX)
                state->values[padAxisX] = scaled;
            haveX = true;
            break;
        case 2:
            if (!haveY)
                state->values[padAxisY] = scaled;
            haveY = true;
            break;
        // The first axis of this kind goes to padAxis3 and later ones to padAxis4, while for kinds
        // 1 and 2 the first one wins.
        case 3:
            state->values[haveThird ? padAxis4 : padAxis3] = scaled;
            haveThird = true;
            break;
        case 6:
        case 7: state->values[padButton7] = static_cast<float>(v); break;
        default: break;
        }
    }

    // Entry j is the code of the device's button j. The codes skip 265, so button 9 is 266;
    // buttons past the twelfth are ignored.
    static const int buttonCodes[12] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 266, 267, 268};
    for (uint32_t j = 0; j < d.buttonCount && j < 12; ++j) {
        int32_t v;
        if (!word(d.buttonOffsets[j], v))
            continue;
        if (j == 6 || j == 7)
            state->values[buttonCodes[j]] = v != 0 ? 1.0f : 0.0f;
        else
            state->values[buttonCodes[j]] = static_cast<float>(v);
    }

    // Hat positions run clockwise from 1 (up) to 8 (up and left), and the ranges overlap at the
    // diagonals: 2 sets up and right, 4 right and down. Other values, 0 among them, leave the four
    // directions at 0. Without a hat they are not touched.
    if (d.hatCount != 0) {
        state->values[padLeft] = state->values[padRight] = state->values[padUp] = state->values[padDown] = 0.0f;
        int32_t h;
        if (word(d.hatOffsets[0], h)) {
            if (h == 8 || h == 1 || h == 2)
                state->values[padUp] = 1.0f;
            if (h >= 2 && h <= 4)
                state->values[padRight] = 1.0f;
            if (h >= 4 && h <= 6)
                state->values[padDown] = 1.0f;
            if (h >= 6 && h <= 8)
                state->values[padLeft] = 1.0f;
        }
    }
}

// Handles are given back before the service closes. As this empties `devices` and clears
// serviceOpen, the destructor may follow an explicit call without releasing anything twice.
void GamepadManager::release()
{
    CHostJoysticks& host = hostJoysticks();
    for (GamepadDevice& d : devices)
        if (d.handle)
            host.release(d.handle);
    devices.clear();
    if (serviceOpen)
        host.close();
    serviceOpen = false;
    deviceCount = 0;
}
