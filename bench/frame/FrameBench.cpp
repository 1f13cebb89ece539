// The frame benchmark: the real game, headless on llvmpipe (SDL's offscreen video driver), with
// the built content of its program folder. Every run is a child process of its own (the game's
// globals live for one run): it starts the program, times the start to the first menu frame and
// its parts, then plays a fixed stage with a fixed random seed and the ball in play under a
// scripted paddle, on a simulated clock of 60 steps per second, so that every build draws the
// same frames. It reports the milliseconds per frame, a table of the drawing passes and the peak
// resident memory.
//
//   quorvantix_frame_bench [--configs=a,b] [--sizes=1280x720,1920x1080] [--frames=N] [--warmup=N]
//                          [--repeat=N] [--timing=auto|queries|finish] [--against=OTHER_FRAME_BENCH]
//                          [--shots=FOLDER]
//
// --against runs another build's frame benchmark interleaved with this one, configuration by
// configuration, so that both are measured under the same load; the tables then show both.
// --timing chooses how the passes are timed: GPU timer queries, finishing the GL queue around
// each pass, or (auto) finishing on a software rasteriser and queries elsewhere.
// --shots writes the last measured frame of the first round of each run into the folder; with
// --against both builds draw the same frame, and a table compares the pictures pixel by pixel.
#include "FrameBenchRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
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
    std::string against;
    std::string shots;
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

// The runs of one build for one configuration and size, summed up as medians over the runs.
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

void printReport(const Options& options, const std::vector<std::string>& configs,
                 const std::map<std::string, Summary>& mine, const std::map<std::string, Summary>& theirs)
{
    const bool compare = !options.against.empty();
    auto key = [](const std::string& config, const std::string& size) { return config + " " + size; };
    const Summary none;
    auto find = [&](const std::map<std::string, Summary>& m, const std::string& k) -> const Summary& {
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    };

    std::printf("\n## Frame times (median over %d runs of %d frames each, after %d warm-up frames)\n\n",
                options.repeat, options.frames, options.warmup);
    if (compare)
        std::printf("| configuration | size | other ms | other fps | this ms | this fps | speed-up | other CPU ms | "
                    "this CPU ms | other main-task CPU ms | this main-task CPU ms |\n"
                    "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    else
        std::printf("| configuration | size | ms per frame | fps | mean ms | 90th percentile ms | CPU ms | main-task CPU ms "
                    "|\n|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& size : options.sizes)
        for (const std::string& config : configs) {
            const Summary& s = find(mine, key(config, size));
            if (s.empty())
                continue;
            const double ms = s.value(&RunResult::frameMedianMs);
            if (compare) {
                const Summary& o = find(theirs, key(config, size));
                const double other = o.value(&RunResult::frameMedianMs);
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(),
                            fixed(other).c_str(), fps(other).c_str(), fixed(ms).c_str(), fps(ms).c_str(),
                            ms > 0.0 && other > 0.0 ? (fixed(other / ms, 2) + "x").c_str() : "-",
                            fixed(o.value(&RunResult::cpuMs)).c_str(), fixed(s.value(&RunResult::cpuMs)).c_str(),
                            fixed(o.value(&RunResult::mainCpuMs)).c_str(), fixed(s.value(&RunResult::mainCpuMs)).c_str());
            } else {
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(),
                            fixed(ms).c_str(), fps(ms).c_str(), fixed(s.value(&RunResult::frameMeanMs)).c_str(),
                            fixed(s.value(&RunResult::frameP90Ms)).c_str(), fixed(s.value(&RunResult::cpuMs)).c_str(),
                            fixed(s.value(&RunResult::mainCpuMs)).c_str());
            }
        }

    for (const std::string& size : options.sizes)
        for (const std::string& config : configs) {
            const Summary& s = find(mine, key(config, size));
            const Summary& o = find(theirs, key(config, size));
            if (s.empty())
                continue;
            const RunResult* run = s.first();
            std::printf("\n## Passes: %s at %s (ms per frame, median; timed by %s)\n\n", config.c_str(),
                        size.c_str(), run ? run->timing.c_str() : "-");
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
        }

    std::printf("\n## Start to the first menu frame and peak memory in play (median)\n\n");
    if (compare)
        std::printf("| configuration | size | other start ms | this start ms | other main-task CPU ms | this main-task "
                    "CPU ms | other VmHWM MB | this VmHWM MB |\n|---|---|---:|---:|---:|---:|---:|---:|\n");
    else
        std::printf("| configuration | size | start ms | main-task CPU ms | VmHWM MB |\n|---|---|---:|---:|---:|\n");
    for (const std::string& size : options.sizes)
        for (const std::string& config : configs) {
            const Summary& s = find(mine, key(config, size));
            if (s.empty())
                continue;
            const double mb = s.value(&RunResult::peakKb) / 1024.0;
            if (compare) {
                const Summary& o = find(theirs, key(config, size));
                std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(),
                            fixed(o.value(&RunResult::startMs), 0).c_str(), fixed(s.value(&RunResult::startMs), 0).c_str(),
                            fixed(o.value(&RunResult::startCpuMs), 0).c_str(),
                            fixed(s.value(&RunResult::startCpuMs), 0).c_str(),
                            fixed(o.value(&RunResult::peakKb) / 1024.0).c_str(), fixed(mb).c_str());
            } else {
                std::printf("| %s | %s | %s | %s | %s |\n", config.c_str(), size.c_str(),
                            fixed(s.value(&RunResult::startMs), 0).c_str(),
                            fixed(s.value(&RunResult::startCpuMs), 0).c_str(), fixed(mb).c_str());
            }
        }

    // The parts of the start, from the default configuration at the first size.
    const std::string first = key(configs.front(), options.sizes.front());
    const Summary& s = find(mine, first);
    const Summary& o = find(theirs, first);
    if (const RunResult* run = s.first()) {
        std::printf("\n## Parts of the start: %s (ms, median; each part without the parts nested in it)\n\n",
                    first.c_str());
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
    for (const auto& entry : mine)
        failed += entry.second.failures();
    for (const auto& entry : theirs)
        failed += entry.second.failures();
    if (failed)
        std::printf("\n%d run(s) failed; their log lines are above.\n", failed);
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
        } else if (readOption(argument, "against", value)) {
            options.against = value;
        } else if (readOption(argument, "shots", value)) {
            options.shots = value;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--configs=a,b] [--sizes=WxH,...] [--frames=N] [--warmup=N] [--repeat=N] "
                         "[--timing=auto|queries|finish] [--against=OTHER_FRAME_BENCH] [--shots=FOLDER]\n"
                         "configurations:",
                         argv[0]);
            for (const BenchConfig& config : benchConfigs())
                std::fprintf(stderr, " %s", config.name);
            std::fprintf(stderr, "\n");
            return 2;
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

    const std::string self = selfPath(argv[0]);
    std::map<std::string, Summary> mine, theirs;
    for (int round = 0; round < options.repeat; ++round)
        for (const std::string& size : options.sizes)
            for (const std::string& config : options.configs) {
                RunRequest request{config, size, options.frames, options.warmup, options.timing, ""};
                RunRequest otherRequest = request;
                if (!options.shots.empty() && round == 0) {
                    request.shot = shotPath(options.shots, "this", config, size);
                    otherRequest.shot = shotPath(options.shots, "other", config, size);
                }
                // Alternate which build goes first, so that neither always meets the same load.
                const bool otherFirst = !options.against.empty() && round % 2 == 1;
                if (otherFirst)
                    theirs[config + " " + size].runs.push_back(runInChild(options.against, otherRequest));
                mine[config + " " + size].runs.push_back(runInChild(self, request));
                if (!options.against.empty() && !otherFirst)
                    theirs[config + " " + size].runs.push_back(runInChild(options.against, otherRequest));
                const RunResult& last = mine[config + " " + size].runs.back();
                std::fprintf(stderr, "round %d %s %s: %s ms per frame\n", round + 1, config.c_str(), size.c_str(),
                             last.ok ? fixed(last.frameMedianMs).c_str() : "failed");
            }
    printReport(options, options.configs, mine, theirs);
    return 0;
}
