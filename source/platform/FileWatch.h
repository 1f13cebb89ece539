#pragma once

#include <string>

// A watch on a file's changes. This host offers none: no watch is made and none reports a change.
struct FileWatch
{
    std::string name;
};

FileWatch* createFileWatch(const std::string& name);  // null: no watches here
void destroyFileWatch(FileWatch* watch);               // nothing for null
bool fileWatchChanged(FileWatch* watch);               // false
