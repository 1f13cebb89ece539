/*
 * Stubs for file watching: creation yields null, no change is reported.
 */
#include "FileWatch.h"

FileWatch* createFileWatch(const std::string&)
{
    return nullptr;
}

void destroyFileWatch(FileWatch* watch)
{
    delete watch;
}

bool fileWatchChanged(FileWatch*)
{
    return false;
}
