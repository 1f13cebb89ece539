/*
 * Runs a program as a child process in a prepared environment and reports how it ended. A test
 * composes the environment with programEnvironment and hands it to runProgram along with a program
 * path, such as the one from builtProgram. The child's output goes to files in a temporary folder,
 * not to pipes, so the parent can poll for the end without draining anything; the files are read
 * once the child is gone.
 */
#include "ProgramProcess.h"

#include "TempFolder.h"

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::vector<std::string> programEnvironment(const std::string& home, const std::vector<std::string>& extra)
{
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin",      "HOME=" + home,
                                            "TMPDIR=" + home + "/tmp", "XDG_DATA_HOME=" + home + "/data",
                                            "SDL_AUDIODRIVER=dummy",   "QUORVANTIX_REQUESTER=auto"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    // TMPDIR points here, so the folder has to exist before the run; one that is already there is
    // accepted.
    std::filesystem::create_directories(home + "/tmp");
    return environment;
}

std::string builtProgram()
{
    return std::string(QV_BIN_DIR) + "/quorvantix";
}

ProgramProcess runProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& where, int guardSeconds)
{
    ProgramProcess run;
    TempFolder streams;
    const std::string outPath = streams / "out", errPath = streams / "err";

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading standard input gives end of file at once instead of waiting on a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Changes the folder of the child alone; the parent keeps its current directory.
    posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A program that could not be started gives the defaults: ended false, exitCode -1, no output.
    if (spawned != 0)
        return run;

    int status = 0;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    pid_t done = 0;
    // With WNOHANG waitpid answers 0 while the child runs, so the loop looks every 20 ms until the
    // child ends or the guard passes.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        // The second waitpid collects the killed child, so no zombie stays and its output files
        // are final before they are read.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (done == child && WIFEXITED(status)) {
        run.ended = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (done == child) {
        run.ended = true;  // ended by a signal of its own making (a crash)
    }
    run.out = readFileBytes(outPath);
    run.err = readFileBytes(errPath);
    return run;
}
