/*
 * Measures the passes of a frame either with GL elapsed-time queries or by finishing the queue and
 * reading two clocks. beginPass adds a mark to the current frame, endPass closes it, and endFrame
 * moves the marks to a queue from which resolve turns them into an entry of frames. With queries a
 * frame waits there until newer ones have followed; with finishing it is resolved at once. Query
 * names circulate between the marks and a free list, while a second list holds them for deletion.
 */
#include "CGLPassTimer.h"

#include "GLFunctionTable.h"

#include <chrono>
#include <cstring>
#include <ctime>

using namespace GLFunctionTable;

namespace {

constexpr size_t framesInFlight = 4;  // timer results are read this many frames after their draw

uint64_t wallNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A software rasteriser works on threads of this process: their CPU time is the pass's work,
// whatever else the machine runs at the time.
uint64_t processCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

}  // namespace

bool CGLPassTimer::timerQueriesAvailable()
{
    return glGenQueries && glBeginQuery && glEndQuery && glDeleteQueries && glGetQueryObjectui64vEXT;
}

bool CGLPassTimer::softwareRasteriser()
{
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast"));
}

namespace {

CGLPassTimer::Mode chosenMode(CGLPassTimer::Mode asked)
{
    // Automatic is settled first, so that a choice of queries still goes through the availability
    // check below.
    if (asked == CGLPassTimer::Mode::automatic)
        asked = CGLPassTimer::softwareRasteriser() ? CGLPassTimer::Mode::finishQueue : CGLPassTimer::Mode::timerQueries;
    if (asked == CGLPassTimer::Mode::timerQueries && !CGLPassTimer::timerQueriesAvailable())
        asked = CGLPassTimer::Mode::finishQueue;
    return asked;
}

}  // namespace

CGLPassTimer::CGLPassTimer(Mode mode) : activeMode(chosenMode(mode)) {}

CGLPassTimer::~CGLPassTimer()
{
    // A pass left open still has its query active, so that query is ended before the names are
    // deleted.
    if (open && activeMode == Mode::timerQueries)
        glEndQuery(GL_TIME_ELAPSED_EXT);
    if (!allQueries.empty())
        glDeleteQueries(static_cast<GLsizei>(allQueries.size()), allQueries.data());
}

uint32_t CGLPassTimer::takeQuery()
{
    // Names are made sixteen at a time once the free list is empty. Each goes into both lists,
    // because allQueries must still know it while a mark holds it.
    if (freeQueries.empty()) {
        GLuint ids[16] = {};
        glGenQueries(16, ids);
        for (GLuint id : ids) {
            freeQueries.push_back(id);
            allQueries.push_back(id);
        }
    }
    const uint32_t id = freeQueries.back();
    freeQueries.pop_back();
    return id;
}

void CGLPassTimer::beginPass(const char* name)
{
    // GL allows one active elapsed-time query at a time, so a pass left open is closed here.
    endPass();
    // The mark keeps only the pointer: the name must stay valid until the frame is resolved, which
    // with queries is several frames later.
    Mark mark{name, 0, 0.0, 0.0};
    if (activeMode == Mode::timerQueries) {
        mark.query = takeQuery();
        glBeginQuery(GL_TIME_ELAPSED_EXT, mark.query);
    } else {
        // Work queued before the pass is finished first, or its time would count as this pass's.
        if (glFinish)
            glFinish();
        openedAt = wallNanoseconds();
        openedAtCpu = processCpuNanoseconds();
    }
    current.push_back(mark);
    open = true;
}

void CGLPassTimer::endPass()
{
    if (!open)
        return;
    open = false;
    // The query's time is not known yet; resolve reads it later.
    if (activeMode == Mode::timerQueries) {
        glEndQuery(GL_TIME_ELAPSED_EXT);
        return;
    }
    if (glFinish)
        glFinish();
    current.back().milliseconds = static_cast<double>(wallNanoseconds() - openedAt) / 1.0e6;
    current.back().cpuMilliseconds = static_cast<double>(processCpuNanoseconds() - openedAtCpu) / 1.0e6;
}

void CGLPassTimer::endFrame()
{
    endPass();
    inFlight.push_back(std::move(current));
    current.clear();
    // With queries the fifth call brings the queue to 5 and resolves the first frame; with
    // finishing, the frame just closed is resolved.
    const size_t keep = activeMode == Mode::timerQueries ? framesInFlight : 0;
    while (inFlight.size() > keep) {
        resolve(inFlight.front());
        inFlight.pop_front();
    }
}

void CGLPassTimer::flush()
{
    endPass();
    if (!current.empty()) {
        inFlight.push_back(std::move(current));
        current.clear();
    }
    while (!inFlight.empty()) {
        resolve(inFlight.front());
        inFlight.pop_front();
    }
}

void CGLPassTimer::resolve(std::vector<Mark>& frame)
{
    if (activeMode == Mode::timerQueries) {
        GLint disjoint = 0;
        glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
        // The loop also runs for a disjoint frame, so that its query names return to the free list
        // before the frame is dropped.
        for (Mark& mark : frame) {
            GLuint64 elapsed = 0;
            glGetQueryObjectui64vEXT(mark.query, GL_QUERY_RESULT, &elapsed);
            mark.milliseconds = static_cast<double>(elapsed) / 1.0e6;
            freeQueries.push_back(mark.query);
        }
        if (disjoint) {
            ++disjointFrames;
            return;
        }
    }
    FrameTimes times;
    // Marks of equal name add up in the place of the first: a 1 ms, b 2 ms, a 3 ms become a 4 ms,
    // b 2 ms.
    for (const Mark& mark : frame) {
        bool merged = false;
        for (PassTime& known : times)
            if (known.name == mark.name) {
                known.milliseconds += mark.milliseconds;
                known.cpuMilliseconds += mark.cpuMilliseconds;
                merged = true;
            }
        if (!merged)
            times.push_back({mark.name, mark.milliseconds, mark.cpuMilliseconds});
    }
    frames.push_back(std::move(times));
}
