// The program's entry: start-up, the window event loop and the shut-down.
#include "EventLoop.h"
#include "GameActivity.h"
#include "HostClock.h"
#include "HostSystem.h"
#include "InputCodes.h"
#include "Log.h"
#include "StoragePaths.h"
#include "Tooltypes.h"
#include "UpdateCheck.h"

#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string currentDirectory()
{
    char path[4096];
    return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

std::string programNameOf(const char* argument0)
{
    std::string name = argument0 ? argument0 : "quorvantix";
    std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string previousDirectory = currentDirectory();
    // Loose files and data.bin are read from the data folder: beside the program in a build, in
    // the data folder of the installed tree otherwise.
    changeDirectory(dataDirectory(hostSystem().programDirectory()));
    const std::string programName = programNameOf(argc > 0 ? argv[0] : nullptr);
    readTooltypes(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));

    // The log first, so that what the start-up reports is kept with the rest.
    openLogFile(temporaryPath("Morlune.log"));

    if (checkForUpdate(programName)) {
        if (!previousDirectory.empty())
            changeDirectory(previousDirectory);
        return 0;
    }
    startUpdateTool();

    keyStates = new float[keyStateCount]();

    GameActivity* activity = createGameActivity();
    activity->onCreate();
    activity->onResume();
    if (!activity->quit)  // set by onCreate when no render surface opened
        runEventLoop(*activity);

    activity->onExit();
    const int exitCode = activity->exitCode;
    delete activity;
    hostClock().delay(150);

    delete[] keyStates;
    keyStates = nullptr;
    if (!previousDirectory.empty())
        changeDirectory(previousDirectory);
    return exitCode;
}
