/*
 * Holds the content hooks; loadLevel skips frame time and returns null.
 */
#include "MainActivity.h"

void MainActivity::loadContent() {}

void MainActivity::readTuningFile(const std::string&) {}

CLevel* MainActivity::loadLevel(int32_t)
{
    skipFrameTime();
    return nullptr;
}
