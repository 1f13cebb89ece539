/*
 * Runs the packer as a child process and waits for it; a failed start, a failed wait, an end by
 * signal and a nonzero exit code all give false.
 */
#include "PackerRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

bool packFolder(const std::string& folder, const std::string& output, bool encrypt)
{
    std::string tool = std::string(QV_TOOL_DIR) + "/quorvantix_packer";
    std::string option = "--encrypt";
    // argv holds pointers into `tool` and `option`, so both are named strings that live past the
    // spawn.
    std::vector<char*> argv = {&tool[0]};
    if (encrypt)
        argv.push_back(&option[0]);
    argv.insert(argv.end(), {const_cast<char*>(folder.c_str()), const_cast<char*>(output.c_str()), nullptr});
    pid_t child;
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
