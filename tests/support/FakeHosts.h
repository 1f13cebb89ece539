#pragma once

#include "HostClock.h"
#include "HostJoysticks.h"
#include "HostSystem.h"
#include "HostWindow.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Fakes of the host interfaces; each installs itself while it lives.

// A clock that moves only when told to (and by the sleeps of the code under test).
class FakeClock : public CHostClock
{
public:
    FakeClock() { setHostClock(this); }
    ~FakeClock() override { setHostClock(nullptr); }
    uint64_t nanoTime() override { return now; }
    void delay(int ticks) override
    {
        delays.push_back(ticks);
        now += static_cast<uint64_t>(ticks) * 20000000ull;
    }
    void advanceSeconds(double s) { now += static_cast<uint64_t>(s * 1e9); }

    uint64_t now = 1000000000ull;
    std::vector<int> delays;
};

// Records the programs it is asked to start; answers with `startSucceeds`.
class FakeHostSystem : public CHostSystem
{
public:
    FakeHostSystem() { setHostSystem(this); }
    ~FakeHostSystem() override { setHostSystem(nullptr); }
    std::string programDirectory() override { return directory; }
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override
    {
        started.push_back({path, arguments});
        return startSucceeds;
    }
    std::string languageString() override { return language; }

    std::string directory = "/opt/quorvantix";
    std::string language;
    bool startSucceeds = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

// Hands out queued messages one at a time; a keymap from a table; records pointer moves.
class FakeWindow : public CHostWindow
{
public:
    FakeWindow() { setHostWindow(this); }
    ~FakeWindow() override { setHostWindow(nullptr); }
    bool nextMessage(WindowMessage& message) override
    {
        if (messages.empty())
            return false;
        message = messages.front();
        messages.pop_front();
        return true;
    }
    void warpPointer(int x, int y) override { warps.push_back({x, y}); }
    void showPointer(bool show) override { pointerShown.push_back(show); }
    int keymapCharacter(uint32_t rawCode) override
    {
        auto it = keymap.find(rawCode);
        return it == keymap.end() ? 0 : it->second;
    }
    int64_t framePeriod() override { return 0; }
    bool quitPending() override { return false; }

    void key(uint32_t raw, bool down) { messages.push_back(rawKey(raw, down)); }
    static WindowMessage rawKey(uint32_t raw, bool down)
    {
        WindowMessage m;
        m.kind = WindowMessageKind::RawKey;
        m.code = down ? raw : raw | rawKeyUp;
        return m;
    }
    static WindowMessage move(int x, int y)
    {
        WindowMessage m;
        m.kind = WindowMessageKind::MouseMove;
        m.x = x;
        m.y = y;
        return m;
    }
    static WindowMessage of(WindowMessageKind kind)
    {
        WindowMessage m;
        m.kind = kind;
        return m;
    }

    std::deque<WindowMessage> messages;
    std::map<uint32_t, int> keymap = {{0x20, 'a'}, {0x01, '1'}, {0x0A, '0'}};
    std::vector<std::pair<int, int>> warps;
    std::vector<bool> pointerShown;  // every showPointer call in order
};

// Joysticks described by tables: per device its axis kinds, button count, hat count and the
// current data block (axes, then buttons, then hats). A device's identifier is its position + 1;
// one plugged in later is added at the end (its neighbours stay where they are), one pulled out
// is no longer present; plugIn and pullOut tell the next changed() so.
class FakeJoysticks : public CHostJoysticks
{
public:
    struct Device
    {
        uint32_t type = joystickType;
        bool present = true;    // enumerated; its identifier answers
        bool connected = true;  // what the connected query answers
        std::vector<uint32_t> axisKinds;
        uint32_t buttons = 0;
        uint32_t hats = 0;
        std::vector<int32_t> block;
        bool delivers = true;
    };

    FakeJoysticks() { setHostJoysticks(this); }
    ~FakeJoysticks() override { setHostJoysticks(nullptr); }

    bool open() override
    {
        ++opens;
        return available;
    }
    void close() override { ++closes; }
    void enumerate(bool (*visit)(uint32_t, uint32_t, void*), void* context) override
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].present && !visit(static_cast<uint32_t>(i + 1), devices[i].type, context))
                break;
    }
    bool query(uint32_t id, int q, uint32_t element, uint32_t& answer) override
    {
        if (id < 1 || id > devices.size() || !devices[id - 1].present)
            return false;
        const Device& d = devices[id - 1];
        const uint32_t axes = static_cast<uint32_t>(d.axisKinds.size());
        switch (q) {
        case axisCount: answer = axes; return true;
        case buttonCount: answer = d.buttons; return true;
        case hatCount: answer = d.hats; return true;
        case axisKind: answer = element < axes ? d.axisKinds[element] : 0; return true;
        case axisOffset: answer = element; return true;
        case buttonOffset: answer = axes + element; return true;
        case hatOffset: answer = axes + d.buttons + element; return true;
        case connected: answer = d.connected ? 1 : 0; return true;
        default: return false;
        }
    }
    void* obtain(uint32_t id) override { return id >= 1 && id <= devices.size() ? &devices[id - 1] : nullptr; }
    void release(void* device) override
    {
        ++releases;
        released.push_back(static_cast<Device*>(device));
    }
    bool changed() override
    {
        const bool was = plugged;
        plugged = false;
        return was;
    }
    void plugIn(const Device& d)
    {
        devices.push_back(d);
        plugged = true;
    }
    void pullOut(size_t index)
    {
        devices[index].present = false;
        plugged = true;
    }
    bool read(void* device, const int32_t*& block, uint32_t& words) override
    {
        Device* d = static_cast<Device*>(device);
        if (!d || !d->delivers)
            return false;
        block = d->block.data();
        words = static_cast<uint32_t>(d->block.size());
        return true;
    }

    bool available = true;
    std::deque<Device> devices;  // obtained devices stay where they are while others are added
    bool plugged = false;
    int opens = 0, closes = 0, releases = 0;
    std::vector<Device*> released;
};
