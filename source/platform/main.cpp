// The program's entry: start-up, the window event loop and the shut-down.
#include "ActivityPort.h"
#include "CommandLine.h"
#include "EventLoop.h"
#include "HostClock.h"
#include "HostDisplay.h"
#include "HostSystem.h"
#include "InputCodes.h"
#include "Log.h"
#include "StoragePaths.h"
#include "Tooltypes.h"
#include "UpdateCheck.h"

#include <cstdio>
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

// The answer to an option (the usage, the version, or the usage for one not known) and the
// exit code that goes with it.
int answerOption(const CommandLine& line, const std::string& dataFolder)
{
    switch (line.request) {
    case StartRequest::showHelp: std::fputs(usageText(dataFolder).c_str(), stdout); return 0;
    case StartRequest::showVersion: std::puts(versionText().c_str()); return 0;
    default:
        std::fprintf(stderr, "quorvantix: unknown option %s\n%s", line.option.c_str(), usageText(dataFolder).c_str());
        return 2;
    }
}

const char noDisplayText[] = "no display found (set DISPLAY, or start it from a desktop session)";

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Loose files and data.bin are read from the data folder: beside the program in a build, in
    // the data folder of the installed tree otherwise.
    const std::string dataFolder = dataDirectory(hostSystem().programDirectory());
    const CommandLine commandLine = readCommandLine(arguments);
    if (commandLine.request != StartRequest::play)
        return answerOption(commandLine, dataFolder);

    const std::string previousDirectory = currentDirectory();
    changeDirectory(dataFolder);
    const std::string programName = programNameOf(argc > 0 ? argv[0] : nullptr);
    readTooltypes(arguments);

    // The log first, so that what the start-up reports is kept with the rest.
    openLogFile(temporaryPath("Morlune.log"));

    // Without a display the window would open nowhere: say so and end, rather than run unseen.
    if (!hostDisplay().displayFound()) {
        log(engineTag, noDisplayText);
        printToStandardError(std::string("quorvantix: ") + noDisplayText);
        if (!previousDirectory.empty())
            changeDirectory(previousDirectory);
        return 1;
    }

    if (checkForUpdate(programName)) {
        if (!previousDirectory.empty())
            changeDirectory(previousDirectory);
        return 0;
    }
    startUpdateTool();

    keyStates = new float[keyStateCount]();

    CActivityPort* activity = createGameActivity();
    activity->onCreate();
    activity->onResume();
    if (!activity->quitRequested())  // set by onCreate when no render surface opened
        runEventLoop(*activity);

    activity->onExit();
    const int exitCode = activity->exitStatus();
    delete activity;
    hostClock().delay(150);

    delete[] keyStates;
    keyStates = nullptr;
    if (!previousDirectory.empty())
        changeDirectory(previousDirectory);
    return exitCode;
}
