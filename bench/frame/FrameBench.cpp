// The frame benchmark: the real game on llvmpipe, with the built content of its program folder.
// Every run is a child process of its own (the game's globals live for one run): it starts the
// program, times its exec to the first menu frame and the parts of that start, then plays a
// fixed stage with a fixed random seed and the ball in play under a scripted paddle, on a
// simulated clock of 60 steps per second, so that every build draws the same frames. It reports
// the milliseconds per frame, a table of the drawing passes and the peak resident memory.
//
// The game draws headless (SDL's offscreen driver) or in a real X window (SDL's x11 driver: the
// picture goes to the X server at each swap, as players on llvmpipe get it), on the user's
// display or on an Xvfb of the window's size; with llvmpipe's own thread count or a given one.
// Beside each run, the floor (quorvantix_frame_floor) fills a window-sized target and presents
// it each frame on the same display and threads: the ratio of the game's frame to it depends
// far less on the machine and its free cores than the milliseconds. A second floor fills a
// screen target instead, the kind the game's default frame is drawn into.
//
//   quorvantix_frame_bench [--configs=a,b] [--sizes=1280x720,1920x1080] [--frames=N] [--warmup=N]
//                          [--repeat=N] [--timing=auto|queries|finish] [--display=offscreen|x|both]
//                          [--threads=1,default] [--against=OTHER_FRAME_BENCH] [--shots=FOLDER]
//
// --against runs another build's frame benchmark interleaved with this one, configuration by
// configuration, so that both are measured under the same load; the tables then show both.
// --timing chooses how the passes are timed: GPU timer queries, finishing the GL queue around
// each pass, or (auto) finishing on a software rasteriser and queries elsewhere.
// --shots writes the last measured frame of the first round of each offscreen run into the
// folder; with --against both builds draw the same frame, and a table compares the pictures
// pixel by pixel.
//
// Each build has a Mesa shader cache of its own for the whole benchmark, filled before the
// measured runs by a short run of every configuration: the starts measured are those of a warm
// cache. The first of those short runs, on an empty cache, gives the cold start.
#include "FrameBenchRun.h"
#include "FrameBenchServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options
{
    std::vector<std::string> configs;
    std::vector<std::string> sizes = {"1280x720", "1920x1080"};
    int frames = 300;
    int warmup = 120;
    int repeat = 1;
    std::string timing = "auto";
    std::vector<std::string> displays = {"offscreen"};
    std::vector<std::string> threads;  // empty: "1,default" with an X window, else "default"
    std::string against;
    std::string shots;
};

// Where and with how many of llvmpipe's threads a run draws.
struct Slot
{
    std::string display;  // "offscreen" or "x"
    std::string threads;  // "default" or a count

    std::string key() const { return display + "/" + threads; }
    std::string where() const { return display == "x" ? "X window" : "offscreen"; }
    std::string threadsLabel() const
    {
        if (threads == "default")
            return "default threads (" + std::to_string(std::thread::hardware_concurrency()) + " CPUs)";
        return "LP_NUM_THREADS=" + threads;
    }
    std::string label() const { return where() + ", " + threadsLabel(); }
};

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool readOption(const std::string& argument, const char* name, std::string& value)
{
    const std::string prefix = std::string("--") + name + "=";
    if (argument.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = argument.substr(prefix.size());
    return true;
}

bool isThreadCount(const std::string& text)
{
    if (text == "default")
        return true;
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::atoi(text.c_str()) > 0;
}

// The runs of one build for one slot, configuration and size, summed up as medians over the runs.
struct Summary
{
    std::vector<RunResult> runs;

    bool empty() const { return runs.empty(); }
    double value(double RunResult::*field) const
    {
        std::vector<double> v;
        for (const RunResult& run : runs)
            if (run.ok)
                v.push_back(run.*field);
        return median(v);
    }
    double pass(const std::string& name, double PassFigure::*field = &PassFigure::medianMs) const
    {
        std::vector<double> v;
        for (const RunResult& run : runs)
            for (const PassFigure& p : run.passes)
                if (p.name == name)
                    v.push_back(p.*field);
        return median(v);
    }
    double work(const std::string& name, std::vector<WorkFigure> RunResult::*list = &RunResult::work) const
    {
        std::vector<double> v;
        for (const RunResult& run : runs)
            for (const WorkFigure& w : run.*list)
                if (w.name == name)
                    v.push_back(w.ms);
        return median(v);
    }
    int failures() const
    {
        return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const RunResult& r) { return !r.ok; }));
    }
    const RunResult* first() const
    {
        for (const RunResult& run : runs)
            if (run.ok)
                return &run;
        return nullptr;
    }
};

struct Results
{
    std::map<std::string, Summary> mine, theirs, floors;
    std::map<std::string, Summary> screenFloors;  // the floor with a screen target, as the game's default frame
    RunResult coldMine, coldTheirs;               // the first start of each build, on an empty shader cache
};

// The slot of the cold start and of the parts of the start: the first with llvmpipe's own
// thread count, as most players have it.
const Slot& referenceSlot(const std::vector<Slot>& slots)
{
    for (const Slot& slot : slots)
        if (slot.threads == "default")
            return slot;
    return slots.front();
}

std::string resultKey(const Slot& slot, const std::string& config, const std::string& size)
{
    return slot.key() + " " + config + " " + size;
}

std::string shotPath(const std::string& folder, const char* build, const std::string& config, const std::string& size)
{
    return folder + "/" + build + "-" + config + "-" + size + ".png";
}

std::string fixed(double value, int decimals = 1)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string fps(double ms)
{
    return ms > 0.0 ? fixed(1000.0 / ms, 1) : "-";
}

std::string ratio(double value, double floor)
{
    return value > 0.0 && floor > 0.0 ? fixed(value / floor, 1) : "-";
}

double workOf(const RunResult& run, const std::string& name)
{
    for (const WorkFigure& w : run.work)
        if (w.name == name)
            return w.ms;
    return 0.0;
}

// Pass names in the order the frames draw them, over every run of both builds.
std::vector<std::string> passOrder(const Summary& a, const Summary* b)
{
    std::vector<std::string> names;
    auto take = [&](const Summary& s) {
        for (const RunResult& run : s.runs)
            for (const PassFigure& p : run.passes)
                if (std::find(names.begin(), names.end(), p.name) == names.end())
                    names.push_back(p.name);
    };
    take(a);
    if (b)
        take(*b);
    return names;
}

void printReport(const Options& options, const std::vector<Slot>& slots, const Results& results,
                 const XServers& servers)
{
    const bool compare = !options.against.empty();
    const std::vector<std::string>& configs = options.configs;
    const Summary none;
    auto find = [&](const std::map<std::string, Summary>& m, const std::string& k) -> const Summary& {
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    };

    // Each size and configuration that this build ran in the slot, with its summaries: this
    // build's, the other's and the floor's.
    auto forEachRun = [&](const Slot& slot, const auto& body) {
        for (const std::string& size : options.sizes)
            for (const std::string& config : configs) {
                const std::string key = resultKey(slot, config, size);
                const Summary& s = find(results.mine, key);
                if (!s.empty())
                    body(config, size, s, find(results.theirs, key), find(results.floors, key));
            }
    };
    using Name = const std::string&;

    for (const std::string& line : servers.describe())
        std::printf("\nX server: %s\n", line.c_str());

    for (const Slot& slot : slots) {
        std::printf("\n## Frame times: %s (median over %d runs of %d frames each, after %d warm-up frames; the "
                    "floor fills a target of the window's size and presents it)\n\n",
                    slot.label().c_str(), options.repeat, options.frames, options.warmup);
        if (compare)
            std::printf(
                "| configuration | size | other ms | other fps | this ms | this fps | speed-up | other CPU ms | "
                "this CPU ms | other main-task CPU ms | this main-task CPU ms | floor ms | floor CPU ms | "
                "other / floor | this / floor |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        else
            std::printf(
                "| configuration | size | ms per frame | fps | mean ms | 90th percentile ms | CPU ms | main-task "
                "CPU ms | floor ms | floor CPU ms | frame / floor | CPU / floor CPU |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        forEachRun(slot, [&](Name config, Name size, const Summary& s, const Summary& o, const Summary& f) {
            const double ms = s.value(&RunResult::frameMedianMs);
            const double cpu = s.value(&RunResult::cpuMs);
            const double floorMs = f.value(&RunResult::frameMedianMs);
            const double floorCpu = f.value(&RunResult::cpuMs);
            if (compare) {
                const double other = o.value(&RunResult::frameMedianMs);
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                            config.c_str(), size.c_str(), fixed(other).c_str(), fps(other).c_str(), fixed(ms).c_str(),
                            fps(ms).c_str(), ms > 0.0 && other > 0.0 ? (fixed(other / ms, 2) + "x").c_str() : "-",
                            fixed(o.value(&RunResult::cpuMs)).c_str(), fixed(cpu).c_str(),
                            fixed(o.value(&RunResult::mainCpuMs)).c_str(),
                            fixed(s.value(&RunResult::mainCpuMs)).c_str(), fixed(floorMs, 2).c_str(),
                            fixed(floorCpu, 2).c_str(), ratio(other, floorMs).c_str(), ratio(ms, floorMs).c_str());
            } else {
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(),
                            size.c_str(), fixed(ms).c_str(), fps(ms).c_str(),
                            fixed(s.value(&RunResult::frameMeanMs)).c_str(),
                            fixed(s.value(&RunResult::frameP90Ms)).c_str(), fixed(cpu).c_str(),
                            fixed(s.value(&RunResult::mainCpuMs)).c_str(), fixed(floorMs, 2).c_str(),
                            fixed(floorCpu, 2).c_str(), ratio(ms, floorMs).c_str(), ratio(cpu, floorCpu).c_str());
            }
        });
    }

    // The floor twice: with the plain target the tables above use, and with a screen target, which
    // the game's default frame is drawn into (and presented from) where the renderer has one.
    for (const Slot& slot : slots) {
        std::printf("\n## Floors: %s, a plain target and a screen target (median ms)\n\n", slot.label().c_str());
        std::printf("| configuration | size | this ms | floor ms | screen-target floor ms | this / floor | "
                    "this / screen-target floor |\n|---|---|---:|---:|---:|---:|---:|\n");
        forEachRun(slot, [&](Name config, Name size, const Summary& s, const Summary&, const Summary& f) {
            const double ms = s.value(&RunResult::frameMedianMs);
            const double floorMs = f.value(&RunResult::frameMedianMs);
            const double screenMs =
                find(results.screenFloors, resultKey(slot, config, size)).value(&RunResult::frameMedianMs);
            std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(), fixed(ms).c_str(),
                        fixed(floorMs, 2).c_str(), fixed(screenMs, 2).c_str(), ratio(ms, floorMs).c_str(),
                        ratio(ms, screenMs).c_str());
        });
    }

    for (const Slot& slot : slots)
        forEachRun(slot, [&](Name config, Name size, const Summary& s, const Summary& o, const Summary&) {
            const RunResult* run = s.first();
            std::printf("\n## Passes: %s at %s, %s (ms per frame, median; timed by %s)\n\n", config.c_str(),
                        size.c_str(), slot.label().c_str(), run ? run->timing.c_str() : "-");
            if (compare)
                std::printf("| pass | other ms | this ms | other CPU ms | this CPU ms |\n|---|---:|---:|---:|---:|\n");
            else
                std::printf("| pass | ms | CPU ms |\n|---|---:|---:|\n");
            const auto cpu = &PassFigure::cpuMs;
            for (const std::string& name : passOrder(s, compare ? &o : nullptr)) {
                if (compare)
                    std::printf("| %s | %s | %s | %s | %s |\n", name.c_str(), fixed(o.pass(name), 2).c_str(),
                                fixed(s.pass(name), 2).c_str(), fixed(o.pass(name, cpu), 2).c_str(),
                                fixed(s.pass(name, cpu), 2).c_str());
                else
                    std::printf("| %s | %s | %s |\n", name.c_str(), fixed(s.pass(name), 2).c_str(),
                                fixed(s.pass(name, cpu), 2).c_str());
            }
            if (compare)
                std::printf("| all passes | %s | %s |\n| whole frame while timed | %s | %s |\n",
                            fixed(o.value(&RunResult::passSumMs), 2).c_str(),
                            fixed(s.value(&RunResult::passSumMs), 2).c_str(),
                            fixed(o.value(&RunResult::timedFrameMs), 2).c_str(),
                            fixed(s.value(&RunResult::timedFrameMs), 2).c_str());
            else
                std::printf("| all passes | %s |\n| whole frame while timed | %s |\n",
                            fixed(s.value(&RunResult::passSumMs), 2).c_str(),
                            fixed(s.value(&RunResult::timedFrameMs), 2).c_str());
        });

    std::printf("\n## Exec to the first menu frame with a warm shader cache, and peak memory in play (median)\n\n");
    if (compare)
        std::printf(
            "| configuration | size | display, threads | other start ms | this start ms | other main-task CPU ms | "
            "this main-task CPU ms | other VmHWM MB | this VmHWM MB |\n"
            "|---|---|---|---:|---:|---:|---:|---:|---:|\n");
    else
        std::printf("| configuration | size | display, threads | start ms | main-task CPU ms | VmHWM MB |\n"
                    "|---|---|---|---:|---:|---:|\n");
    for (const Slot& slot : slots)
        forEachRun(slot, [&](Name config, Name size, const Summary& s, const Summary& o, const Summary&) {
            const double mb = s.value(&RunResult::peakKb) / 1024.0;
            if (compare) {
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(),
                            slot.label().c_str(), fixed(o.value(&RunResult::startMs), 0).c_str(),
                            fixed(s.value(&RunResult::startMs), 0).c_str(),
                            fixed(o.value(&RunResult::startCpuMs), 0).c_str(),
                            fixed(s.value(&RunResult::startCpuMs), 0).c_str(),
                            fixed(o.value(&RunResult::peakKb) / 1024.0).c_str(), fixed(mb).c_str());
            } else {
                std::printf("| %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(), slot.label().c_str(),
                            fixed(s.value(&RunResult::startMs), 0).c_str(),
                            fixed(s.value(&RunResult::startCpuMs), 0).c_str(), fixed(mb).c_str());
            }
        });

    // The cold start against the warm one of the same configuration, size, display and threads.
    const Slot& reference = referenceSlot(slots);
    const std::string first = resultKey(reference, configs.front(), options.sizes.front());
    const Summary& s = find(results.mine, first);
    const Summary& o = find(results.theirs, first);
    std::printf(
        "\n## Exec to the first menu frame with a cold shader cache (one run each) and a warm one (median): "
        "%s at %s, %s\n\n| build | cold start ms | warm start ms | cold main-task CPU ms | warm main-task CPU ms "
        "| cold shader compiles ms | warm shader compiles ms |\n|---|---:|---:|---:|---:|---:|---:|\n",
        configs.front().c_str(), options.sizes.front().c_str(), reference.label().c_str());
    auto coldRow = [&](const char* build, const RunResult& cold, const Summary& warm) {
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", build, cold.ok ? fixed(cold.startMs, 0).c_str() : "-",
                    fixed(warm.value(&RunResult::startMs), 0).c_str(),
                    cold.ok ? fixed(cold.startCpuMs, 0).c_str() : "-",
                    fixed(warm.value(&RunResult::startCpuMs), 0).c_str(),
                    cold.ok ? fixed(workOf(cold, "shader compiles")).c_str() : "-",
                    fixed(warm.work("shader compiles")).c_str());
    };
    if (compare)
        coldRow("other", results.coldTheirs, o);
    coldRow("this", results.coldMine, s);

    if (const RunResult* run = s.first()) {
        std::printf("\n## Parts of the start: %s at %s, %s (ms, median; each part without the parts nested in it)\n\n",
                    configs.front().c_str(), options.sizes.front().c_str(), reference.label().c_str());
        if (compare)
            std::printf("| part | other | this |\n|---|---:|---:|\n");
        else
            std::printf("| part | ms |\n|---|---:|\n");
        for (auto list : {&RunResult::phases, &RunResult::work}) {
            if (list == &RunResult::work)
                std::printf(compare ? "| of which: | | |\n" : "| of which: | |\n");
            for (const WorkFigure& w : run->*list) {
                if (compare)
                    std::printf("| %s | %s | %s |\n", w.name.c_str(), fixed(o.work(w.name, list)).c_str(),
                                fixed(s.work(w.name, list)).c_str());
                else
                    std::printf("| %s | %s |\n", w.name.c_str(), fixed(s.work(w.name, list)).c_str());
            }
        }
    }

    if (compare && !options.shots.empty()) {
        std::printf("\n## Pictures of the same frame, other build against this one (channel difference above 2)\n\n"
                    "| configuration | size | pixels that differ | share | largest difference |\n"
                    "|---|---|---:|---:|---:|\n");
        for (const std::string& size : options.sizes)
            for (const std::string& config : configs) {
                long differing = 0, total = 0;
                int largest = 0;
                if (!comparePictures(shotPath(options.shots, "other", config, size),
                                     shotPath(options.shots, "this", config, size), 2, differing, largest, total)) {
                    std::printf("| %s | %s | - | - | - |\n", config.c_str(), size.c_str());
                    continue;
                }
                std::printf("| %s | %s | %ld | %s%% | %d |\n", config.c_str(), size.c_str(), differing,
                            fixed(100.0 * static_cast<double>(differing) / static_cast<double>(total), 3).c_str(),
                            largest);
            }
    }

    int failed = 0;
    for (const auto* map : {&results.mine, &results.theirs, &results.floors, &results.screenFloors})
        for (const auto& entry : *map)
            failed += entry.second.failures();
    if (failed)
        std::printf("\n%d run(s) failed; their log lines are above.\n", failed);
}

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--configs=a,b] [--sizes=WxH,...] [--frames=N] [--warmup=N] [--repeat=N] "
                 "[--timing=auto|queries|finish] [--display=offscreen|x|both] [--threads=1,default] "
                 "[--against=OTHER_FRAME_BENCH] [--shots=FOLDER]\nconfigurations:",
                 program);
    for (const BenchConfig& config : benchConfigs())
        std::fprintf(stderr, " %s", config.name);
    std::fprintf(stderr, "\n");
    return 2;
}

// The display of a slot for windows of `size`, into the request; false when there is none.
bool placeRun(const Slot& slot, const std::string& size, XServers& servers, RunRequest& request)
{
    request.threads = slot.threads;
    request.display = RunDisplay();
    return slot.display != "x" || servers.displayFor(size, request.display);
}

RunRequest makeRequest(const Options& options, const std::string& config, const std::string& size, int frames,
                       int warmup)
{
    RunRequest request;
    request.config = config;
    request.size = size;
    request.frames = frames;
    request.warmup = warmup;
    request.timing = options.timing;
    return request;
}

RunResult runPlaced(bool placed, const std::string& program, const RunRequest& request)
{
    return placed ? runInChild(program, request) : RunResult();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child")
        return runChild(argc, argv);

    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        if (readOption(argument, "configs", value)) {
            options.configs = splitList(value);
        } else if (readOption(argument, "sizes", value)) {
            options.sizes = splitList(value);
        } else if (readOption(argument, "frames", value)) {
            options.frames = std::max(10, std::atoi(value.c_str()));
        } else if (readOption(argument, "warmup", value)) {
            options.warmup = std::max(0, std::atoi(value.c_str()));
        } else if (readOption(argument, "repeat", value)) {
            options.repeat = std::max(1, std::atoi(value.c_str()));
        } else if (readOption(argument, "timing", value)) {
            options.timing = value;
        } else if (readOption(argument, "display", value) &&
                   (value == "offscreen" || value == "x" || value == "both")) {
            options.displays =
                value == "both" ? std::vector<std::string>{"offscreen", "x"} : std::vector<std::string>{value};
        } else if (readOption(argument, "threads", value)) {
            options.threads = splitList(value);
            if (options.threads.empty() || !std::all_of(options.threads.begin(), options.threads.end(), isThreadCount))
                return usage(argv[0]);
        } else if (readOption(argument, "against", value)) {
            options.against = value;
        } else if (readOption(argument, "shots", value)) {
            options.shots = value;
        } else {
            return usage(argv[0]);
        }
    }
    if (options.configs.empty())
        for (const BenchConfig& config : benchConfigs())
            options.configs.push_back(config.name);
    for (const std::string& name : options.configs)
        if (!findBenchConfig(name)) {
            std::fprintf(stderr, "unknown configuration %s\n", name.c_str());
            return 2;
        }
    if (options.sizes.empty())
        return usage(argv[0]);
    if (options.threads.empty()) {
        const bool window = std::find(options.displays.begin(), options.displays.end(), "x") != options.displays.end();
        options.threads = window ? std::vector<std::string>{"1", "default"} : std::vector<std::string>{"default"};
    }
    std::vector<Slot> slots;
    for (const std::string& display : options.displays)
        for (const std::string& threads : options.threads)
            slots.push_back({display, threads});

    const std::string self = selfPath(argv[0]);
    const std::string floorProgram = (std::filesystem::path(self).parent_path() / "quorvantix_frame_floor").string();
    const bool compare = !options.against.empty();
    char cacheTemplate[] = "/tmp/quorvantix-frame-cache-XXXXXX";
    const char* cacheRoot = mkdtemp(cacheTemplate);
    if (!cacheRoot) {
        std::fprintf(stderr, "no folder for the shader caches\n");
        return 1;
    }
    const std::string cacheMine = std::string(cacheRoot) + "/this", cacheTheirs = std::string(cacheRoot) + "/other";
    std::filesystem::create_directories(cacheMine);
    std::filesystem::create_directories(cacheTheirs);

    XServers servers;
    Results results;
    {
        // Every configuration once, shortly, so that each build's cache holds its programs; the
        // first run finds the cache empty.
        const Slot& slot = referenceSlot(slots);
        const std::string& size = options.sizes.front();
        for (const bool other : compare ? std::vector<bool>{false, true} : std::vector<bool>{false})
            for (const std::string& config : options.configs) {
                std::fprintf(stderr, "filling the shader cache of %s: %s\n", other ? "the other build" : "this build",
                             config.c_str());
                RunRequest request = makeRequest(options, config, size, 10, 0);
                const bool placed = placeRun(slot, size, servers, request);
                request.shaderCache = other ? cacheTheirs : cacheMine;
                const RunResult run = runPlaced(placed, other ? options.against : self, request);
                if (config == options.configs.front())
                    (other ? results.coldTheirs : results.coldMine) = run;
            }
    }

    // The pictures come from the offscreen driver, whose screen keeps the frame after the swap.
    const auto offscreen =
        std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.display == "offscreen"; });
    const Slot* shotSlot = offscreen == slots.end() ? nullptr : &*offscreen;
    for (int round = 0; round < options.repeat; ++round)
        for (const std::string& size : options.sizes)
            for (const std::string& config : options.configs)
                for (size_t slotIndex = 0; slotIndex < slots.size(); ++slotIndex) {
                    const Slot& slot = slots[slotIndex];
                    const std::string key = resultKey(slot, config, size);
                    RunRequest request = makeRequest(options, config, size, options.frames, options.warmup);
                    const bool placed = placeRun(slot, size, servers, request);
                    request.shaderCache = cacheMine;
                    results.floors[key].runs.push_back(runPlaced(placed, floorProgram, request));
                    RunRequest screenFloor = request;
                    screenFloor.screenTarget = true;
                    results.screenFloors[key].runs.push_back(runPlaced(placed, floorProgram, screenFloor));

                    RunRequest otherRequest = request;
                    otherRequest.shaderCache = cacheTheirs;
                    if (!options.shots.empty() && round == 0 && &slot == shotSlot) {
                        request.shot = shotPath(options.shots, "this", config, size);
                        otherRequest.shot = shotPath(options.shots, "other", config, size);
                    }
                    // Alternate which build goes first, so that neither always meets the same load.
                    const bool otherFirst = compare && (round + slotIndex) % 2 == 1;
                    if (otherFirst)
                        results.theirs[key].runs.push_back(runPlaced(placed, options.against, otherRequest));
                    results.mine[key].runs.push_back(runPlaced(placed, self, request));
                    if (compare && !otherFirst)
                        results.theirs[key].runs.push_back(runPlaced(placed, options.against, otherRequest));
                    const RunResult& last = results.mine[key].runs.back();
                    const RunResult& floor = results.floors[key].runs.back();
                    std::fprintf(stderr, "round %d %s %s, %s: %s ms per frame, floor %s ms\n", round + 1,
                                 config.c_str(), size.c_str(), slot.label().c_str(),
                                 last.ok ? fixed(last.frameMedianMs).c_str() : "failed",
                                 floor.ok ? fixed(floor.frameMedianMs, 2).c_str() : "failed");
                }
    printReport(options, slots, results, servers);
    std::filesystem::remove_all(cacheRoot);
    return 0;
}
