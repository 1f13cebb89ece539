/*
 * Drives the scene's two kinds of animation with hand-picked time steps and checks clocks, poses
 * and buffer uploads. Skinned scenes play named clips: an update moves the current clip's clock,
 * poses the bones from their tracks, fades out a previous clip if there is one, and uploads the
 * bone matrices. Framed scenes have no clips; their nodes interpolate vertex positions between
 * timed frames and write them to two buffers in turn. Several tests set the scene's fields
 * directly after starting a clip, so the expected numbers depend on the order of those statements.
 */
#include "CScene.h"
#include "Matrix4.h"
#include "SceneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SceneAnimation, ClipClockCountsLoopsAndEnds)
{
    // One row of the clock table. The loop count is the number of repeats left after the first
    // run: -1 repeats without end and stays -1, and a positive count drops by one at a wrap.
    struct Case
    {
        const char* what;
        bool reverse;
        int loops;
        float start;
        std::vector<float> steps;
        float time;
        bool finished;
        int loopsAfter;
    };
    // The walk clip lasts 2 seconds. Forward, 1.5 + 1.0 = 2.5 wraps to 0.5; with no repeats left
    // the clock is held at 2.0 and the clip is finished, even when it lands on 2.0 exactly.
    // Backward, 0.3 - 0.5 = -0.2 wraps to 1.8, or is held at 0.0 when there are no repeats.
    const Case cases[] = {
        {"forward, for ever", false, -1, 0.0f, {1.5f, 1.0f}, 0.5f, false, -1},
        {"forward, one repeat: wraps", false, 1, 0.0f, {2.5f}, 0.5f, false, 0},
        {"forward, one repeat: then ends", false, 1, 0.0f, {2.5f, 2.0f}, 2.0f, true, 0},
        {"forward, exactly at the end", false, 0, 0.0f, {2.0f}, 2.0f, true, 0},
        {"forward, before the end", false, 0, 0.0f, {1.9f}, 1.9f, false, 0},
        {"backward, no repeats", true, 0, 0.3f, {0.5f}, 0.0f, true, 0},
        {"backward, for ever", true, -1, 0.3f, {0.5f}, 1.8f, false, -1},
        {"backward, two repeats", true, 2, 0.3f, {0.5f}, 1.8f, false, 1},
    };
    for (const Case& c : cases) {
        SkinnedScene s;
        // The clip has to be current before its clock is set up. The finished flag is cleared by
        // hand because an update leaves a finished clip's clock where it is.
        s.scene->startClip(&s.walk());
        s.walk().reverse = c.reverse;
        s.walk().time = c.start;
        s.scene->finished = false;
        s.scene->loopCount = c.loops;
        for (float dt : c.steps)
            s.scene->update(dt);
        // A tolerance is needed because sums such as 0.3 - 0.5 + 2.0 are not exact in float.
        EXPECT_NEAR(s.walk().time, c.time, 1e-5f) << c.what;
        EXPECT_EQ(s.scene->finished, c.finished) << c.what;
        EXPECT_EQ(s.scene->loopCount, c.loopsAfter) << c.what;
    }
}

TEST(SceneAnimation, FinishedClipStandsStill)
{
    SkinnedScene s;
    s.scene->startClip(&s.walk());
    s.scene->loopCount = 0;
    s.scene->finished = false;
    // A step of 3.0 overshoots the 2 second clip with no repeats left, so the clock is held at 2.0
    // and the clip finishes.
    s.scene->update(3.0f);
    ASSERT_TRUE(s.scene->isAnimationFinished());
    s.scene->update(1.0f);
    // Exact comparison is fine here: the clock was set to the clip's end, not summed up to it.
    EXPECT_EQ(s.walk().time, 2.0f);
    // Restarting rewinds the clock and clears the finished state at once, without waiting for an
    // update.
    s.scene->restartAnimation();
    EXPECT_FALSE(s.scene->isAnimationFinished());
    EXPECT_EQ(s.walk().time, 0.0f);
}

TEST(SceneAnimation, BonesFollowTheirTracksAndUpload)
{
    SkinnedScene s;
    s.scene->startClip(&s.walk());
    s.scene->finished = false;
    s.scene->update(1.0f);

    // The root's walk track moves x by 2 units per second, so one second gives 2.0. Later
    // expectations use the same rate.
    EXPECT_FLOAT_EQ(s.root().position.x, 2.0f);
    EXPECT_FLOAT_EQ(s.root().globalMatrix.m[12], 2.0f);
    // The arm has no "walk" track: its bind transform, under the moved root.
    EXPECT_EQ(s.arm().currentClip, nullptr);
    EXPECT_FLOAT_EQ(s.arm().globalMatrix.m[12], 2.0f);
    EXPECT_FLOAT_EQ(s.arm().globalMatrix.m[13], 1.0f);
    // The final matrix holds the movement away from the bind pose: the arm's bind height of 1
    // drops out of it, while the 2 units inherited from the root stay.
    EXPECT_FLOAT_EQ(s.arm().finalMatrix.m[13], 0.0f);

    // Both bones go up in a single call: 2 matrices of 16 floats of 4 bytes are 128 bytes. The
    // arm's matrix starts at float 16, so its translation is at 16 + 12 onwards.
    ASSERT_EQ(s.spy.callsStartingWith("updateBoneBuffer"), std::vector<std::string>{"updateBoneBuffer b0 128"});
    ASSERT_EQ(s.spy.boneUpload.size(), 32u);
    EXPECT_FLOAT_EQ(s.spy.boneUpload[12], 2.0f);
    EXPECT_FLOAT_EQ(s.spy.boneUpload[16 + 12], 2.0f);
    EXPECT_FLOAT_EQ(s.spy.boneUpload[16 + 13], 0.0f);
}

TEST(SceneAnimation, CrossFadeLosesWeightAtItsSpeedAndEnds)
{
    SkinnedScene s;
    s.scene->startClip(&s.walk());
    s.scene->finished = false;
    s.scene->update(1.0f);
    // The weight belongs to the clip being left. It starts at 1 and falls by speed times step, so
    // 4.0 * 0.125 takes off half in the next update.
    s.scene->blendToAnimation(&s.wave(), 4.0f);
    EXPECT_EQ(s.scene->blendWeight, 1.0f);
    EXPECT_EQ(s.scene->previousClip, &s.walk());
    EXPECT_EQ(s.scene->currentClip, &s.wave());
    EXPECT_EQ(s.wave().time, 0.0f);

    s.scene->update(0.125f);
    EXPECT_FLOAT_EQ(s.scene->blendWeight, 0.5f);
    // The root has no "wave" track: it fades from its walking pose towards the neutral one, and
    // the faded-out clip's clock stands still.
    EXPECT_FLOAT_EQ(s.root().position.x, 1.0f);
    EXPECT_FLOAT_EQ(s.walk().time, 1.0f);
    // Equal x and w of sqrt(0.5) are a quarter turn about x, the part of the walking rotation left
    // at half weight.
    EXPECT_NEAR(s.root().rotation.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(s.root().rotation.w, std::sqrt(0.5f), 1e-5f);
    // The arm had no walking pose to fade from: it takes its "wave" track at once.
    EXPECT_FLOAT_EQ(s.arm().position.y, 5.25f);

    // The fade ends in two stages. This update brings the weight to 0 but keeps the previous clip;
    // the following one drops it from the scene and the bones. Code that asks whether a fade is
    // running gets different answers from the two fields in between.
    s.scene->update(0.125f);
    EXPECT_EQ(s.scene->blendWeight, 0.0f);
    EXPECT_NE(s.scene->previousClip, nullptr);
    s.scene->update(0.125f);
    EXPECT_EQ(s.scene->previousClip, nullptr);
    EXPECT_EQ(s.root().previousClip, nullptr);
    EXPECT_EQ(s.root().previousTrack, nullptr);
    // Three steps of 0.125 have run the wave clock to 0.375, and the arm follows its track at full
    // strength throughout.
    EXPECT_FLOAT_EQ(s.arm().position.y, 5.0f + 2.0f * 0.375f);
}

TEST(SceneAnimation, SelectionByName)
{
    SkinnedScene s;
    s.scene->startClip(&s.walk());
    // A clock away from zero shows whether the failed lookup below restarts the clip.
    s.walk().time = 1.0f;

    EXPECT_EQ(s.scene->findAnimation("wave"), &s.wave());
    EXPECT_EQ(s.scene->findAnimation("Wave"), nullptr);

    s.scene->blendToAnimation("jump", 3.0f);  // unknown: the current clip stays
    // The speed is stored even though the name is not found, so a failed call still changes the
    // scene.
    EXPECT_EQ(s.scene->blendSpeed, 3.0f);
    EXPECT_EQ(s.scene->currentClip, &s.walk());
    EXPECT_EQ(s.walk().time, 1.0f);

    // Starting a clip hands it to the bones that have a track for it. The root has no wave track
    // and is left without a clip.
    s.scene->playAnimation("wave");
    EXPECT_EQ(s.scene->currentClip, &s.wave());
    EXPECT_EQ(s.arm().currentClip, &s.wave());
    EXPECT_EQ(s.root().currentClip, nullptr);

    s.scene->blendToAnimation("walk", 6.0f);
    EXPECT_EQ(s.scene->currentClip, &s.walk());
    EXPECT_EQ(s.scene->previousClip, &s.wave());
    // The clip being left is recorded per bone as well as on the scene, since each bone fades from
    // its own earlier track.
    EXPECT_EQ(s.arm().previousClip, &s.wave());
    EXPECT_EQ(s.root().currentClip, &s.walk());

    s.scene->setReverse(true);
    EXPECT_TRUE(s.scene->isReverse());
    // A scene driven by clips reports -1 instead of a frame number.
    EXPECT_EQ(s.scene->currentFrame(), -1);
}

TEST(SceneAnimation, ScenesWithoutBonesOrClipsIgnoreClipOperations)
{
    // This scene gets a clip and an index entry but has no bones. Playing by name, by pointer and
    // by blending must all leave the current clip null, and reversing must not reach the stored
    // clip.
    FramedScene f;
    CAnimationClip clip;
    clip.name = "walk";
    f.scene->clips.push_back(clip);
    f.scene->clipIndex["walk"] = 0;
    f.scene->playAnimation("walk");
    f.scene->playAnimation(&f.scene->clips[0]);
    f.scene->blendToAnimation(&f.scene->clips[0], 2.0f);
    EXPECT_EQ(f.scene->currentClip, nullptr);
    EXPECT_FALSE(f.scene->isReverse());
    f.scene->setReverse(true);  // nothing to reverse
    f.scene->resumeAnimation();
    EXPECT_FALSE(f.scene->clips[0].reverse);

    SkinnedScene s;
    s.scene->setAnimationFrames(3, 4);  // a scene with clips keeps its frame range
    EXPECT_EQ(s.scene->frameStart, 0);
    EXPECT_EQ(s.scene->frameEnd, 0);
    EXPECT_TRUE(s.scene->isAnimationFinished());  // clips, none current
}

TEST(SceneAnimation, NodeFramesInterpolateAndAlternateBuffers)
{
    FramedScene f;
    // The node's x is 0, 3 and 6 at times 0, 1 and 2, which gives the positions expected below.
    f.scene->setAnimationFrames(0, 2);
    EXPECT_EQ(f.node->nextFrame, 1);
    CVertexBuffer* a = f.node->bufferA;
    CVertexBuffer* b = f.node->bufferB;

    f.scene->update(0.5f);
    // An update fills the buffer that was not being drawn and then draws from it, so the two swap
    // roles.
    EXPECT_EQ(f.node->drawBuffer, b);
    EXPECT_EQ(f.node->updateBuffer, b);
    EXPECT_FLOAT_EQ(f.shownX(), 1.5f);
    // One vertex of three floats makes the upload 12 bytes.
    EXPECT_EQ(f.spy.calls.back(), "updateVertexBuffer 0 12");

    f.scene->update(1.0f);  // passes frame 1; the rest of the step is dropped
    EXPECT_EQ(f.node->drawBuffer, a);
    EXPECT_EQ(f.node->nextFrame, 2);
    // The clock stops at frame 1's time instead of reaching 1.5, so x is 3.0 and not 4.5.
    EXPECT_FLOAT_EQ(f.shownX(), 3.0f);
    EXPECT_EQ(f.scene->currentFrame(), 2);

    f.scene->update(1.5f);  // runs out and starts again: the pose holds for this update
    EXPECT_EQ(f.node->nextFrame, 1);
    EXPECT_FLOAT_EQ(f.node->frameTime, 0.0f);
    EXPECT_FLOAT_EQ(f.shownX(), 3.0f);
    EXPECT_FALSE(f.scene->isAnimationFinished());

    f.scene->update(0.25f);
    EXPECT_FLOAT_EQ(f.shownX(), 0.75f);
}

TEST(SceneAnimation, NodeFramesEndOnTheirLastFrameWithoutRepeats)
{
    FramedScene f;
    f.scene->setAnimationFrames(0, 2);
    f.scene->setLoopCount(0);
    f.scene->update(1.5f);
    // Node frames end only when the clock goes past the last time, unlike clips, which finish on
    // reaching it. The first step stopped at 1.0, so this one reaches exactly 2.0.
    f.scene->update(1.0f);  // exactly at the last frame's time: not yet passed
    EXPECT_FALSE(f.node->framesFinished);
    f.scene->update(0.5f);
    EXPECT_TRUE(f.node->framesFinished);
    EXPECT_TRUE(f.scene->isAnimationFinished());
    EXPECT_EQ(f.node->nextFrame, 2);
    EXPECT_FLOAT_EQ(f.shownX(), 6.0f);

    f.spy.calls.clear();
    f.scene->update(1.0f);
    // A finished node uploads nothing more.
    EXPECT_TRUE(f.spy.calls.empty());

    f.scene->setLoopCount(-1);  // a new count runs the frames again
    EXPECT_FALSE(f.scene->isAnimationFinished());
    f.scene->stopAnimation();
    EXPECT_TRUE(f.scene->isAnimationFinished());
}

TEST(SceneAnimation, NodeFrameRangesAreClampedAndNodesWithoutTimesFinish)
{
    FramedScene f;
    // The node has three frames, so the range -4 to 9 is cut to 0 to 2.
    f.node->setFrameRange(-4, 9);
    EXPECT_EQ(f.node->firstFrame, 0);
    EXPECT_EQ(f.node->lastFrame, 2);

    // Without frame times there is nothing to interpolate by: the node is marked finished at its
    // first update and uploads no vertices.
    f.node->frameTimes = nullptr;
    f.scene->update(0.1f);
    EXPECT_TRUE(f.node->framesFinished);
    EXPECT_TRUE(f.spy.callsStartingWith("updateVertexBuffer").empty());
}

TEST(SceneAnimation, CopiedStateMatchesTheSource)
{
    SkinnedScene from, to;
    from.scene->startClip(&from.walk());
    from.scene->finished = false;
    from.scene->loopCount = 3;
    from.scene->update(0.5f);
    // The target starts on another clip, so a match afterwards can only come from the copy.
    to.scene->startClip(&to.wave());

    from.scene->copyAnimationState(to.scene);
    // The target must point at its own walk clip, not at the source's, or both scenes would share
    // one clock.
    EXPECT_EQ(to.scene->currentClip, &to.walk());
    EXPECT_FLOAT_EQ(to.walk().time, 0.5f);
    EXPECT_EQ(to.scene->loopCount, 3);
    EXPECT_FALSE(to.scene->finished);
    // The bones are already posed for time 0.5, though the target has not been updated.
    EXPECT_FLOAT_EQ(to.root().position.x, 1.0f);
}

TEST(SceneAnimation, BoneThatIsItsOwnAncestorEndsTheWalk)
{
    SkinnedScene s;
    s.arm().children.push_back(&s.root());  // a cycle no file should give
    s.scene->startClip(&s.walk());
    s.scene->finished = false;
    // The walk from root to arm leads back to the root. Without a stop on bones already among
    // their own ancestors, this call would not return.
    s.scene->update(1.0f);
    EXPECT_FLOAT_EQ(s.root().position.x, 2.0f);
}
