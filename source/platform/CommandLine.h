#pragma once

#include <string>
#include <vector>

// What the program's arguments ask for before anything starts. An argument that begins with '-'
// is an option; every other one is a tooltype (Tooltypes.h), which these leave alone.
enum class StartRequest
{
    play,         // no option: the game starts
    showHelp,     // -h, --help
    showVersion,  // -V, --version
    badOption,    // any other option
};

struct CommandLine
{
    StartRequest request = StartRequest::play;
    std::string option;  // the option that decided; for badOption the one that is not known
};

// The first option decides.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// How to start the program: the tooltypes with their meanings, the options, and the folders of
// the data, the records and the log as they are for this start.
std::string usageText(const std::string& dataFolder);
// "quorvantix <version>".
std::string versionText();
