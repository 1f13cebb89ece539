#pragma once

#include "HostDisplay.h"
#include "HostSystem.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// What the programs of the frame benchmark share: the game's runs and the floor are started
// with the same arguments, on the same hosts, and answer in the same lines.

// The arguments of a measured run, after "--child" (the floor takes them without it).
struct ChildArguments
{
    std::string size = "1280x720";  // "WxH"
    std::string timing = "auto";
    std::string shot;
    int frames = 300;
    int warmup = 120;
    int64_t spawnedNs = -1;     // the parent's monotonic clock just before the exec; -1 unknown
    bool screenTarget = false;  // the floor's target is a screen target, as the game's default frame is
};

ChildArguments readChildArguments(int argc, char** argv, int first);

// The program folder of this build: the game, its data archive and the generated content.
class BenchSystem : public CHostSystem
{
public:
    std::string programDirectory() override;
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    std::string languageString() override { return "en_GB.UTF-8"; }
};

// The host's display; on SDL's offscreen driver with a desktop large enough for every size
// measured: that driver reports 1024 x 768, and a window larger than the desktop would shrink.
// A real X server (Xvfb of the window's size) keeps its own desktop, so that the window opens
// on it and not beside it.
class BenchDisplay : public CHostDisplay
{
public:
    bool desktopSize(int& width, int& height, int& depth) override;
    uint32_t bestModeId(int width, int height, int depth) override;
    DisplayScreen* openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth) override;
    void closeScreen(DisplayScreen* screen) override;
    void* openWindow(const HostWindowRequest& request) override;
    void windowInnerSize(void* window, int& width, int& height) override;
    void closeWindow(void* window) override;
    bool decodePicture(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width,
                       int& height) override;
};

// Installs the benchmark's system and display, enters the program folder, takes the window size
// and opens the log in the run's own folder.
void installBenchHosts(const ChildArguments& arguments);

double milliseconds(std::chrono::steady_clock::duration d);
// Since the exec when the parent gave its time, else since `fallback` (the start of main).
double msSinceSpawn(const ChildArguments& arguments, std::chrono::steady_clock::time_point fallback);
int64_t monotonicNs();  // the clock that std::chrono::steady_clock reads

// CPU time of every thread of the process (the rasteriser's included): less sensitive to the
// machine's load than the wall time.
double processCpuMs();
// The main task's own: where it is near the frame time, the frame waits for the main task, not
// for the rasteriser's threads.
double mainTaskCpuMs();
long statusKb(const char* field);  // "VmHWM:" (the peak), "VmRSS:" (now)

double median(std::vector<double> values);  // 0 for none
double mean(const std::vector<double>& values);
double percentile(std::vector<double> values, double p);

// The measured frames as the parent reads them: "frame" with the median, mean and 90th
// percentile in ms, then the CPU time per frame of all threads and of the main task.
void printFrameLine(const std::vector<double>& frameMs, double cpuPerFrame, double mainPerFrame);
// The size of the surface drawn into, so that the parent sees a window that did not open at
// the size asked for.
void printSurfaceLine(int width, int height);
