// The built program as a player starts it, with SDL's disk audio driver as its sound card: the
// menu music that it plays, from its start through the join of its loop, has no click at a note
// (above 8 kHz every onset stays below -70 dBFS) and no sample at the ends of the 16-bit range.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "HighBand.h"
#include "Mixer.h"
#include "MixerTestSupport.h"
#include "SoundSynth.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const int outputRate = 48000;

// The program, started in the background with `overrides` added to the test's environment.
class ProgramProcess
{
public:
    ProgramProcess(const std::string& logPath, const std::vector<std::string>& overrides)
    {
        std::vector<std::string> names;
        for (const std::string& o : overrides)
            names.push_back(o.substr(0, o.find('=') + 1));
        for (char** e = environ; *e; ++e) {
            bool replaced = false;
            for (const std::string& name : names)
                replaced = replaced || std::strncmp(*e, name.c_str(), name.size()) == 0;
            if (!replaced)
                env.push_back(*e);
        }
        env.insert(env.end(), overrides.begin(), overrides.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::string program = std::string(QV_BIN_DIR) + "/quorvantix";
        char* argv[] = {&program[0], nullptr};
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
    }
    ~ProgramProcess() { quit(); }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool running()
    {
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
            pid = -1;
        return pid > 0;
    }
    // SIGTERM, as a desktop ends a program; it takes a few seconds to end. Its exit status.
    int quit()
    {
        if (pid <= 0)
            return status;
        kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (running()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }

private:
    std::vector<std::string> env;
    pid_t pid = -1;
    int status = 0;
};

// The interleaved samples of the capture so far.
std::vector<int16_t> captured(const std::string& path)
{
    const std::string bytes = readFileBytes(path);
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

long firstSoundingFrame(const std::vector<int16_t>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0)
            return static_cast<long>(i / 2);
    return -1;
}

// Source frames per output frame (12 fractional bits) at which the mixer plays the menu loop.
int menuRate()
{
    CAssetArchive* archive = CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
    CAssetData* data = archive ? CAssetArchive::read(archive, "menu.ogg") : nullptr;
    int rate = 0;
    if (data) {
        mixerInit(outputRate);
        if (MixerSource* source = mixerSourceFromMemory(data->data, static_cast<size_t>(data->size))) {
            rate = source->rate.load();
            mixerFreeSource(source);
        }
        CAssetArchive::freeData(data);
    }
    if (archive)
        CAssetArchive::close(archive);
    return rate;
}

TEST(MenuMusic, TheGameOpensOnItsMenuMusicWithoutAClickAtANoteOrAtTheLoopsJoin)
{
    SoundSynth::Song song;
    ASSERT_TRUE(SoundSynth::song("menu", song));
    const int rate = menuRate();
    ASSERT_GT(rate, 0);
    const long loop = static_cast<long>(SoundSynth::loopSeconds(song) * float(SoundSynth::musicRate));
    // One pass and the start of the next, in output frames.
    const long wanted = (loop + SoundSynth::musicRate * 3 / 2) * 4096 / rate;

    TempFolder folder;  // the records, the log and the capture
    const std::string capture = folder / "capture.raw";
    ProgramProcess program(folder / "program.log",
                           {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture,
                            // ms per 1024 frames, a little slower than they play: slack for a busy machine
                            "SDL_DISKAUDIODELAY=30", "XDG_DATA_HOME=" + folder.path(), "TMPDIR=" + folder.path()});
    std::vector<int16_t> samples;
    long start = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        samples = captured(capture);
        start = firstSoundingFrame(samples);
        if (start >= 0 && static_cast<long>(samples.size() / 2) - start >= wanted)
            break;
    }
    const int status = program.quit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFileBytes(folder / "program.log");
    ASSERT_GE(start, 0) << "the program played nothing";
    ASSERT_GE(static_cast<long>(samples.size() / 2) - start, wanted) << "the program ended or stalled";

    std::set<long> starts;  // at the loop's rate
    for (const SoundSynth::Note& note : SoundSynth::score(song))
        starts.insert(static_cast<long>(std::ceil(note.start * float(SoundSynth::musicRate))));
    std::vector<long> onsets;
    for (long pass = 0; pass < 2; ++pass)
        for (long s : starts) {
            const long at = start + (pass * loop + s) * 4096 / rate;
            if (at < start + wanted)
                onsets.push_back(at);
        }
    int clipped = 0;
    for (int16_t s : samples)
        clipped += s == 32767 || s == -32768 ? 1 : 0;
    EXPECT_EQ(clipped, 0);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const std::vector<float> x = channelOf(samples, 2, c);
        const OnsetFigures f = onsetFigures(highPassed(x, outputRate, 8000, false), onsets, outputRate);
        EXPECT_GT(f.onsets, 64);
        EXPECT_LE(f.onsetPeakDb, -70.0f) << describe(f);
        EXPECT_GT(peakDb(x, start, outputRate), -30.0f) << "the music sounds";
    }
    mixerInit(outputRate);
}

}  // namespace
