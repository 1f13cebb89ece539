/*
 * Plays a scene's animation in one of two ways: skeletal clips that pose bones, or vertex frames
 * that each node steps by itself. Starting a clip points every bone at its track for that clip.
 * From then on update advances the clip's time, fades blendWeight, walks the skeleton from
 * rootBone down and uploads the resulting matrices. The state shared between these steps is
 * currentClip, previousClip, blendWeight, loopCount and finished. Most control methods act on the
 * clip if one is current and fall back to the nodes' frame flags otherwise.
 */
#include "CBoneBuffer.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "MathH.h"
#include "Matrix4.h"

#include <cstring>

// ---- clip selection ----

void CScene::bindClipToBones(CAnimationClip* clip, bool keepPrevious)
{
    if (!bones)
        return;
    // The current pair must move to the previous pair before it is overwritten, or the pose to
    // fade from is lost. A bone holds one previous clip only, so a fade begun during another drops
    // the older one.
    for (CSceneBone& bone : *bones) {
        if (keepPrevious) {
            bone.previousTrack = bone.currentTrack;
            bone.previousClip = bone.currentClip;
            bone.blendWeight = &blendWeight;
        } else {
            bone.previousClip = nullptr;
            bone.previousTrack = nullptr;
        }
        bone.currentClip = nullptr;
        // A bone the clip does not animate keeps null here, and updateBone then treats it as
        // having no current pose. The track pointer leads into the bone's own tracks vector, which
        // must not be resized while bound.
        bone.currentTrack = nullptr;
        if (CAnimationTrack* track = bone.findTrack(*clip)) {
            bone.currentTrack = track;
            bone.currentClip = clip;
        }
    }
}

// A hard cut: the bones forget their previous clip, so blendWeight has no effect on them. The clip
// must not be null; both callers check first.
void CScene::startClip(CAnimationClip* clip)
{
    currentClip = clip;
    clip->time = 0.0f;
    bindClipToBones(clip, false);
}

void CScene::playAnimation(CAnimationClip* clip)
{
    if (boneCount != 0 && clip)
        startClip(clip);
}

void CScene::playAnimation(const std::string& clipName)
{
    if (boneCount == 0)
        return;
    auto found = clipIndex.find(clipName);
    if (found == clipIndex.end())
        return;
    // A negative or too large index is ignored, and the clip that was playing carries on.
    int32_t index = found->second;
    if (index >= 0 && index < clipCount && static_cast<size_t>(index) < clips.size())
        startClip(&clips[static_cast<size_t>(index)]);
}

void CScene::blendToAnimation(CAnimationClip* clip, float speed)
{
    blendSpeed = speed;
    if (boneCount == 0 || !clip)
        return;
    previousClip = currentClip;
    currentClip = clip;
    clip->time = 0.0f;
    // 1 shows the old pose alone and 0 the new one alone; update lowers the weight from here.
    blendWeight = 1.0f;
    bindClipToBones(clip, true);
}

void CScene::blendToAnimation(const std::string& clipName, float speed)
{
    blendSpeed = speed;
    if (boneCount == 0)
        return;
    previousClip = currentClip;
    blendWeight = 1.0f;
    // Unlike the overload taking a pointer, this one switches only if there is already a current
    // clip to fade from.
    CAnimationClip* clip = findAnimation(clipName);
    if (!clip || !currentClip)
        return;
    currentClip = clip;
    clip->time = 0.0f;
    bindClipToBones(clip, true);
}

// The result points into clips, so it holds only while that vector is not resized.
CAnimationClip* CScene::findAnimation(const std::string& clipName)
{
    auto found = clipIndex.find(clipName);
    if (found == clipIndex.end() || found->second < 0 || static_cast<size_t>(found->second) >= clips.size())
        return nullptr;
    return &clips[static_cast<size_t>(found->second)];
}

// ---- clip state ----

void CScene::setLoopCount(int32_t count)
{
    loopCount = count;
    if (count != 0)
        resetNodeAnimations();
}

bool CScene::isAnimationFinished()
{
    // In a scene with clips, having none selected counts as finished. Without clips every node
    // must have finished, so a scene with no nodes is finished too.
    if (clipCount > 0)
        return currentClip ? finished : true;
    for (CSceneNode* node : nodes)
        if (!node->framesFinished)
            return false;
    return true;
}

void CScene::resetNodeAnimations()
{
    for (CSceneNode* node : nodes)
        node->framesFinished = false;
}

void CScene::restartAnimation()
{
    if (currentClip) {
        finished = false;
        currentClip->time = 0.0f;
    } else {
        resetNodeAnimations();
    }
}

void CScene::stopAnimation()
{
    if (currentClip) {
        finished = true;
        return;
    }
    for (CSceneNode* node : nodes)
        node->framesFinished = true;
}

// Playback goes on from the time where it stopped, as stopAnimation leaves the clip's time alone.
void CScene::resumeAnimation()
{
    if (currentClip)
        finished = false;
}

void CScene::setReverse(bool reverse)
{
    if (currentClip)
        currentClip->reverse = reverse;
}

bool CScene::isReverse()
{
    return currentClip && currentClip->reverse;
}

void CScene::setAnimationFrames(int32_t first, int32_t last)
{
    if (clipCount > 0)
        return;
    frameStart = first;
    frameEnd = last;
    for (CSceneNode* node : nodes) {
        node->setFrameRange(first, last);
        node->restartFrames();
    }
}

// The furthest nextFrame among the nodes: with nodes at 3, 7 and 5 the result is 7. It is -1 while
// a clip is current or when there are no nodes.
int32_t CScene::currentFrame()
{
    if (currentClip)
        return -1;
    int32_t frame = -1;
    for (CSceneNode* node : nodes)
        if (node->nextFrame > frame)
            frame = node->nextFrame;
    return frame;
}

void CScene::copyAnimationState(CScene* target)
{
    if (clipCount > 0) {
        target->loopCount = loopCount;
        if (currentClip) {
            // Clips are matched by name because each scene holds its own clip objects; a pointer
            // from this scene would tie the target to the wrong time.
            for (CAnimationClip& clip : target->clips) {
                if (clip.name != currentClip->name)
                    continue;
                clip.time = currentClip->time;
                // The target's bones follow the clip they are bound to: bind them when it changes.
                if (target->currentClip != &clip) {
                    target->currentClip = &clip;
                    target->bindClipToBones(&clip, false);
                }
                break;
            }
            target->finished = finished;
        }
    } else {
        target->frameStart = frameStart;
        target->frameEnd = frameEnd;
        target->loopCount = loopCount;
        for (size_t i = 0; i < target->nodes.size() && i < nodes.size(); ++i) {
            CSceneNode* node = target->nodes[i];
            node->setFrameRange(frameStart, frameEnd);
            node->framesFinished = nodes[i]->framesFinished;
            node->nextFrame = nodes[i]->nextFrame;
            node->frameTime = nodes[i]->frameTime;
        }
    }
    // A step of zero length poses the target from the copied state at once, instead of at its next
    // update.
    target->update(0.0f);
}

// ---- the per-frame step ----

void CScene::advanceClip(CAnimationClip* clip, bool counting, float dt)
{
    // loopCount is the number of repeats left: 0 stops at the end, a negative value repeats
    // without end. With 1 the clip plays twice, since the first end lowers the count to 0 and
    // wraps, and the second one stops.
    if (clip->reverse) {
        clip->time -= dt;
        if (clip->time > 0.0f)
            return;
        if (loopCount == 0) {
            clip->time = 0.0f;
            if (counting)
                finished = true;
            return;
        }
        if (counting && loopCount > 0)
            --loopCount;
        clip->time += clip->duration;
    } else {
        clip->time += dt;
        if (clip->time < clip->duration)
            return;
        if (loopCount == 0) {
            clip->time = clip->duration;
            if (counting)
                finished = true;
            return;
        }
        if (counting && loopCount > 0)
            --loopCount;
        // The overshoot is kept so that loops stay in step: at duration 2.0, time 1.9 plus 0.3
        // gives 2.2 and wraps to 0.2. Playing in reverse, 0.1 minus 0.3 gives -0.2 and wraps to
        // 1.8.
        clip->time -= clip->duration;
    }
}

void CScene::update(float dt)
{
    if (boneCount > 0 && clipCount > 0 && rootBone) {
        if (currentClip && !finished)
            advanceClip(currentClip, true, dt);
        if (previousClip) {
            // Tested before the weight is lowered, so the update that reaches 0 still poses with
            // both clips and the next one lets go of the old clip. The exact comparison relies on
            // approachZero landing on 0.
            if (blendWeight == 0.0f) {
                previousClip = nullptr;
                if (bones)
                    for (CSceneBone& bone : *bones) {
                        bone.previousClip = nullptr;
                        bone.previousTrack = nullptr;
                    }
            }
            blendWeight = MathH::approachZero(blendWeight, dt * blendSpeed);
        }
        updateBone(rootBone, *Matrix4::identity, 0);
        uploadBones();
    }
    for (CSceneNode* node : nodes)
        node->stepFrames(dt);
}

namespace {

// The interpolation factor between a track's two keys; 0 when both are one key.
float keyFactor(const CAnimationTrack& track, float t)
{
    float span = track.keyB->time - track.keyA->time;
    // With keys at 1.0 and 1.5, time 1.2 gives 0.4. Two keys at the same time would otherwise
    // divide by zero.
    return span != 0.0f ? MathH::inverseLerp(track.keyA->time, track.keyB->time, t) : 0.0f;
}

}  // namespace

// Poses one bone, then its children. findKeys has to run before keyA and keyB are read, as it
// selects them for the clip's time; a track left without keyB is treated as absent.
void CScene::updateBone(CSceneBone* bone, const Matrix4& parent, size_t depth)
{
    // A hierarchy is never deeper than its bones; deeper means a bone is its own ancestor.
    if (!bones || depth >= bones->size())
        return;
    // Scratch objects shared by every bone of every scene: the update runs on the main task only.
    static Matrix4 translation, rotation, scaling;
    static Vector3D previousPosition, previousScale;
    static Quaternion previousRotation;

    CAnimationTrack* current = nullptr;
    CAnimationTrack* previous = nullptr;
    if (bone->currentClip && bone->currentTrack) {
        bone->currentTrack->findKeys(bone->currentClip->time);
        if (bone->currentTrack->keyB)
            current = bone->currentTrack;
    }
    // Only the current clip is advanced by update, so the old clip's time stands still and the
    // fade starts from a frozen pose.
    if (bone->previousClip && bone->previousTrack) {
        bone->previousTrack->findKeys(bone->previousClip->time);
        if (bone->previousTrack->keyB)
            previous = bone->previousTrack;
    }

    // A bone without a usable track keeps its bind transform and still follows its parent.
    const Matrix4* localMatrix = &bone->bindLocal;
    if (current || previous) {
        float tc = current ? keyFactor(*current, bone->currentClip->time) : 0.0f;
        float tp = previous ? MathH::clamp(keyFactor(*previous, bone->previousClip->time), 0.0f, 1.0f) : 0.0f;
        float w = bone->blendWeight ? *bone->blendWeight : blendWeight;

        if (current) {
            current->keyA->position.lerp(current->keyB->position, bone->position, tc);
            current->keyA->scale.lerp(current->keyB->scale, bone->scale, tc);
            current->keyA->rotation.nlerp(current->keyB->rotation, bone->rotation, tc);
        } else {
            bone->position = *Vector3D::zero;
            bone->scale = *Vector3D::one;
            bone->rotation = *Quaternion::unitX;
        }
        if (previous) {
            previous->keyA->position.lerp(previous->keyB->position, previousPosition, tp);
            // The weight pulls the new pose towards the old one: at 0.25 a quarter of the old pose
            // remains.
            bone->position.lerp(previousPosition, w);
            previous->keyA->scale.lerp(previous->keyB->scale, previousScale, tp);
            bone->scale.lerp(previousScale, w);
            previous->keyA->rotation.nlerp(previous->keyB->rotation, previousRotation, tp);
            Quaternion blended;
            bone->rotation.nlerp(previousRotation, blended, w);
            bone->rotation = blended;
        }

        translation.setTranslation(bone->position);
        rotation.setRotation(bone->rotation);
        scaling.setScale(bone->scale);
        Matrix4::multiply(bone->animatedLocal, translation, rotation);
        // The output is also the left operand, so Matrix4::multiply has to allow that.
        Matrix4::multiply(bone->animatedLocal, bone->animatedLocal, scaling);
        localMatrix = &bone->animatedLocal;
    }

    Matrix4::multiply(bone->globalMatrix, parent, *localMatrix);
    Matrix4::multiply(bone->finalMatrix, bone->globalMatrix, bone->offsetMatrix);
    // The scratch objects are finished with by now, so the children may overwrite them. What they
    // need from this bone is in its own globalMatrix, computed above.
    for (CSceneBone* child : bone->children)
        updateBone(child, bone->globalMatrix, depth + 1);
}

void CScene::uploadBones()
{
    if (!boneBuffer || !boneMatrices || !bones)
        return;
    // The buffer holds maxBones matrices: an upload past its end would be refused whole.
    int32_t count = boneCount;
    if (count > static_cast<int32_t>(bones->size()))
        count = static_cast<int32_t>(bones->size());
    if (count > CBoneBuffer::maxBones)
        count = CBoneBuffer::maxBones;
    // Matrix i belongs to bone i of the vector and takes 16 floats, or 64 bytes: 3 bones fill 48
    // floats and upload 192 bytes.
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(boneMatrices + 16 * i, (*bones)[static_cast<size_t>(i)].finalMatrix.m, 16 * sizeof(float));
    if (renderer)
        renderer->updateBoneBuffer(boneBuffer, boneMatrices, 64 * count);
}
