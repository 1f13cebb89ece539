#pragma once

#include "GamePadState.h"

// A remote control: twelve buttons, mapped onto the gamepad codes when merged.
class RemoteState : public GamePadState
{
public:
    static constexpr int buttonSlots = 12;

    RemoteState();

    bool isPressed(int i) const override;  // button i above 0
    virtual float getValue(int i) const;   // button i; 0 outside the buttons

    void copyTo(RemoteState* target) const;  // only while connected
    // Maps the first non-zero button onto its code in the combined state; true when one did.
    bool mapOnto(GamePadState* combined, GamePadState* supplier) const;

    int32_t buttonCount = buttonSlots;
    uint32_t deviceNumber = 0;
    std::vector<float> buttons;
    uint8_t connected = 0;
};
