/*
 * Adds up steady-clock time per kind of work. Each ScopedWorkCost links itself into its thread's
 * chain of open scopes, and at its end books its own share and reports its whole time to the scope
 * around it. The totals are shared by all threads, while the chain and the counting switch belong
 * to one thread. Scopes must therefore end in reverse order of their start, as local variables do.
 */
#include "WorkCosts.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint64_t> nanoseconds[static_cast<int>(WorkKind::count)];
std::atomic<uint32_t> scopes[static_cast<int>(WorkKind::count)];
thread_local ScopedWorkCost* innermost = nullptr;
thread_local bool countsHere = true;

uint64_t now()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

WorkCost workCost(WorkKind kind)
{
    const int i = static_cast<int>(kind);
    WorkCost cost;
    if (i >= 0 && i < static_cast<int>(WorkKind::count)) {
        cost.nanoseconds = nanoseconds[i].load(std::memory_order_relaxed);
        cost.scopes = scopes[i].load(std::memory_order_relaxed);
    }
    return cost;
}

const char* workKindName(WorkKind kind)
{
    switch (kind) {
    case WorkKind::files: return "archive and files";
    case WorkKind::shaderCompile: return "shader compiles";
    case WorkKind::modelImport: return "model imports";
    case WorkKind::pictureDecode: return "picture decoding";
    case WorkKind::textureUpload: return "texture uploads";
    case WorkKind::soundLoad: return "sounds";
    case WorkKind::levelBuild: return "levels";
    case WorkKind::count: break;
    }
    return "?";
}

// A scope open during the reset still books its time from before it.
void resetWorkCosts()
{
    for (int i = 0; i < static_cast<int>(WorkKind::count); ++i) {
        nanoseconds[i].store(0, std::memory_order_relaxed);
        scopes[i].store(0, std::memory_order_relaxed);
    }
}

void countWorkCostsOnThisThread(bool count)
{
    countsHere = count;
}

ScopedWorkCost::ScopedWorkCost(WorkKind kind) : kind(kind), start(now()), outer(innermost)
{
    innermost = this;
}

ScopedWorkCost::~ScopedWorkCost()
{
    const uint64_t elapsed = now() - start;
    // Unlinked before the early return, so that the chain stays right on threads that do not
    // count.
    innermost = outer;
    if (!countsHere)
        return;
    const int i = static_cast<int>(kind);
    // With 10 ms elapsed and 4 ms nested, 6 ms are booked here and the outer scope gets all 10 as
    // nested.
    nanoseconds[i].fetch_add(elapsed > nested ? elapsed - nested : 0, std::memory_order_relaxed);
    scopes[i].fetch_add(1, std::memory_order_relaxed);
    if (outer)
        outer->nested += elapsed;
}
