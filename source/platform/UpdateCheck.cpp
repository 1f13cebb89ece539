#include "UpdateCheck.h"

#include "HostSystem.h"
#include "Log.h"
#include "Requester.h"
#include "TextUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const updateToolName = "Vandrope";

// Never found through the search path: always the copy beside the program.
std::string updateToolPath()
{
    return hostSystem().programDirectory() + "/" + updateToolName;
}

}  // namespace

bool checkForUpdate(const std::string& programName)
{
    std::FILE* file = std::fopen("update.ini", "r");
    if (!file)
        return false;
    char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    size_t got = std::fread(buffer, 1, 255, file);
    (void)got;
    std::fclose(file);
    const std::string text(buffer);  // up to the first zero byte

    std::vector<std::string> fields = splitString(text, ",");
    if (fields.size() < 3)
        return false;
    long long build = std::strtoll(fields[0].c_str(), nullptr, 0);
    if (build <= 4)
        return false;

    const std::string message = "A new update of Quorvantix (V" + fields[1] + ") is online";
    if (!showRequester("Update ?", message, "YES please update", "No maybe next time"))
        return false;

    // Each value is one argument of its own, so nothing in the file can change the command.
    std::string address = fields[2];
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
        address.pop_back();
    std::vector<std::string> arguments = {updateToolName, "Executable=" + programName, "Url=" + address};
    if (!hostSystem().startProgram(updateToolPath(), arguments)) {
        log(engineTag, "the update tool could not be started; the game starts instead");
        return false;
    }
    return true;
}

void startUpdateTool()
{
    hostSystem().startProgram(updateToolPath(), {updateToolName, "GameID=25"});
}
