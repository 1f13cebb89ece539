/*
 * Prepares a benchmark child process and supplies its measurements. Options are parsed into a
 * ChildArguments, which installBenchHosts then uses while registering the bench system and display
 * hosts. The display host passes its calls on to the default display, changing only the desktop
 * size it reports under SDL's offscreen driver. The remaining functions read clocks and process
 * status, reduce samples to statistics and print tab-separated result lines to stdout.
 */
#include "FrameBenchHost.h"

#include "InputCodes.h"
#include "Tooltypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

// The forwarders need the default display here; going through the one set by setHostDisplay would
// lead back into BenchDisplay.
CHostDisplay& host()
{
    return defaultHostDisplay();
}

bool onOffscreenDriver()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

// Joins whole seconds and nanoseconds into fractional milliseconds: 2 s and 500000000 ns give
// 2500.0.
double cpuClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1.0e3 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

}  // namespace

// Parsing starts at index first. Unknown options are ignored, a repeated option keeps its last
// value, and absent ones keep the struct's defaults. Non-numeric counts become 0 through atoi.
ChildArguments readChildArguments(int argc, char** argv, int first)
{
    ChildArguments arguments;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        // rfind with position 0 matches only at the start of the string. Each substr or pointer
        // offset must equal its prefix length, here 7.
        if (a.rfind("--size=", 0) == 0)
            arguments.size = a.substr(7);
        else if (a.rfind("--frames=", 0) == 0)
            arguments.frames = std::atoi(a.c_str() + 9);
        else if (a.rfind("--warmup=", 0) == 0)
            arguments.warmup = std::atoi(a.c_str() + 9);
        else if (a.rfind("--timing=", 0) == 0)
            arguments.timing = a.substr(9);
        else if (a.rfind("--shot=", 0) == 0)
            arguments.shot = a.substr(7);
        else if (a.rfind("--spawned=", 0) == 0)
            arguments.spawnedNs = std::atoll(a.c_str() + 10);
        else if (a == "--screen-target")
            arguments.screenTarget = true;
    }
    return arguments;
}

std::string BenchSystem::programDirectory()
{
    return QV_BIN_DIR;
}

// With the offscreen driver this succeeds even if the default display knows no size, raising each
// dimension separately: 1920x1080 becomes 3840x2160, while 5120x1440 becomes 5120x2160.
bool BenchDisplay::desktopSize(int& width, int& height, int& depth)
{
    const bool known = host().desktopSize(width, height, depth);
    if (!onOffscreenDriver())
        return known;
    if (!known)
        depth = 24;
    width = std::max(width, 3840);
    height = std::max(height, 2160);
    return true;
}

uint32_t BenchDisplay::bestModeId(int width, int height, int depth)
{
    return host().bestModeId(width, height, depth);
}

DisplayScreen* BenchDisplay::openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth)
{
    return host().openScreen(likeDesktop, modeId, width, height, depth);
}

void BenchDisplay::closeScreen(DisplayScreen* screen)
{
    host().closeScreen(screen);
}

void* BenchDisplay::openWindow(const HostWindowRequest& request)
{
    return host().openWindow(request);
}

void BenchDisplay::windowInnerSize(void* window, int& width, int& height)
{
    host().windowInnerSize(window, width, height);
}

void BenchDisplay::closeWindow(void* window)
{
    host().closeWindow(window);
}

bool BenchDisplay::decodePicture(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width,
                                 int& height)
{
    return host().decodePicture(bytes, size, rgba, width, height);
}

void installBenchHosts(const ChildArguments& arguments)
{
    // Static storage keeps both objects alive after this function returns, since their addresses
    // are handed to the host setters.
    static BenchSystem system;
    static BenchDisplay display;
    setHostSystem(&system);
    setHostDisplay(&display);
    changeDirectory(system.programDirectory());
    readTooltypes({"screenSize=" + arguments.size});
    openLogFile(temporaryPath("Morlune.log"));
    // The trailing parentheses zero every entry, so no state starts out indeterminate.
    keyStates = new float[keyStateCount]();
}

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

int64_t monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widening before the multiplication keeps the product in 64 bits.
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double msSinceSpawn(const ChildArguments& arguments, std::chrono::steady_clock::time_point fallback)
{
    // A negative stamp means no spawn time is available, so timing starts at fallback instead.
    // Otherwise the stamp must come from CLOCK_MONOTONIC, which processes on the same machine
    // share.
    if (arguments.spawnedNs < 0)
        return milliseconds(std::chrono::steady_clock::now() - fallback);
    return static_cast<double>(monotonicNs() - arguments.spawnedNs) / 1.0e6;
}

double processCpuMs()
{
    return cpuClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

// Reads the calling thread's CPU clock, so it has to be called on the main thread to give that
// thread's time.
double mainTaskCpuMs()
{
    return cpuClockMs(CLOCK_THREAD_CPUTIME_ID);
}

// The field must include its colon, as in "VmRSS:"; atol then skips the padding and stops before
// the unit. Returns 0 if no line matches or the file cannot be read.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n);
    return 0;
}

// Takes a copy so sorting leaves the caller's sample order intact. An even count averages the
// middle pair: 1, 2, 4, 9 gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Truncates to an index without interpolating: 20 values at 0.9 pick index 18. The clamp keeps
    // p = 1.0 on the last element; p must not be negative.
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

// Column order is median, mean, 90th percentile, then the two CPU figures; the first three print
// as 0.000 when there are no samples.
void printFrameLine(const std::vector<double>& frameMs, double cpuPerFrame, double mainPerFrame)
{
    std::printf("frame\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", median(frameMs), mean(frameMs), percentile(frameMs, 0.9),
                cpuPerFrame, mainPerFrame);
}

void printSurfaceLine(int width, int height)
{
    std::printf("surface\t%d\t%d\n", width, height);
}
