/*
 * Lets the window, clock, system and joystick services be swapped: an accessor looks at its
 * installed pointer on each call and falls back to the default when it is null.
 */
#include "HostClock.h"
#include "HostJoysticks.h"
#include "HostSystem.h"
#include "HostWindow.h"

namespace {
// Not owned: the setters just store the pointer, so an installed object must outlive its use here.
CHostWindow* installedWindow = nullptr;
CHostClock* installedClock = nullptr;
CHostSystem* installedSystem = nullptr;
}

CHostWindow& hostWindow()
{
    return installedWindow ? *installedWindow : defaultHostWindow();
}

void setHostWindow(CHostWindow* window)
{
    installedWindow = window;
}

CHostClock& hostClock()
{
    return installedClock ? *installedClock : defaultHostClock();
}

void setHostClock(CHostClock* clock)
{
    installedClock = clock;
}

CHostSystem& hostSystem()
{
    return installedSystem ? *installedSystem : defaultHostSystem();
}

void setHostSystem(CHostSystem* system)
{
    installedSystem = system;
}

namespace {
CHostJoysticks* installedJoysticks = nullptr;
}

CHostJoysticks& hostJoysticks()
{
    return installedJoysticks ? *installedJoysticks : defaultHostJoysticks();
}

void setHostJoysticks(CHostJoysticks* joysticks)
{
    installedJoysticks = joysticks;
}
