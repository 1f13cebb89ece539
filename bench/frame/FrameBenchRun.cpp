/*
 * Measures the game by running it in a child process of its own and reading figures back from that
 * child's standard output. runInChild prepares a temporary folder with the settings, spawns the
 * program with "--child" and turns the tab-separated answer into a RunResult. runChild is the
 * other end: it times the start on the real clock, switches to a simulated one, plays a fixed
 * stage with a scripted paddle, and measures plain frames before frames with pass timing. The two
 * ends share only line names and field order, so a change to one needs the same change in the
 * other. "ok" is printed last, so a run that stops early counts as failed.
 */
#include "FrameBenchRun.h"

#include "CBall.h"
#include "CGLPassTimer.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CPlayer.h"
#include "CStateRenderer.h"
#include "EventLoop.h"
#include "GameActivity.h"
#include "HostClock.h"
#include "MainActivity.h"
#include "RenderSurface.h"
#include "WorkCosts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// The program holds stb_image (from memory only); the writer is the benchmark's own.
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Each configuration writes every setting that matters here, at its default unless the
// configuration is about it.
const std::vector<BenchConfig> configs = {
    {"default", nullptr},
    {"bloom", "renderResolution=\"4\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"true\" vsyncMode=\"0\""},
    {"multisampling",
     "renderResolution=\"4\" multisampling=\"4\" shadowQuality=\"2\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"shadows-off",
     "renderResolution=\"4\" multisampling=\"0\" shadowQuality=\"0\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"shadows-high",
     "renderResolution=\"4\" multisampling=\"0\" shadowQuality=\"3\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"resolution-1",
     "renderResolution=\"1\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"resolution-2",
     "renderResolution=\"2\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"resolution-3",
     "renderResolution=\"3\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"lowest",
     "renderResolution=\"1\" multisampling=\"0\" shadowQuality=\"0\" enableBloom=\"false\" "
     "vsyncMode=\"0\""},
    {"highest",
     "renderResolution=\"4\" multisampling=\"4\" shadowQuality=\"3\" enableBloom=\"true\" "
     "vsyncMode=\"0\""},
    // The settings screen's other rows that change the frame, alone and with everything above.
    {"particles-high",
     "renderResolution=\"4\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"false\" "
     "pariclesQuality=\"3\" vsyncMode=\"0\""},
    {"fps-shown",
     "renderResolution=\"4\" multisampling=\"0\" shadowQuality=\"2\" enableBloom=\"false\" "
     "showFPS=\"true\" vsyncMode=\"0\""},
    {"every-row-highest",
     "renderResolution=\"4\" multisampling=\"4\" shadowQuality=\"3\" enableBloom=\"true\" "
     "pariclesQuality=\"3\" showFPS=\"true\" vsyncMode=\"0\""},
    // What a player can pick on the settings screen at its most costly: bloom is one of its rows
    // that show a value but do not change it, so it stays at its default (off).
    {"screen-highest",
     "renderResolution=\"4\" multisampling=\"4\" shadowQuality=\"3\" enableBloom=\"false\" "
     "pariclesQuality=\"3\" showFPS=\"true\" vsyncMode=\"0\""},
};

constexpr unsigned randomSeed = 1405;
constexpr int stageIndex = 0;           // the first map, whatever order the shuffle gives
// Rounded up to a whole nanosecond: 60 steps make 1.00000002 s.
constexpr uint64_t stepNs = 16666667;   // the simulated clock: 60 steps per second
constexpr int maxStartFrames = 100000;  // a start that never reaches the menu is a failure
constexpr int maxSettleFrames = 600;    // frames to wait for the HUD after the menu closes

// Real time until play starts (the start is timed as it runs), then 60 steps per second.
class BenchClock : public CHostClock
{
public:
    uint64_t nanoTime() override
    {
        // Once simulated, the time stands still between two calls of advance(), so all readings
        // within one frame agree and a slow machine does not change what is played.
        if (!simulated)
            return defaultHostClock().nanoTime();
        return simulatedNs;
    }
    // Still the real clock's delay during play; it does not move the simulated time.
    void delay(int ticks) override { defaultHostClock().delay(ticks); }
    // From a fixed time: the play order is shuffled with the clock's microseconds.
    void simulate()
    {
        simulatedNs = 1000000000000ull;
        simulated = true;
    }
    void advance() { simulatedNs += stepNs; }

private:
    // Set once by simulate() and never cleared: the real start comes first, then play.
    bool simulated = false;
    uint64_t simulatedNs = 0;
};

long peakResidentKb()
{
    return statusKb("VmHWM:");
}

// The scripted paddle: it follows the ball nearest to it with a slowly wandering offset, so
// that the ball leaves it at changing angles and reaches the whole stage.
void steerPaddle(MainActivity& game, int frame)
{
    CPlayer* player = game.player;
    if (!player)
        return;
    gamepadInUse = true;  // the pointer does not place the paddle
    // Without a ball in play a new one is added, but only while the level is uncleared and the HUD
    // still counts balls; the paddle starts to follow it on the next call.
    if (player->balls.empty()) {
        if (game.currentLevel && !game.currentLevel->cleared && game.hud && game.hud->balls > 0) {
            game.applyDifficulty();
            player->addBall(nullptr);
        }
        return;
    }
    // Nearest means the smallest x, so the paddle is taken to stand at the low end of the x axis.
    const CBall* nearest = player->balls.front();
    for (const CBall* ball : player->balls)
        if (ball->position.x < nearest->position.x)
            nearest = ball;
    // The offset swings by 35% of the paddle's height to either side, less than the half height at
    // which the ball's centre would pass the edge. With a height of 2 it stays within 0.7 of the
    // centre. One swing takes about 170 frames (2 pi / 0.037), a little under 3 simulated seconds.
    const float offset = 0.35f * player->paddleSize.y * std::sin(static_cast<float>(frame) * 0.037f);
    const float y = nearest->position.y - 0.5f * player->paddleSize.y + offset;
    // The paddle is set directly, so the limits of its travel have to be applied here.
    player->basePosition.y = std::min(std::max(y, player->travelRange[0]), player->travelRange[1]);
}

void startStage(MainActivity& game)
{
    // Seeded before startNewGame(), so that whatever is drawn from std::rand from here on repeats
    // from run to run.
    std::srand(randomSeed);
    game.startNewGame();
    if (game.menuScreen)
        game.menuScreen->close();
    if (game.levels.size() <= static_cast<size_t>(stageIndex) || !game.currentLevel)
        return;
    CLevel* stage = game.levels[stageIndex];
    if (game.currentLevel != stage) {
        // A swap keeps every stage in the order exactly once: with the wanted stage A, the order C
        // A B becomes A C B. The stage must be in levelOrder.
        std::swap(*std::find(game.levelOrder.begin(), game.levelOrder.end(), stage), game.levelOrder[0]);
        // The old level is deactivated before currentLevel changes, and the new one activated
        // after, so the two are not active together.
        game.currentLevel->deactivate();
        game.currentLevel = stage;
        stage->activate();
        // Centres the paddle on the new stage, whose extent may differ: extent 20 and paddle
        // height 4 give 8.
        if (game.player)
            game.player->basePosition.y = (static_cast<float>(stage->extentY) - game.player->paddleSize.y) * 0.5f;
    }
}

bool inPlay(const MainActivity& game)
{
    // The menu screen must exist and be closed; a game without one does not count as in play.
    return game.hud && game.hud->active && game.menuScreen && !game.menuScreen->active && game.currentLevel;
}

// The picture of the frame just drawn (the screen keeps it after the swap on the offscreen driver).
void writeScreen(const std::string& path)
{
    // The caller has checked that the renderer and its surface exist.
    const int w = renderer->surface->width, h = renderer->surface->height;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!renderer->readScreenPixels(pixels.data(), static_cast<int>(pixels.size())))
        return;
    // Makes the picture opaque by setting every fourth byte, from index 3. Otherwise the alpha
    // that the frame left behind would show as transparency in the PNG.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    stbi_flip_vertically_on_write(1);  // GL rows run bottom up
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
}

void writeSettings(const std::string& folder, const BenchConfig& config)
{
    // No attributes means no folder either, so the game finds nothing of its settings.
    if (!config.attributes)
        return;
    // The folder given here must be the one that runInChild passes as XDG_DATA_HOME, or the
    // configuration would have no effect.
    std::filesystem::create_directories(folder + "/quorvantix");
    std::ofstream file(folder + "/quorvantix/config.xml");
    // The attributes go in as they stand, so the table has to hold well-formed XML, quotes
    // included.
    file << "<?xml version=\"1.0\"?>\n<config " << config.attributes << "/>\n";
}

}  // namespace

bool comparePictures(const std::string& a, const std::string& b, int tolerance, long& differing, int& largest,
                     long& total)
{
    auto load = [](const std::string& path, int& w, int& h) -> unsigned char* {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int n = 0;
        // A missing or unreadable file gives no bytes and so null, like a picture that does not
        // decode. The final 4 asks for four channels whatever the file holds, which the indexing
        // below relies on.
        return bytes.empty() ? nullptr
                             : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                     static_cast<int>(bytes.size()), &w, &h, &n, 4);
    };
    int wa = 0, ha = 0, wb = 0, hb = 0;
    unsigned char* pa = load(a, wa, ha);
    unsigned char* pb = load(b, wb, hb);
    const bool comparable = pa && pb && wa == wb && ha == hb;
    differing = 0;
    largest = 0;
    // A total of 0 keeps the loop from touching the pixels when a picture is null or the sizes
    // differ.
    total = comparable ? static_cast<long>(wa) * ha : 0;
    for (long i = 0; i < total; ++i) {
        // A pixel counts by its worst colour channel; alpha is left out. With tolerance 2, (10,
        // 20, 30) against (12, 20, 27) has a worst difference of 3, so it counts as differing and
        // raises `largest` to at least 3.
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(pa[i * 4 + c]) - int(pb[i * 4 + c])));
        largest = std::max(largest, worst);
        if (worst > tolerance)
            ++differing;
    }
    // Freeing null does nothing, so this also serves when only one picture loaded.
    stbi_image_free(pa);
    stbi_image_free(pb);
    return comparable;
}

const std::vector<BenchConfig>& benchConfigs()
{
    return configs;
}

const BenchConfig* findBenchConfig(const std::string& name)
{
    // The pointer returned goes into the constant table and stays valid for the whole program; an
    // unknown name gives null.
    for (const BenchConfig& config : configs)
        if (name == config.name)
            return &config;
    return nullptr;
}

std::string selfPath(const char* argument0)
{
    char path[4096];
    // readlink writes no terminating zero, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = 0;
        return path;
    }
    return argument0;
}

RunResult runInChild(const std::string& program, const RunRequest& request)
{
    // Every early return hands this back with `ok` still false.
    RunResult result;
    const BenchConfig* config = findBenchConfig(request.config);
    if (!config)
        return result;
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folderTemplate[] = "/tmp/quorvantix-frame-XXXXXX";
    const char* made = mkdtemp(folderTemplate);
    if (!made)
        return result;
    const std::string folder = made;
    writeSettings(folder + "/data", *config);

    std::vector<std::string> arguments = {program,
                                          "--child",
                                          "--config=" + request.config,
                                          "--size=" + request.size,
                                          "--frames=" + std::to_string(request.frames),
                                          "--warmup=" + std::to_string(request.warmup),
                                          "--timing=" + request.timing};
    if (!request.shot.empty())
        arguments.push_back("--shot=" + request.shot);
    if (request.screenTarget)
        arguments.push_back("--screen-target");
    // What the run's environment sets is taken from the request alone, never from the caller's.
    static const char* const replaced[] = {"SDL_VIDEODRIVER=",
                                           "SDL_AUDIODRIVER=",
                                           "XDG_DATA_HOME=",
                                           "TMPDIR=",
                                           "QUORVANTIX_REQUESTER=",
                                           "DISPLAY=",
                                           "XAUTHORITY=",
                                           "LP_NUM_THREADS=",
                                           "MESA_SHADER_CACHE_DIR=",
                                           "MESA_GLSL_CACHE_DIR=",
                                           "MESA_SHADER_CACHE_DISABLE=",
                                           "MESA_GLSL_CACHE_DISABLE="};
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        // The names end in '=' and are compared at the start of the entry: "DISPLAY=" drops
        // "DISPLAY=:0" but would keep "DISPLAY_SCALE=2". Variables that are dropped and not set
        // again below, such as MESA_SHADER_CACHE_DISABLE, are unset in the child.
        const std::string entry = *e;
        if (std::none_of(std::begin(replaced), std::end(replaced),
                         [&](const char* name) { return entry.rfind(name, 0) == 0; }))
            environment.push_back(entry);
    }
    if (request.display.x) {
        environment.push_back("SDL_VIDEODRIVER=x11");
        environment.push_back("DISPLAY=" + request.display.name);
        if (!request.display.authority.empty())
            environment.push_back("XAUTHORITY=" + request.display.authority);
    } else {
        environment.push_back("SDL_VIDEODRIVER=offscreen");
    }
    // For "default" the variable stays unset, since the caller's value was dropped above.
    if (request.threads != "default")
        environment.push_back("LP_NUM_THREADS=" + request.threads);
    if (!request.shaderCache.empty())
        environment.push_back("MESA_SHADER_CACHE_DIR=" + request.shaderCache);
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("QUORVANTIX_REQUESTER=auto");
    environment.push_back("XDG_DATA_HOME=" + folder + "/data");
    // The log that is shown after a failure is read from this same folder.
    environment.push_back("TMPDIR=" + folder);
    int out[2];
    if (pipe(out) != 0) {
        std::filesystem::remove_all(folder);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its answer to the pipe as its standard output; after the copy it needs
    // neither of the original descriptors.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The start is timed from here: the exec, the dynamic linking and the static set-up count.
    arguments.push_back("--spawned=" + std::to_string(monotonicNs()));
    // These pointers go into the strings themselves, so neither list may grow or change between
    // here and the spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, which is why strerror is
    // given `spawned` further down.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading: while it is open the pipe never
    // reports its end and the loop below would wait for ever.
    close(out[1]);
    std::string answer;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        // Reads to the end before waiting for the child. The other way round, a child with more
        // output than the pipe holds would block in its write while the parent waits for it to
        // exit.
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
        int status = 0;
        // Reaps the child; success is judged by the "ok" line and not by the exit status.
        waitpid(child, &status, 0);
    } else {
        std::fprintf(stderr, "could not start %s: %s\n", program.c_str(), std::strerror(spawned));
    }
    close(out[0]);

    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        // One line is split at its tabs, the first field naming its kind: "start", 812.5 and 640.0
        // set startMs to 812.5 and startCpuMs to 640. Kinds not named below, such as "memory" and
        // "error", are passed over.
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        if (f.empty())
            continue;
        // A field that is absent or no number reads as 0, so a short line does no harm.
        auto number = [&](size_t i) { return i < f.size() ? std::atof(f[i].c_str()) : 0.0; };
        if (f[0] == "ok") {
            result.ok = true;
        } else if (f[0] == "start") {
            result.startMs = number(1);
            result.startCpuMs = number(2);
        } else if (f[0] == "frame") {
            result.frameMedianMs = number(1);
            result.frameMeanMs = number(2);
            result.frameP90Ms = number(3);
            result.cpuMs = number(4);
            result.mainCpuMs = number(5);
        } else if (f[0] == "timed") {
            result.timedFrameMs = number(1);
            result.passSumMs = number(2);
            result.timing = f.size() > 3 ? f[3] : "";
        } else if (f[0] == "pass" && f.size() > 3) {
            result.passes.push_back({f[1], number(2), number(3), number(4)});
        } else if (f[0] == "work" && f.size() > 3) {
            result.work.push_back({f[1], number(2), number(3)});
        } else if (f[0] == "phase" && f.size() > 2) {
            // A phase has no count, so that figure stays 0.
            result.phases.push_back({f[1], number(2), 0.0});
        } else if (f[0] == "peak") {
            result.peakKb = number(1);
        } else if (f[0] == "surface") {
            result.surfaceWidth = static_cast<int>(number(1));
            result.surfaceHeight = static_cast<int>(number(2));
        }
    }
    // The sizes are compared as text, so the request must be in plain "WxH" form. Asked for
    // 1920x1080 and drawn at 1024x768, the run is turned into a failure, because its times would
    // belong to another size. Without a "surface" line the width is 0 and this check is skipped.
    const std::string drawn = std::to_string(result.surfaceWidth) + "x" + std::to_string(result.surfaceHeight);
    if (result.ok && result.surfaceWidth > 0 && drawn != request.size) {
        std::fprintf(stderr, "the run %s %s of %s drew into a surface of %s\n", request.config.c_str(),
                     request.size.c_str(), program.c_str(), drawn.c_str());
        result.ok = false;
    }
    if (!result.ok) {
        std::fprintf(stderr, "the run %s %s (%s, threads %s) of %s failed; its log:\n", request.config.c_str(),
                     request.size.c_str(), request.display.x ? ("X " + request.display.name).c_str() : "offscreen",
                     request.threads.c_str(), program.c_str());
        std::ifstream log(folder + "/Morlune.log");
        std::string logLine;
        std::vector<std::string> tail;
        while (std::getline(log, logLine))
            tail.push_back(logLine);
        // Shows the last 20 lines: 50 lines start at index 30, 12 lines at 0. The test comes
        // before the subtraction because the sizes are unsigned and would wrap.
        for (size_t i = tail.size() > 20 ? tail.size() - 20 : 0; i < tail.size(); ++i)
            std::fprintf(stderr, "  %s\n", tail[i].c_str());
    }
    // Only now, as the log above lies in this folder.
    std::filesystem::remove_all(folder);
    return result;
}

int runChild(int argc, char** argv)
{
    const auto programStart = std::chrono::steady_clock::now();
    // Starts at index 2, after the program's name and "--child".
    const ChildArguments arguments = readChildArguments(argc, argv, 2);
    const int frames = arguments.frames, warmup = arguments.warmup;
    const std::string& timing = arguments.timing;
    const std::string& shot = arguments.shot;
    // The exec to main: the dynamic linking and the static set-up.
    const double loadMs = msSinceSpawn(arguments, programStart);

    // Static, so that the pointer given to setHostClock stays valid after an error path returns
    // from here.
    static BenchClock clock;
    installBenchHosts(arguments);
    setHostClock(&clock);
    // Reset before the activity is created, so that the work printed below is that of the whole
    // creation and start.
    resetWorkCosts();

    GameActivity* activity = static_cast<GameActivity*>(createGameActivity());
    // The cast is unchecked: createGameActivity() has to make a MainActivity.
    MainActivity& game = *static_cast<MainActivity*>(activity);
    activity->onCreate();
    activity->onResume();
    if (activity->quit) {
        std::printf("error\tno render surface\n");
        return 1;
    }
    if (renderer && renderer->surface)
        printSurfaceLine(renderer->surface->width, renderer->surface->height);
    const double createdMs = msSinceSpawn(arguments, programStart);
    std::printf("memory\tcreated\t%ld\t%ld\n", statusKb("VmRSS:"), peakResidentKb());

    // Start: the real clock, until the first frame that shows the menu.
    EventLoopState loop;
    int startFrames = 0;
    // Both begin at the creation's end, so the two phases made from them come out as 0 if the menu
    // is already up.
    double beforeLoadMs = createdMs, loadedMs = createdMs;
    // After the loop the two times enclose its last turn, the one that loaded the content. With
    // creation done at 300 ms and turns ending at 320, 340 and 900, beforeLoadMs is 340 and
    // loadedMs 900: 40 ms of loading screen and 560 ms of content.
    while (!(game.contentLoaded && game.menuScreen && game.menuScreen->active)) {
        beforeLoadMs = msSinceSpawn(arguments, programStart);
        if (!runLoopTurn(*activity, loop) || ++startFrames > maxStartFrames) {
            std::printf("error\tthe menu never showed\n");
            return 1;
        }
        loadedMs = msSinceSpawn(arguments, programStart);
    }
    runLoopTurn(*activity, loop);  // the menu's first frame
    const double startMs = msSinceSpawn(arguments, programStart);
    // The main task's CPU time: the start's own work, whatever the load of the machine (the wall
    // time adds the loading screen's fade and the waits for other programs).
    std::printf("start\t%.1f\t%.1f\n", startMs, mainTaskCpuMs());
    // The phases: the program's loading, the activity's creation (window, context, programs,
    // audio), the frames of the loading screen before the content, the frame that loads it, the
    // menu's first frame.
    if (arguments.spawnedNs >= 0)
        std::printf("phase\tprogram loading\t%.1f\n", loadMs);
    // When the spawn time is known, createdMs includes the loading, which has its own line and is
    // taken off: 300 - 45 gives 255. Each phase starts where the one before ended, so together
    // they add up to startMs.
    std::printf("phase\tcreation\t%.1f\n", createdMs - (arguments.spawnedNs >= 0 ? loadMs : 0.0));
    std::printf("phase\tloading screen\t%.1f\n", beforeLoadMs - createdMs);
    std::printf("phase\tcontent\t%.1f\n", loadedMs - beforeLoadMs);
    std::printf("phase\tfirst menu frame\t%.1f\n", startMs - loadedMs);
    std::printf("memory\tmenu\t%ld\t%ld\n", statusKb("VmRSS:"), peakResidentKb());
    // Printed before play begins, so the costs cover the start alone; nanoseconds become
    // milliseconds.
    for (int k = 0; k < static_cast<int>(WorkKind::count); ++k) {
        const WorkCost cost = workCost(static_cast<WorkKind>(k));
        std::printf("work\t%s\t%.1f\t%u\n", workKindName(static_cast<WorkKind>(k)),
                    static_cast<double>(cost.nanoseconds) / 1.0e6, cost.scopes);
    }

    // Play: the fixed stage on the simulated clock.
    clock.simulate();
    // The clock has just jumped to its fixed time, so the gap since the last real frame means
    // nothing as a frame time.
    activity->skipFrameTime();
    startStage(game);
    int frame = 0;
    // One frame of play: the paddle is placed and the clock moved on before the turn that uses
    // both. The frame counter runs on through settling, warm-up and both measurements, so the
    // paddle's swing has no break between them.
    auto step = [&]() {
        steerPaddle(game, frame++);
        clock.advance();
        return runLoopTurn(*activity, loop);
    };
    // Plays frames until the stage is up. The limit is tested first, so no step is made once it is
    // passed.
    for (int settle = 0; !inPlay(game); ++settle)
        if (settle > maxSettleFrames || !step()) {
            std::printf("error\tthe stage never started\n");
            return 1;
        }
    for (int i = 0; i < warmup; ++i)
        step();
    std::printf("memory\twarm\t%ld\t%ld\n", statusKb("VmRSS:"), peakResidentKb());

    std::vector<double> frameMs;
    const double cpuBefore = processCpuMs();
    const double mainBefore = mainTaskCpuMs();
    for (int i = 0; i < frames; ++i) {
        // Wall time comes from steady_clock, as the game's own clock moves by the same step
        // however long the frame takes.
        const auto t0 = std::chrono::steady_clock::now();
        step();
        frameMs.push_back(milliseconds(std::chrono::steady_clock::now() - t0));
    }
    // The total over all threads, shared out over the frames: 2400 ms for 300 frames is 8 ms each.
    // It can exceed the frame's wall time when several threads work at once. `frames` must be
    // above 0.
    const double cpuPerFrame = (processCpuMs() - cpuBefore) / static_cast<double>(frames);
    const double mainPerFrame = (mainTaskCpuMs() - mainBefore) / static_cast<double>(frames);
    // Taken after the CPU times are read and before the timed frames, so the read-back is in no
    // figure and the picture shows the last measured frame.
    if (!shot.empty() && renderer && renderer->surface)
        writeScreen(shot);
    printFrameLine(frameMs, cpuPerFrame, mainPerFrame);

    // The passes, timed on frames of their own: finishing the queue slows the frame.
    CGLPassTimer timer(timing == "finish"        ? CGLPassTimer::Mode::finishQueue
                           : timing == "queries" ? CGLPassTimer::Mode::timerQueries
                                                 : CGLPassTimer::Mode::automatic);
    // Set only for these frames, so the plain measurement above runs without the timer.
    passTimer = &timer;
    std::vector<double> timedMs;
    // Half as many frames as measured, but at least 30: 300 gives 150, 40 gives 30.
    const int timedFrames = std::max(30, frames / 2);
    for (int i = 0; i < timedFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        // Inside the timed span, so what ending the frame costs the timer shows in the timed
        // frame's figure.
        timer.endFrame();
        timedMs.push_back(milliseconds(std::chrono::steady_clock::now() - t0));
    }
    timer.flush();
    // The timer is a local object, so the global pointer is cleared once it has been flushed.
    passTimer = nullptr;

    // Collects the names from every frame in order of first appearance, so that a pass drawn in
    // only some of them still gets its line.
    std::vector<std::string> names;
    for (const CGLPassTimer::FrameTimes& f : timer.frames)
        for (const CGLPassTimer::PassTime& p : f)
            if (std::find(names.begin(), names.end(), p.name) == names.end())
                names.push_back(p.name);
    // Passes are added up within each frame and the median is taken over those sums, which is not
    // the sum of the passes' medians: frames of 4, 5 and 9 ms give 5.
    std::vector<double> sums;
    for (const CGLPassTimer::FrameTimes& f : timer.frames) {
        double sum = 0.0;
        for (const CGLPassTimer::PassTime& p : f)
            sum += p.milliseconds;
        sums.push_back(sum);
    }
    std::printf("timed\t%.3f\t%.3f\t%s\n", median(timedMs), median(sums),
                timer.mode() == CGLPassTimer::Mode::timerQueries ? "timer queries" : "finishing the queue");
    // The scene's parts ("scene: ...") are summed up after the last of them.
    const std::string sceneTotal = "scene, all parts";
    auto lastScenePart =
        std::find_if(names.rbegin(), names.rend(), [](const std::string& n) { return n.rfind("scene", 0) == 0; });
    // base() of a reverse iterator points one past the element found, so the total lands right
    // behind the last scene part and before whatever follows it.
    if (lastScenePart != names.rend())
        names.insert(lastScenePart.base(), sceneTotal);
    for (const std::string& name : names) {
        // A pass missing from a frame took no time in it.
        std::vector<double> values, cpu;
        for (const CGLPassTimer::FrameTimes& f : timer.frames) {
            double v = 0.0, c = 0.0;
            // The total takes every pass whose name begins with "scene"; any other line takes its
            // exact name, and repeats within one frame are added together.
            for (const CGLPassTimer::PassTime& p : f)
                if (name == sceneTotal ? p.name.rfind("scene", 0) == 0 : p.name == name) {
                    v += p.milliseconds;
                    c += p.cpuMilliseconds;
                }
            values.push_back(v);
            cpu.push_back(c);
        }
        std::printf("pass\t%s\t%.3f\t%.3f\t%.3f\n", name.c_str(), median(values), mean(values), median(cpu));
    }
    std::printf("memory\tplay\t%ld\t%ld\n", statusKb("VmRSS:"), peakResidentKb());
    std::printf("peak\t%ld\n", peakResidentKb());
    std::printf("ok\n");
    // _exit does not flush the standard streams, so without this the buffered end of the answer,
    // "ok" included, could be lost.
    std::fflush(stdout);
    // The run ends here: the program's shut-down is not part of what is measured.
    _exit(0);
}
