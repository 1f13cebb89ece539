#pragma once

#include <cstdint>

// The host's joystick service, in the shape of a device library: devices are enumerated by
// identifier, described by queries and read as a block of 32-bit words in which every element
// (axis, button, hat) has an offset. An identifier is never 0 and names one device for as long
// as it is there; a device plugged in again gets a new one.
class CHostJoysticks
{
public:
    enum Query
    {
        axisCount = 1,
        buttonCount = 2,
        hatCount = 3,
        axisKind = 11,  // 1 x stick, 2 y stick, 3 further stick axis
        axisOffset = 12,
        buttonOffset = 13,
        hatOffset = 14,
        connected = 18,
    };
    static constexpr uint32_t joystickType = 3;

    virtual ~CHostJoysticks() = default;
    virtual bool open() = 0;  // false when the service cannot be had
    virtual void close() = 0;
    // Calls `visit` for each device present, in order, until it returns false.
    virtual void enumerate(bool (*visit)(uint32_t id, uint32_t type, void* context), void* context) = 0;
    virtual bool query(uint32_t id, int query, uint32_t element, uint32_t& answer) = 0;
    virtual void* obtain(uint32_t id) = 0;
    virtual void release(void* device) = 0;  // lets an obtained device go
    // True once after a device came or went, or a device's description changed, since the last
    // call (or since open): enumerating and querying again then tells what is there now.
    virtual bool changed() = 0;
    // Points `block` at the device's current data; false when the device gave none.
    virtual bool read(void* device, const int32_t*& block, uint32_t& words) = 0;
};

CHostJoysticks& hostJoysticks();
void setHostJoysticks(CHostJoysticks* joysticks);  // null restores the host's
CHostJoysticks& defaultHostJoysticks();
