#pragma once

#include <cstdint>

// The host's monotonic clock and sleep.
class CHostClock
{
public:
    virtual ~CHostClock() = default;
    virtual uint64_t nanoTime() = 0;
    virtual void delay(int ticks) = 0;  // ticks of 1/50 s
};

CHostClock& hostClock();
void setHostClock(CHostClock* clock);  // null restores the host's
CHostClock& defaultHostClock();
