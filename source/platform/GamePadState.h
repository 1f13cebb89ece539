#pragma once

#include <cstdint>
#include <vector>

// The input state of one device, or of the merged input: one value per input code, with the
// state that supplied each value. Every state that is not itself a twin owns a twin that holds
// the previous roll's copy, which wasPressed and wasReleased compare against.
class GamePadState
{
public:
    explicit GamePadState(GamePadState* owner = nullptr);
    virtual ~GamePadState();
    GamePadState(const GamePadState&) = delete;
    GamePadState& operator=(const GamePadState&) = delete;

    virtual void setPosition(int x, int y);  // stored only while positionEnabled is non-zero
    virtual bool isPressed(int i) const;     // |value| > 0.3

    float getValue(int i) const;  // 0 outside the codes
    float getPreviousValue(int i) const;
    // The supplier of an input pressed (released) in this roll, else null; the state itself
    // when no supplier was recorded.
    const GamePadState* wasPressed(int i) const;
    const GamePadState* wasReleased(int i) const;

    void setDeadZone(float x, float y);
    void copyValues(GamePadState* target) const;
    // Merges this state's non-zero values into target where they are at least as strong; true
    // when a code outside the letter keys was taken.
    bool merge(GamePadState* target, GamePadState* supplier) const;
    void reset();

    GamePadState* twin = nullptr;
    float deadZoneX = 0.0f, deadZoneY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint8_t resetFlag = 1;
    int32_t inputCount;
    uint8_t remoteInput = 0, keyboardInput = 0;
    uint64_t deviceId;
    std::vector<GamePadState*> suppliers;
    int32_t positionEnabled = 0;
    std::vector<float> values;
    GamePadState* owner;
    uint8_t active = 0;
    int32_t positionX = 0, positionY = 0;
};
