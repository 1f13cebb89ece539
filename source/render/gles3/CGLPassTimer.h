#pragma once

#include "CPassTimer.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Pass times measured on the GL queue: by timer queries where the context has them (the results
// arrive a few frames late), else by finishing the queue around every pass, which stalls the
// pipeline and so belongs in a benchmark only. A software rasteriser's timer queries time only
// its tile work, not its vertex and set-up work on the calling thread: there the automatic
// choice finishes the queue, which times both.
class CGLPassTimer : public CPassTimer
{
public:
    enum class Mode
    {
        automatic,
        timerQueries,
        finishQueue
    };
    struct PassTime
    {
        std::string name;
        double milliseconds;
        double cpuMilliseconds;  // CPU time of every thread of the process in the pass; finishing only
    };
    using FrameTimes = std::vector<PassTime>;  // the passes of one frame, in the order drawn

    static bool timerQueriesAvailable();
    static bool softwareRasteriser();  // the context draws on the CPU (llvmpipe, softpipe)
    explicit CGLPassTimer(Mode mode);  // timer queries fall back to finishing without the context's support
    ~CGLPassTimer() override;
    CGLPassTimer(const CGLPassTimer&) = delete;
    CGLPassTimer& operator=(const CGLPassTimer&) = delete;

    void beginPass(const char* name) override;
    void endPass() override;
    void endFrame();  // closes the frame's open pass; its times join `frames` once they are known
    void flush();     // waits for every frame still in flight

    Mode mode() const { return activeMode; }
    std::vector<FrameTimes> frames;
    int disjointFrames = 0;  // frames dropped because the timer was disturbed (queries only)

private:
    struct Mark
    {
        const char* name;
        uint32_t query;
        double milliseconds;
        double cpuMilliseconds;
    };
    void resolve(std::vector<Mark>& frame);
    uint32_t takeQuery();

    Mode activeMode;
    bool open = false;
    uint64_t openedAt = 0;
    uint64_t openedAtCpu = 0;
    std::vector<Mark> current;
    std::deque<std::vector<Mark>> inFlight;
    std::vector<uint32_t> freeQueries;
    std::vector<uint32_t> allQueries;
};
