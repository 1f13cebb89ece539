// The floor of the frame benchmark: what filling a window-sized picture and presenting it costs
// on this machine, on the display and with the threads the game's runs have. Each frame clears
// a render target of the window's size and copies it to the window as the game's present does,
// then swaps; nothing else is drawn. The game's frames are shown beside it as a ratio, which
// depends far less than the milliseconds on the machine and on how many of its cores are free.
// The target is a plain one, or with --screen-target one of the kind the game's default frame
// is drawn into (createScreenTarget), whose copy onto the window costs far less on Mesa.
//
//   quorvantix_frame_floor --child --size=WxH --frames=N --warmup=N [--screen-target]
//
// It answers in the lines of the game's runs ("surface", "frame", "peak", "ok").
#include "CRenderTarget.h"
#include "CStateRenderer.h"
#include "EventLoop.h"
#include "FrameBenchHost.h"
#include "GameActivity.h"
#include "RenderSurface.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

class FloorActivity : public GameActivity
{
public:
    void update(float) override {}
    void draw(bool) override
    {
        if (!target && renderer->surface) {
            const int width = renderer->surface->width, height = renderer->surface->height;
            target = screenTarget ? renderer->createScreenTarget(width, height)
                                  : renderer->createRenderTarget(width, height, 1, false, 0, false);
        }
        if (!target)
            return;
        // A colour of its own each frame: the same clear twice could be left out.
        const float shade = static_cast<float>(frames++ % 64) / 64.0f;
        renderer->bindRenderTarget(target);
        renderer->setClearColor(shade, 0.25f, 1.0f - shade, 1.0f);
        renderer->clearScreen();
        renderer->bindRenderTarget(nullptr);
        renderer->drawFullscreenCopy(renderer->getRenderTargetTexture(target, 0));
    }
    bool drawCoversSurface() const override { return target != nullptr; }
    void onViewportChanged() override {}
    void onSurfaceChanged(int, int) override {}
    void onStart(CResourceManager*) override {}

    CRenderTarget* target = nullptr;
    bool screenTarget = false;
    int frames = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const ChildArguments arguments = readChildArguments(argc, argv, 1);
    installBenchHosts(arguments);
    // The swap waits for nothing but the picture: the floor is the machine's, not a display's.
    vsyncMode = 0;

    FloorActivity* activity = new FloorActivity();
    activity->screenTarget = arguments.screenTarget;
    activity->setHandler(activity);
    activity->onCreate();
    activity->onResume();
    if (activity->quit || !renderer || !renderer->surface) {
        std::printf("error\tno render surface\n");
        return 1;
    }
    printSurfaceLine(renderer->surface->width, renderer->surface->height);

    EventLoopState loop;
    for (int i = 0; i < arguments.warmup; ++i)
        if (!runLoopTurn(*activity, loop))
            return 1;
    std::vector<double> frameMs;
    const double cpuBefore = processCpuMs();
    const double mainBefore = mainTaskCpuMs();
    for (int i = 0; i < arguments.frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runLoopTurn(*activity, loop))
            return 1;
        frameMs.push_back(milliseconds(std::chrono::steady_clock::now() - t0));
    }
    const double frames = static_cast<double>(arguments.frames > 0 ? arguments.frames : 1);
    printFrameLine(frameMs, (processCpuMs() - cpuBefore) / frames, (mainTaskCpuMs() - mainBefore) / frames);
    std::printf("peak\t%ld\n", statusKb("VmHWM:"));
    std::printf("ok\n");
    std::fflush(stdout);
    // As the game's runs: the shut-down is not measured.
    _exit(0);
}
