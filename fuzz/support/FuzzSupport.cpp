#include "FuzzSupport.h"

#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "Light.h"
#include "FakeRequester.h"
#include "Log.h"
#include "MainActivity.h"
#include "Mixer.h"
#include "ScreenTestGame.h"
#include "TempFolder.h"

#include <sanitizer/common_interface_defs.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

extern "C" const char* __lsan_default_suppressions()
{
    // Assimp leaks parts of a half-parsed file when it gives up on it; its stacks unwind no
    // further than the library, so the library is named. Nothing of the project's own is here.
    return "leak:libassimp\n";
}

// Leaks are looked for after each input that allocated more than it freed. Not at the exit: the
// game's tables (models, lights) are static containers that go before that check would run.
extern "C" const char* __asan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {

std::string sandbox;
int openWatch = -1;  // inotify: files opened directly inside the sandbox

void removeSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
}

// The environment of every run: headless, never blocking, the C locale, and $TMPDIR (where the
// program folder and the log go) inside a sandbox that the process removes when it ends.
void setUpProcess()
{
    std::setlocale(LC_ALL, "C");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVANTIX_REQUESTER", "auto", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/quorvantix-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::abort();
    }
    sandbox = pattern;
    std::atexit(removeSandbox);
    setenv("TMPDIR", sandbox.c_str(), 1);
    writeFileBytes(sandbox + "/files.txt", "escaped.png\n");
    openWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openWatch < 0 || inotify_add_watch(openWatch, sandbox.c_str(), IN_OPEN) < 0) {
        std::perror("inotify");
        std::abort();
    }
}

// Files opened in the sandbox since the last look, apart from the program folder itself.
void checkNothingOpenedOutside(const std::string& programFolder)
{
    const std::string own = std::filesystem::path(programFolder).filename().string();
    alignas(inotify_event) char events[4096];
    for (;;) {
        ssize_t n = read(openWatch, events, sizeof events);
        if (n <= 0)
            return;
        for (char* at = events; at < events + n;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len ? event->name : "";
            if (name != own)
                fuzzFinding("a file outside the program folder was opened: " + sandbox + "/" + name);
            at += sizeof(inotify_event) + event->len;
        }
    }
}

}  // namespace

ScreenTestGame& fuzzGame()
{
    static ScreenTestGame* game = nullptr;
    if (!game) {
        setUpProcess();
        static FakeRequester requester{0};
        int started = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        game = new ScreenTestGame();  // kept for the whole run; it makes its folder current
        CAssetArchive* archive = CAssetArchive::open(QV_FUZZ_ARCHIVE, QUORVANTIX_ARCHIVE_PASSWORD);
        if (!archive)
            log("fuzz", std::string("no data archive at ") + QV_FUZZ_ARCHIVE + ": inputs see only their own file");
        game->game->setArchive(archive);
        // The game holds its two fonts for the whole run: layouts and texts find them loaded.
        for (const char* font : {"fonts/stdFont", "fonts/settings"})
            game->game->resourceManager->acquireFont(font);
        checkNothingOpenedOutside(game->folder.path());
        if (started >= 0 && fchdir(started) == 0)
            close(started);
    }
    return *game;
}

FuzzInput::FuzzInput() : game(fuzzGame()), previousFolder(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (chdir(game.folder.path().c_str()) != 0)
        fuzzFinding("cannot enter the program folder " + game.folder.path());
}

FuzzInput::~FuzzInput()
{
    endFuzzInput();
    if (previousFolder >= 0) {
        if (fchdir(previousFolder) != 0)
            std::perror("fchdir");
        close(previousFolder);
    }
}

void writeInputFile(const std::string& name, const uint8_t* data, size_t size)
{
    writeFileBytes(fuzzGame().folder / name, std::string(reinterpret_cast<const char*>(data), size));
}

std::string inputText(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

void endFuzzInput()
{
    ScreenTestGame& game = fuzzGame();
    game.spy->take();
    game.spy->clear();
    if (auto* requester = dynamic_cast<FakeRequester*>(&hostRequester()))
        requester->calls.clear();
    checkNothingOpenedOutside(game.folder.path());
}

void loadModelInput(const std::string& file, const uint8_t* data, size_t size)
{
    FuzzInput input;
    writeInputFile("objects/fuzz" + file, data, size);
    if (CScene* scene = CScene::load("objects/fuzz", size % 2 == 0)) {
        scene->update(0.5f);
        scene->release();
    }
    // The importer hands the lights of a file to the scene code's list, for the game to take.
    for (Light* light : importedLights)
        delete light;
    importedLights.clear();
}

void mixSoundInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        mixerInit(48000);
        mixerSetLockHandler(noLockHandler);
        ready = true;
    }
    MixerSource* source = mixerSourceFromMemory(data, size);
    if (!source) {
        mixerLastError();
        return;
    }
    mixerGetLength(source);
    MixerSource* second = mixerCloneWavSource(source);
    mixerSetLoop(source, 1);
    mixerPlay(source);
    if (second)
        mixerPlay(second);
    int16_t out[4096];
    for (double pitch : {2.0, 0.5}) {
        mixerSetPitch(source, pitch);
        for (int i = 0; i < 3; ++i)
            mixerProcess(out, 4096);
    }
    mixerGetPosition(source);
    mixerStop(source);
    mixerFreeSource(second);
    mixerFreeSource(source);
}

void fuzzFinding(const std::string& what)
{
    // Also through the sanitizer's report, which a run with its standard error closed still shows.
    const std::string line = "fuzz finding: " + what;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    __sanitizer_report_error_summary(line.c_str());
    std::abort();
}
