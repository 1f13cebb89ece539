#pragma once

#include <cstdint>
#include <string>

class CTexture;

// A flip-book of textures driven by the caller's update(dt); the caller draws currentFrame().
// Two timing models: a constant frame rate with a loop count (-1 for ever, n cycles, 0 holds),
// or a timeline of (frame index, duration) steps whose last entry is never shown.
// update() and currentFrame() neither allocate nor look anything up.
class CSpriteAnimation
{
public:
    struct TimelineStep
    {
        float frame;     // index into the frames, truncated
        float duration;  // seconds
    };

    CSpriteAnimation();
    // Frames from a frame folder (see loadFolder).
    CSpriteAnimation(const std::string& folder, int frameRate, int loopCount);
    // Shares the other's frame textures (each counted once more by the resource manager) and its
    // timing; starts fresh and without a timeline.
    CSpriteAnimation(const CSpriteAnimation& other);
    CSpriteAnimation& operator=(const CSpriteAnimation&) = delete;
    ~CSpriteAnimation();  // frees the arrays; the textures stay with the resource manager

    // The folder's "files.txt" names the frames, one a line; a first line holding "fps" followed
    // somewhere by a number gives the frame rate instead. No list (or no frame in it): the one
    // frame folder + "/1.png".
    void loadFolder(const std::string& folder, int frameRate, int loopCount);
    void setFrames(CTexture* const* textures, int count, int frameRate, int loopCount);
    void setFramesWithMode(CTexture* const* textures, int count, int frameRate, int loopCount, int mode);
    void setFramesWithDuration(CTexture* const* textures, int count, int loopCount, float frameDuration);
    // The frame count is the highest frame index of the steps + 1; that many textures are copied.
    void setTimeline(const TimelineStep* steps, int stepCount, CTexture* const* textures, bool loop);
    void setFps(int frameRate);  // without a timeline only

    // Releases the frames to the resource manager and deletes the animation; returns null.
    static CSpriteAnimation* destroy(CSpriteAnimation* animation);
    void clear();  // every field but the frame array back to the start

    void update(float dt);
    CTexture* currentFrame() const;  // null for an animation without frames
    void reset();                    // rewinds; the loop count stays
    void rewind() { reset(); }
    void play(int loops);
    void stop();       // rewinds, finishes, loop count 0
    void halt();       // finishes where it is, loop count and loops done 0
    void skipToEnd();  // a timeline reaches its end at the next update
    void setFrame(int index);
    bool hasCycled() const { return cycled; }

    CTexture** frames = nullptr;
    int32_t frameCount = 0;
    double frameDuration = 0.0;
    float totalDuration = 0.0f;
    float time = 0.0f;
    int32_t loopCount = 0;
    int32_t loopsDone = 0;
    bool finished = false;
    bool modeSet = false;
    int32_t mode = 2;
    TimelineStep* timeline = nullptr;
    int32_t timelineLength = 0;
    float stepTimeLeft = 0.0f;
    int32_t step = 0;
    bool cycled = true;

private:
    void copyFrames(CTexture* const* textures, int count);
    void finishSetFrames(int loops);
};
