#pragma once

#include <string>
#include <vector>

// The built program (build/<dir>/bin/quorvantix) run as a person runs it: a process of its own
// with its arguments, in a folder of its own, with an environment that holds only what is given
// here (no display, no session of whoever runs the tests).
struct ProgramProcess
{
    bool ended = false;  // false: it was still running at the guard and was killed
    int exitCode = -1;   // when it ended by itself
    std::string out;     // its standard output and error, whole
    std::string err;
};

// The environment of such a run in `home`: PATH, HOME, TMPDIR (home/tmp, where the log goes) and
// XDG_DATA_HOME (home/data), SDL's dummy audio driver and the automatic requesters; then `extra`
// ("NAME=VALUE" each).
std::vector<std::string> programEnvironment(const std::string& home, const std::vector<std::string>& extra = {});

// Runs `program` with the arguments and the environment in the folder `where`. A run that has not
// ended after `guardSeconds` is killed: a guard against a hang, not a measure of speed.
ProgramProcess runProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& where,
                          int guardSeconds = 120);

// The built program.
std::string builtProgram();
