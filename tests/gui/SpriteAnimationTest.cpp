/*
 * Drives CSpriteAnimation by fixed time steps and compares the frame shown, the cycle report and
 * the finished flag after them. The fixture's tests build animations from four bare textures, by
 * fixed rate or by timeline, and recognise the shown frame by its pointer. The folder tests build
 * them from files on disk, where files.txt may give the frame order and the rate. They look into
 * the resource manager's texture entries to see what was loaded and how often it is held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CResourceManager.h"
#include "CSpriteAnimation.h"
#include "CTexture.h"
#include "ImageFiles.h"
#include "LayoutTestFolder.h"

namespace {

// Frame textures that are never drawn: only their identity matters.
class SpriteAnimationTest : public ::testing::Test
{
protected:
    // Outlives TearDown, so the textures are made and deleted while the activity still exists.
    DrawingTestActivity activity;
    std::vector<CTexture*> textures;

    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            textures.push_back(new CTexture());
    }
    void TearDown() override
    {
        // The animations are locals of the test bodies and are gone by now, so none is left
        // pointing at a deleted texture.
        for (CTexture* t : textures)
            delete t;
    }
    // Turns the shown frame into its place in `textures`, so that a failure prints a number
    // instead of an address.
    int frameIndex(const CSpriteAnimation& a) const
    {
        CTexture* frame = a.currentFrame();
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i] == frame)
                return static_cast<int>(i);
        // Either no frame is shown or it is a texture that the fixture did not make.
        return -1;
    }
};

// 4 frames at 8 frames per second (0.125 s each, exact in binary), two cycles.
TEST_F(SpriteAnimationTest, AFixedRateAnimationCyclesItsLoopCountAndHoldsTheLastFrame)
{
    CSpriteAnimation a;
    a.setFrames(textures.data(), 4, 8, 2);
    EXPECT_EQ(a.totalDuration, 0.5f);
    struct Step
    {
        float dt;
        int frame;
        bool cycled, finished;
    };
    // The first cycle is updated at 0.125, 0.25 and 0.5 s, the second at 0.375 and 0.5 s. Only the
    // end of the last cycle is reported by hasCycled; the restart in the third step is not.
    const Step steps[] = {
        {0.125f, 1, false, false}, {0.125f, 2, false, false}, {0.25f, 0, false, false},  // 0.5 s: restarts
        {0.375f, 3, false, false}, {0.125f, 3, true, true},  // the last loop ends on the last frame
        {0.125f, 3, true, true},   {1.0f, 3, true, true},    // and stays there, cycled every update
    };
    int i = 0;
    for (const Step& s : steps) {
        a.update(s.dt);
        EXPECT_EQ(frameIndex(a), s.frame) << "step " << i;
        EXPECT_EQ(a.hasCycled(), s.cycled) << "step " << i;
        EXPECT_EQ(a.finished, s.finished) << "step " << i;
        ++i;
    }
    // Playing again must clear the finished state as well as rewind, or the update below would
    // stay on the held frame. One loop from the start: 0.25 s at 0.125 s a frame is frame 2.
    a.play(1);
    EXPECT_EQ(frameIndex(a), 0);
    EXPECT_FALSE(a.finished);
    a.update(0.25f);
    EXPECT_EQ(frameIndex(a), 2);
}

TEST_F(SpriteAnimationTest, EndlessAndStoppedAnimations)
{
    CSpriteAnimation endless;
    endless.setFrames(textures.data(), 4, 8, -1);
    endless.update(0.375f);
    EXPECT_EQ(frameIndex(endless), 3);
    endless.update(2.0f);  // longer than the whole animation: back to the start, no remainder
    EXPECT_EQ(frameIndex(endless), 0);
    EXPECT_FALSE(endless.hasCycled());
    EXPECT_FALSE(endless.finished);

    CSpriteAnimation holding;
    // With loop count 0 time does not move the frame: 0.3 s would otherwise reach frame 2, yet
    // frame 0 stays and the cycle counts as done.
    holding.setFrames(textures.data(), 4, 8, 0);
    holding.update(0.3f);
    EXPECT_EQ(frameIndex(holding), 0);
    EXPECT_TRUE(holding.hasCycled());

    CSpriteAnimation still;  // rate 0: the first frame for ever
    still.setFrames(textures.data(), 4, 0, -1);
    still.update(100.0f);
    // Without a rate even setFrame leaves the first frame showing, unlike on the endless animation
    // below.
    still.setFrame(2);
    EXPECT_EQ(frameIndex(still), 0);

    endless.setFrame(2);
    EXPECT_EQ(frameIndex(endless), 2);
    endless.halt();
    endless.update(0.125f);
    EXPECT_EQ(frameIndex(endless), 2);  // halted where it was
    EXPECT_TRUE(endless.finished);
    // Unlike halt, which keeps the frame, stop goes back to the first one and sets the loop count
    // to 0.
    endless.stop();
    EXPECT_EQ(frameIndex(endless), 0);
    EXPECT_EQ(endless.loopCount, 0);

    CSpriteAnimation empty;
    EXPECT_EQ(empty.currentFrame(), nullptr);
    // Nothing to compare here: an update without frames only has to return.
    empty.update(1.0f);
}

TEST_F(SpriteAnimationTest, ATimelineNeverShowsItsLastEntry)
{
    // Each step is a frame index and its seconds. The last entry still counts in the totals: frame
    // 3 makes four frames, and 0.5 + 0.25 + 1.0 makes 1.75 s.
    const CSpriteAnimation::TimelineStep steps[] = {{2.0f, 0.5f}, {0.0f, 0.25f}, {3.0f, 1.0f}};
    CSpriteAnimation looping, once;
    looping.setTimeline(steps, 3, textures.data(), true);
    once.setTimeline(steps, 3, textures.data(), false);
    EXPECT_EQ(looping.frameCount, 4);  // the highest index + 1
    EXPECT_EQ(looping.totalDuration, 1.75f);
    EXPECT_EQ(looping.loopCount, -1);
    EXPECT_EQ(once.loopCount, 0);

    // Without loop the step before the last one repeats, and cycles, each time it ends.
    struct Step
    {
        float dt;
        int loopingFrame, onceFrame;
        bool loopingCycled, onceCycled;
    };
    // The looping one restarts after 0.5 + 0.25 = 0.75 s, where the last entry would begin. The
    // third step reaches that point, so it shows frame 2 again and reports a cycle, while the
    // other stays on frame 0.
    const Step sequence[] = {
        {0.25f, 2, 2, false, false}, {0.25f, 0, 0, false, false}, {0.25f, 2, 0, true, true},
        {0.5f, 0, 0, false, true},   {0.25f, 2, 0, true, true},
    };
    int i = 0;
    for (const Step& s : sequence) {
        looping.update(s.dt);
        once.update(s.dt);
        EXPECT_EQ(frameIndex(looping), s.loopingFrame) << "step " << i;
        EXPECT_EQ(frameIndex(once), s.onceFrame) << "step " << i;
        EXPECT_EQ(looping.hasCycled(), s.loopingCycled) << "step " << i;
        EXPECT_EQ(once.hasCycled(), s.onceCycled) << "step " << i;
        ++i;
    }
    looping.reset();
    EXPECT_EQ(frameIndex(looping), 2);
    looping.skipToEnd();
    // An update by no time at all is enough to complete the skipped cycle and show the first
    // step's frame again.
    looping.update(0.0f);
    EXPECT_TRUE(looping.hasCycled());
    EXPECT_EQ(frameIndex(looping), 2);
}

struct FolderCase
{
    const char* list;  // null: no files.txt
    // Expected texture names in loading order. The test also makes a picture for each, adding
    // ".png" where the name has no dot.
    std::vector<std::string> frames;
    float frameDuration;
};

TEST(SpriteAnimationFolder, FramesAndRateComeFromTheFolderList)
{
    // The constructor below is given rate 10, so 0.1 s means that the list gave no rate of its
    // own; "fps 25" overrides it with 1 / 25 = 0.04 s.
    const FolderCase cases[] = {
        {nullptr, {"anim/1.png"}, 0.1f},
        {"", {"anim/1.png"}, 0.1f},
        {"fps 12\na.png\nb.png\nc.png\nd.png\n",
         {"anim/a.png", "anim/b.png", "anim/c.png", "anim/d.png"},
         1.0f / 12.0f},
        {"fps: none\na.png\n", {"anim/fps: none", "anim/a.png"}, 0.1f},  // no digit: a frame like any other
        {"a.png\r\nb.png\r\n", {"anim/a.png", "anim/b.png"}, 0.1f},
        {"fps 25\n", {"anim/1.png"}, 0.04f},  // a rate but no frame: the folder's first picture
    };
    for (const FolderCase& c : cases) {
        // New for each case, so neither files nor loaded textures carry over to the next one.
        LayoutTestFolder data;
        if (c.list)
            data.file("anim/files.txt", c.list);
        for (const std::string& frame : c.frames)
            data.file(frame.find('.') != std::string::npos ? frame : frame + ".png",
                      encodePlainPng(2, 2, 0, 0, 0, 255));
        CSpriteAnimation a("anim", 10, 3);
        ASSERT_EQ(a.frameCount, static_cast<int>(c.frames.size())) << (c.list ? c.list : "none");
        const auto& entries = data.activity.resourceManager->textureEntries();
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry.name);
        // Comparing the whole list also shows the loading order and that no other texture was
        // loaded.
        EXPECT_EQ(names, c.frames) << (c.list ? c.list : "none");
        EXPECT_FLOAT_EQ(static_cast<float>(a.frameDuration), c.frameDuration);
        EXPECT_EQ(a.loopCount, 3);
    }
}

TEST(SpriteAnimationFolder, ACopySharesTheFramesAndCountsThemAgain)
{
    LayoutTestFolder data;
    data.picture("anim/a", 8, 8);
    data.picture("anim/b", 8, 8);
    data.file("anim/files.txt", "a.png\nb.png\n");
    CSpriteAnimation* original = new CSpriteAnimation("anim", 4, -1);
    // At 4 frames per second this puts the original past its first frame, so the copy's time of 0
    // below shows that progress is not copied.
    original->update(0.3f);
    CSpriteAnimation* copy = new CSpriteAnimation(*original);
    EXPECT_EQ(copy->frames[1], original->frames[1]);
    // Each animation needs an array of its own, since the original's goes away before the copy
    // does.
    EXPECT_NE(copy->frames, original->frames);
    EXPECT_EQ(copy->time, 0.0f);
    EXPECT_EQ(copy->loopCount, -1);
    // One count for each of the two animations that use the texture.
    for (const auto& entry : data.activity.resourceManager->textureEntries())
        EXPECT_EQ(entry.count, 2) << entry.name;
    EXPECT_EQ(CSpriteAnimation::destroy(original), nullptr);
    ASSERT_NE(copy->frames[0], nullptr);
    EXPECT_EQ(copy->frames[0]->width, 8);  // the textures outlive the first animation
    CSpriteAnimation::destroy(copy);
}

}  // namespace
