#pragma once

// Objects made for the whole run that nothing deletes (the game's screens, levels and models, the
// textures and fonts of the resource manager) are handed here when their owner goes: they stay
// reachable until the process ends, so that a leak checker tells them from real leaks. Main task
// only; null is ignored.
void keepForTheRun(const void* object);
