#pragma once

#include <string>

// Reads "update.ini" (build number, version, address) from the current directory and, for a
// build above 4, asks whether to update. When the user agrees the update tool is started from
// the program's directory. True when the tool was started and the program must end now.
bool checkForUpdate(const std::string& programName);

// Starts the update tool in the background to look for updates; a failure is logged.
void startUpdateTool();
