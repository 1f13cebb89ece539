#pragma once

#include "FakeHosts.h"
#include "FakeRequester.h"

// The host fakes that the framework's and the game's tests need, installed for the object's
// life: a clock, the system (language, paths), joysticks (none unless given) and a requester
// that answers 0. Tests that draw or read window messages add a FakeWindow.
struct HostFakes
{
    FakeClock clock;
    FakeHostSystem system;
    FakeJoysticks joysticks;
    FakeRequester requester{0};
};
