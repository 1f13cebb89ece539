/*
 * Builds a second scene that can be animated apart from its source. Plain state and clips are
 * copied by value, giving the clone its own playback time. Bones are copied too, and then their
 * links are redirected into the clone's own vector. Bone matrices, the bone buffer and the buffers
 * of vertex-frame nodes are created anew. The first clip is started last, since that step needs
 * the clips, bones and nodes in place.
 */
#include "CBoneBuffer.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "Matrix4.h"

#include <cstring>

CScene* CScene::clone()
{
    CScene* copy = new CScene();
    copy->name = name;
    copy->directory = directory;
    copy->fileName = fileName;
    copy->baseName = baseName;
    copy->isClone = true;

    copy->frameStart = frameStart;
    copy->frameEnd = frameEnd;
    copy->isStatic = isStatic;
    copy->clipCount = clipCount;
    copy->blendSpeed = blendSpeed;
    copy->boneCount = boneCount;
    copy->loopCount = loopCount;
    copy->moved = moved;
    copy->alpha = alpha;
    copy->position = position;
    copy->finished = finished;

    copy->clipIndex = clipIndex;
    copy->boneIndex = boneIndex;
    copy->clips = clips;

    copy->bounds = bounds;
    copy->materials = materials;
    copy->meshes = meshes;
    copy->cameras = cameras;
    copy->skyNode = skyNode;

    if (rootBone && bones) {
        copy->bones = new std::vector<CSceneBone>(*bones);
        // From here on this vector must keep its size, because children and rootBone point at its
        // elements.
        std::vector<CSceneBone>& own = *copy->bones;
        for (size_t i = 0; i < own.size(); ++i) {
            CSceneBone& bone = own[i];
            // The copies must not reach into the source's clips, tracks or blend weight; step 8
            // below binds them to the clone's own clip.
            bone.currentClip = bone.previousClip = nullptr;
            bone.currentTrack = bone.previousTrack = nullptr;
            bone.blendWeight = &copy->blendWeight;
            bone.children.clear();
            for (const CSceneBone* child : (*bones)[i].children) {
                // By position in the source's bones: a model with two bones of one name would
                // otherwise give a bone itself as a child.
                if (child >= bones->data() && child < bones->data() + bones->size()) {
                    // The distance from the start of the source's vector is the bone's index: a
                    // child at index 5 becomes the clone's bone 5.
                    bone.children.push_back(&own[static_cast<size_t>(child - bones->data())]);
                    continue;
                }
                // Only a child stored outside the source's vector is looked up by name, and it is
                // left out if the name is unknown.
                auto found = copy->boneIndex.find(child->name);
                if (found != copy->boneIndex.end() && found->second >= 0 &&
                    static_cast<size_t>(found->second) < own.size())
                    bone.children.push_back(&own[static_cast<size_t>(found->second)]);
            }
        }
        bool inside = rootBone >= bones->data() && rootBone < bones->data() + bones->size();
        auto root = copy->boneIndex.find(rootBone->name);
        // own.size() serves as the mark for no root found; rootBone is then null and update skips
        // the skeleton.
        size_t rootIndex = inside                                ? static_cast<size_t>(rootBone - bones->data())
            : root != copy->boneIndex.end() && root->second >= 0 ? static_cast<size_t>(root->second)
                                                                 : own.size();
        copy->rootBone = rootIndex < own.size() ? &own[rootIndex] : nullptr;
    }

    if (boneBuffer) {
        int32_t floats = 16 * boneCount;
        if (boneMatrices && floats > 0) {
            copy->boneMatrices = new float[static_cast<size_t>(floats)];
            std::memcpy(copy->boneMatrices, boneMatrices, sizeof(float) * static_cast<size_t>(floats));
        }
        copy->boneBuffer = renderer ? renderer->createBoneBuffer(boneCount) : nullptr;
        if (copy->boneBuffer && copy->boneMatrices) {
            // The array on the processor has room for every bone, while the upload stops at
            // maxBones.
            int32_t count = boneCount < CBoneBuffer::maxBones ? boneCount : CBoneBuffer::maxBones;
            renderer->updateBoneBuffer(copy->boneBuffer, copy->boneMatrices, 64 * count);
        }
    }

    auto copyNode = [copy](CSceneNode* from) {
        // The copy starts out with the source's pointers, so whatever the clone must own is
        // replaced below. Nodes without vertex frames keep using the source's buffers.
        CSceneNode* node = new CSceneNode(*from);
        node->world = nullptr;
        node->scene = copy;
        node->source = from;
        if (from->frameCount >= 1) {
            if (from->positions && from->positionCount > 0) {
                node->positions = new float[static_cast<size_t>(from->positionCount)];
                std::memcpy(node->positions, from->positions, sizeof(float) * static_cast<size_t>(from->positionCount));
            }
            CVertexBuffer* first = nullptr;
            CVertexBuffer* second = nullptr;
            if (renderer) {
                // Both buffers start with the same vertex data; the first is the one to draw and
                // to update at the beginning.
                first = renderer->createDynamicVertexBufferFromTags(from->dataSize, from->vertexData, from->vertexTags);
                second =
                    renderer->createDynamicVertexBufferFromTags(from->dataSize, from->vertexData, from->vertexTags);
            }
            node->bufferA = node->updateBuffer = node->drawBuffer = first;
            node->bufferB = second;
        }
        return node;
    };
    for (CSceneNode* from : opaqueNodes)
        copy->opaqueNodes.push_back(copyNode(from));
    for (CSceneNode* from : transparentNodes)
        copy->transparentNodes.push_back(copyNode(from));
    // Opaque nodes come first, then transparent ones. copyAnimationState pairs the nodes of two
    // scenes by index, so this order matters.
    copy->nodes = copy->opaqueNodes;
    copy->nodes.insert(copy->nodes.end(), copy->transparentNodes.begin(), copy->transparentNodes.end());

    // Started once the nodes exist, so that their frames are reset too.
    copy->startFirstClip();
    return copy;
}
