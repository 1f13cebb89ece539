#pragma once

#include "FrameBenchHost.h"

#include <string>
#include <vector>

// A set of the game's settings ("config.xml" attributes). The default configuration writes no
// file at all, as on a new user's machine; the others write every setting, so that only the
// named one differs from the default.
struct BenchConfig
{
    const char* name;
    const char* attributes;  // null: no settings file
};

const std::vector<BenchConfig>& benchConfigs();
const BenchConfig* findBenchConfig(const std::string& name);

// Where a run draws: SDL's offscreen driver, or a window of SDL's x11 driver on an X server.
struct RunDisplay
{
    bool x = false;
    std::string name;       // the X display (":N")
    std::string authority;  // its authority file; empty: the user's own
};

struct RunRequest
{
    std::string config;
    std::string size;  // "WxH"
    int frames = 300;
    int warmup = 120;
    std::string timing = "auto";  // "auto", "queries" or "finish"
    std::string shot;             // a PNG of the last measured frame, when not empty
    RunDisplay display;
    std::string threads = "default";  // llvmpipe's threads (LP_NUM_THREADS); "default": its own choice
    std::string shaderCache;          // Mesa's shader cache folder; empty: the user's own
    bool screenTarget = false;        // the floor's: fill a screen target (createScreenTarget)
};

struct PassFigure
{
    std::string name;
    double medianMs;
    double meanMs;
    double cpuMs;  // CPU time of all threads, median; finishing the queue only
};

struct WorkFigure
{
    std::string name;
    double ms;
    double count;
};

struct RunResult
{
    bool ok = false;
    double startMs = 0.0;     // the program's exec to its first menu frame
    double startCpuMs = 0.0;  // CPU time of the main task in it
    double frameMedianMs = 0.0, frameMeanMs = 0.0, frameP90Ms = 0.0;
    double cpuMs = 0.0;         // CPU time of all threads per frame
    double mainCpuMs = 0.0;     // CPU time of the main task per frame
    double timedFrameMs = 0.0;  // median frame while the passes were timed
    double passSumMs = 0.0;     // median of the frames' pass sums
    double peakKb = 0.0;        // VmHWM at the end of play
    int surfaceWidth = 0, surfaceHeight = 0;
    std::string timing;
    std::vector<PassFigure> passes;
    std::vector<WorkFigure> work;
    std::vector<WorkFigure> phases;  // of the start, in order
};

std::string selfPath(const char* argument0);
// Runs `program --child ...` with a folder of its own for records and the log, on the request's
// display, threads and shader cache; its answer. A run that drew into a surface of another size
// than the one asked for failed.
RunResult runInChild(const std::string& program, const RunRequest& request);
// How far two pictures of the same frame differ: pixels with any channel off by more than
// `tolerance`, and the largest channel difference. False when either cannot be read or their
// sizes differ.
bool comparePictures(const std::string& a, const std::string& b, int tolerance, long& differing, int& largest,
                     long& total);
// The child's side: the game itself; prints its figures on the standard output.
int runChild(int argc, char** argv);
