#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GamePadState;

// One usable device: its identifier, the handle it was obtained with and where its elements
// lie in its data block.
struct GamepadDevice
{
    struct Axis
    {
        uint32_t kind;
        uint32_t offset;
    };

    void* handle = nullptr;
    uint32_t identifier = 0;  // 0: a free place, whose device went away
    // Its place held another device before and it was not read yet: the state it is read into
    // starts clean, so that nothing of the other one stays.
    bool followsAnother = false;
    const int32_t* dataBlock = nullptr;
    uint32_t dataWords = 0;
    uint32_t axisCount = 0, hatCount = 0, buttonCount = 0;
    std::vector<Axis> axes;
    std::vector<uint32_t> buttonOffsets;
    std::vector<uint32_t> hatOffsets;
};

// Finds the joysticks present at start, and those plugged in later, and reads them into input
// states. A device keeps its place (its index, and so its gamepad slot) while it is there; one
// that goes away is let go, and its place goes to the next device that comes.
class GamepadManager
{
public:
    static constexpr uint32_t maxEnumerated = 20;

    GamepadManager() = default;
    ~GamepadManager();
    GamepadManager(const GamepadManager&) = delete;
    GamepadManager& operator=(const GamepadManager&) = delete;

    bool init();  // false when the joystick service cannot be had; the manager stays empty
    // When the host reports that devices came or went: lets go of those that are gone, gives new
    // ones the first free places and takes the descriptions of the others again. True when it
    // looked again.
    bool refresh();
    bool isConnected(int index);
    void read(GamePadState* state, int index);
    void release();

    struct EnumerationList
    {
        uint32_t count = 0;
        uint32_t ids[maxEnumerated] = {};
        uint32_t types[maxEnumerated] = {};
    };
    static bool enumerateDevice(uint32_t id, uint32_t type, EnumerationList* list);

    bool serviceOpen = false;
    std::vector<GamepadDevice> devices;
    int32_t deviceCount = 0;  // the places in `devices`, free ones included
    EnumerationList enumerated;
    size_t placesUsed = 0;  // the most places there ever were

private:
    void enumerateDevices();
    bool listed(uint32_t id) const;  // enumerated as a joystick
    void takeDevices();
};

constexpr int gamepadSlotCount = 4;
extern GamepadManager* gamepadManager;  // null before platform start and after release
extern GamePadState* gamepadSlots[gamepadSlotCount];
extern std::vector<GamePadState*> gamepadDeviceRecords;  // the slot states in order of creation
