#pragma once

#include <cstdint>

// Wall time spent by kind of work on the main task, for the start-up figures of the frame
// benchmark. A scope's time goes to its kind less the time of the scopes nested in it, so the
// kinds add up without counting anything twice.
enum class WorkKind
{
    files,          // mounting the data archive, reading its entries and files on disk
    shaderCompile,  // compiling and linking programs
    modelImport,    // FBX and OpenGEX parsing and the scene build
    pictureDecode,  // PNG and JPEG to RGBA
    textureUpload,  // pictures and glyph pages handed to GL
    soundLoad,      // reading and decoding sounds and music
    levelBuild,     // maps, their environments and objects
    count
};

struct WorkCost
{
    uint64_t nanoseconds = 0;
    uint32_t scopes = 0;
};

WorkCost workCost(WorkKind kind);
const char* workKindName(WorkKind kind);
void resetWorkCosts();
// Whether the scopes of the calling thread count (they do unless it says otherwise): a thread that
// works ahead for the main task says no, so that the figures stay those of the main task.
void countWorkCostsOnThisThread(bool count);

class ScopedWorkCost
{
public:
    explicit ScopedWorkCost(WorkKind kind);
    ~ScopedWorkCost();
    ScopedWorkCost(const ScopedWorkCost&) = delete;
    ScopedWorkCost& operator=(const ScopedWorkCost&) = delete;

private:
    WorkKind kind;
    uint64_t start;
    uint64_t nested = 0;  // time of the scopes opened inside this one
    ScopedWorkCost* outer;
};
