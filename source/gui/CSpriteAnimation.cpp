/*
 * Plays a sequence of textures against time the caller passes in. The setters copy the texture
 * pointers and fix the timing, update() moves either a clock or a timeline step, and
 * currentFrame() turns that state into a texture. Whether a timeline exists decides which of the
 * two models runs. The arrays belong to the animation, while the textures are counted by the
 * resource manager: loadFolder() and the copy constructor count them up, destroy() gives them
 * back, and plain deletion leaves the counts alone.
 */
#include "CSpriteAnimation.h"

#include "CResourceManager.h"
#include "CTexture.h"
#include "FileLookup.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

namespace {

double durationOf(int frameRate)
{
    // A rate of 0 holds the first frame for ever.
    if (frameRate == 0)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(static_cast<float>(1.0 / frameRate));
}

// The frame rate named on a list's first line: the number at the first digit after "fps";
// -1 when the line names none.
int frameRateOfLine(const std::string& line)
{
    // A line "fps = 24" skips " = " and yields 24. With no digit after "fps" the result is -1, and
    // loadFolder() takes the line as a frame name.
    size_t at = line.find("fps");
    if (at == std::string::npos)
        return -1;
    size_t i = at + 3;
    while (i < line.size() && !std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    if (i == line.size())
        return -1;
    long rate = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
        if (rate < 1000000)
            rate = rate * 10 + (line[i] - '0');
    return static_cast<int>(rate);
}

}  // namespace

CSpriteAnimation::CSpriteAnimation() = default;

CSpriteAnimation::CSpriteAnimation(const std::string& folder, int frameRate, int loopCount)
{
    loadFolder(folder, frameRate, loopCount);
}

CSpriteAnimation::CSpriteAnimation(const CSpriteAnimation& other)
    : frameCount(other.frameCount), frameDuration(other.frameDuration), totalDuration(other.totalDuration),
      loopCount(other.loopCount), modeSet(other.modeSet), mode(other.mode)
{
    if (other.frames && frameCount > 0) {
        frames = new CTexture*[static_cast<size_t>(frameCount)];
        for (int i = 0; i < frameCount; ++i)
            frames[i] = other.frames[i];
    } else {
        frameCount = 0;
    }
    // Shared frames count as acquired once more.
    if (CResourceManager* manager = currentResourceManager) {
        for (int i = 0; i < frameCount; ++i) {
            if (!frames[i])
                continue;
            // Entries are matched by name and only the first match counts. A texture used in two
            // frames is counted twice, as destroy() releases it once per frame.
            for (CResourceManager::TextureEntry& entry : manager->textureEntries())
                if (entry.name == frames[i]->name) {
                    ++entry.count;
                    break;
                }
        }
    }
}

CSpriteAnimation::~CSpriteAnimation()
{
    delete[] frames;
    delete[] timeline;
}

void CSpriteAnimation::loadFolder(const std::string& folder, int frameRate, int loopCount)
{
    std::vector<std::string> lines = listFiles(folder);
    size_t first = 0;
    if (!lines.empty()) {
        int named = frameRateOfLine(lines[0]);
        if (named >= 0) {
            // A rate in the list beats the argument, and its line is left out of the names: "fps
            // 4", "a.png", "b.png" give two frames lasting 0.5 s in all.
            frameRate = named;
            first = 1;
        }
    }
    std::vector<std::string> names(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    if (names.empty())
        names.push_back("1.png");

    CResourceManager* manager = currentResourceManager;
    std::vector<CTexture*> textures;
    textures.reserve(names.size());
    // Without a manager each frame is null but keeps its place, so the timing is unchanged.
    for (const std::string& name : names)
        textures.push_back(manager ? manager->acquireTexture(folder + "/" + name) : nullptr);
    setFrames(textures.data(), static_cast<int>(textures.size()), frameRate, loopCount);
}

// The old array goes first, so the textures passed in must not be this animation's own frames. A
// null array gives `count` empty frames, a count of 0 or less none at all.
void CSpriteAnimation::copyFrames(CTexture* const* textures, int count)
{
    delete[] frames;
    frames = nullptr;
    frameCount = count > 0 ? count : 0;
    if (frameCount == 0)
        return;
    frames = new CTexture*[static_cast<size_t>(frameCount)];
    for (int i = 0; i < frameCount; ++i)
        frames[i] = textures ? textures[i] : nullptr;
}

// Needs frameCount and frameDuration already set. The check for no frames also keeps 0 times an
// infinite duration from becoming NaN. The clock is not rewound here; reset() does that.
void CSpriteAnimation::finishSetFrames(int loops)
{
    totalDuration = frameCount > 0 ? static_cast<float>(frameCount * frameDuration) : 0.0f;
    loopCount = loops;
    loopsDone = 0;
}

void CSpriteAnimation::setFrames(CTexture* const* textures, int count, int frameRate, int loops)
{
    copyFrames(textures, count);
    frameDuration = durationOf(frameRate);
    finishSetFrames(loops);
}

void CSpriteAnimation::setFramesWithMode(CTexture* const* textures, int count, int frameRate, int loops, int newMode)
{
    copyFrames(textures, count);
    frameDuration = frameRate == 0 ? std::numeric_limits<double>::infinity() : 1.0f / static_cast<float>(frameRate);
    finishSetFrames(loops);
    mode = newMode;
    modeSet = true;
}

void CSpriteAnimation::setFramesWithDuration(CTexture* const* textures, int count, int loops, float duration)
{
    copyFrames(textures, count);
    frameDuration = duration;
    finishSetFrames(loops);
}

// The texture array must hold as many pointers as the highest index plus 1: steps for frames 0,
// 2.9 and 5 read six of them. No steps leave the timeline null, and update() then runs the clock
// model.
void CSpriteAnimation::setTimeline(const TimelineStep* steps, int stepCount, CTexture* const* textures, bool loop)
{
    if (!steps || stepCount < 0)
        stepCount = 0;
    int highest = 0;
    for (int i = 0; i < stepCount; ++i) {
        // A negative, NaN or huge index counts as 0, which keeps the conversion to int defined.
        int index = steps[i].frame > 0.0f && steps[i].frame < 1.0e6f ? static_cast<int>(steps[i].frame) : 0;
        if (index > highest)
            highest = index;
    }
    copyFrames(textures, highest + 1);
    loopCount = loop ? -1 : 0;

    delete[] timeline;
    timeline = nullptr;
    timelineLength = stepCount;
    totalDuration = 0.0f;
    if (stepCount > 0) {
        timeline = new TimelineStep[static_cast<size_t>(stepCount)];
        for (int i = 0; i < stepCount; ++i) {
            timeline[i] = steps[i];
            totalDuration += steps[i].duration;
        }
    }
    step = 0;
    stepTimeLeft = stepCount > 0 ? timeline[0].duration : 0.0f;
}

// The clock keeps its seconds, so the picture can jump: at 0.5 s a change from 4 to 8 fps goes
// from frame 2 to frame 4, if there are that many.
void CSpriteAnimation::setFps(int frameRate)
{
    if (timeline)
        return;
    frameDuration = durationOf(frameRate);
    totalDuration = frameCount > 0 ? static_cast<float>(frameCount * frameDuration) : 0.0f;
}

CSpriteAnimation* CSpriteAnimation::destroy(CSpriteAnimation* animation)
{
    if (!animation)
        return nullptr;
    if (CResourceManager* manager = currentResourceManager)
        for (int i = 0; i < animation->frameCount; ++i)
            if (animation->frames[i])
                manager->releaseTexture(animation->frames[i]);
    delete animation;
    return nullptr;
}

void CSpriteAnimation::clear()
{
    delete[] timeline;
    timeline = nullptr;
    // With a count of 0, currentFrame() returns null although the array is still held; the next
    // copyFrames() or the destructor frees it.
    frameCount = 0;
    frameDuration = 0.0;
    totalDuration = 0.0f;
    time = 0.0f;
    loopCount = 0;
    loopsDone = 0;
    finished = false;
    modeSet = false;
    mode = 2;
    timelineLength = 0;
    stepTimeLeft = 0.0f;
    step = 0;
    cycled = true;
}

void CSpriteAnimation::update(float dt)
{
    cycled = false;
    if (timeline) {
        stepTimeLeft -= dt;
        if (stepTimeLeft > 0.0f)
            return;
        // One step at most per call, and the overrun is dropped: the next step gets its full
        // duration however large dt was.
        ++step;
        // With four entries, steps 0 to 2 are shown. Reaching 3 goes back to 0 when looping and to
        // 2 otherwise, where the wait starts again.
        if (step >= timelineLength - 1) {
            // The last entry only marks the end.
            step = loopCount == -1 || timelineLength < 2 ? 0 : timelineLength - 2;
            cycled = true;
        }
        stepTimeLeft = timeline[step].duration;
        return;
    }
    if (loopCount < 0) {
        time += dt;
        if (time >= totalDuration)
            time = 0.0f;
        return;
    }
    if (loopCount <= loopsDone) {
        cycled = true;
        return;
    }
    time += dt;
    if (time >= totalDuration) {
        ++loopsDone;
        if (loopsDone >= loopCount) {
            // The clock parks on the total, which currentFrame() clamps to the last frame. Four
            // frames at 4 fps with two loops restart after the first second and stop here after
            // the next.
            time = totalDuration;
            finished = true;
            cycled = true;
        } else {
            time = 0.0f;
        }
    }
}

CTexture* CSpriteAnimation::currentFrame() const
{
    if (!frames || frameCount <= 0)
        return nullptr;
    int index = 0;
    if (timeline) {
        float frame = timeline[step].frame;
        index = frame > 0.0f ? (frame < static_cast<float>(frameCount) ? static_cast<int>(frame) : frameCount - 1) : 0;
    } else {
        // An infinite duration gives position 0, hence the first frame. At 4 fps, 0.6 s is
        // position 2.4 and shows frame 2.
        double position = frameDuration > 0.0 ? time / frameDuration : 0.0;
        if (position >= frameCount)
            index = frameCount - 1;
        else if (position > 0.0)
            index = static_cast<int>(position);
    }
    return frames[index];
}

void CSpriteAnimation::reset()
{
    if (timeline) {
        step = 0;
        stepTimeLeft = timeline[0].duration;
    } else {
        time = 0.0f;
    }
    loopsDone = 0;
    finished = false;
    cycled = false;
}

void CSpriteAnimation::play(int loops)
{
    reset();
    loopCount = loops;
}

void CSpriteAnimation::stop()
{
    reset();
    // Set after reset(), which clears the flag.
    finished = true;
    loopCount = 0;
}

void CSpriteAnimation::halt()
{
    finished = true;
    loopCount = 0;
    loopsDone = 0;
}

void CSpriteAnimation::skipToEnd()
{
    if (!timeline)
        return;
    // The last shown step with no time left: the next update() passes it and takes the end branch,
    // which sets cycled.
    step = timelineLength >= 2 ? timelineLength - 2 : 0;
    stepTimeLeft = 0.0f;
}

void CSpriteAnimation::setFrame(int index)
{
    // An endless frame (rate 0) has only its first frame to go to.
    time = std::isfinite(frameDuration) ? static_cast<float>(index * frameDuration) : 0.0f;
}
