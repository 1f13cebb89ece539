/*
 * Holds one mesh's data or one placement of it, and plays node-level animation by blending between
 * stored frames of positions. Nodes made with create are filled by copyMesh, which shares pointers
 * instead of copying arrays. Each stepFrames call switches to the other vertex buffer, advances
 * the time, blends two neighbouring frames into positions and uploads the result. The loop counter
 * lives in the scene, so its nodes count it down together.
 */
#include "CSceneNode.h"

#include "BoundingBox.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "MathH.h"
#include "Matrix4.h"

#include <cstring>

CSceneNode* CSceneNode::create(CScene* scene)
{
    CSceneNode* node = new CSceneNode();
    node->scene = scene;
    node->attributes = new uint8_t[attributeFlagCount]();
    return node;
}

CSceneNode::~CSceneNode()
{
    delete local;
    delete world;
    delete bounds;
}

// Call it while attributes is still this node's own array or already the record's, because any
// other array is deleted here. The copied pointers stay valid only as long as the record's data.
void CSceneNode::copyMesh(const CSceneNode* mesh)
{
    frames = mesh->frames;
    frameCount = mesh->frameCount;
    positionCount = mesh->positionCount;
    normals = mesh->normals;
    colours = mesh->colours;
    texcoords = mesh->texcoords;
    indexArrays = mesh->indexArrays;
    indexMaterials = mesh->indexMaterials;
    indexBytes = mesh->indexBytes;
    indexCounts = mesh->indexCounts;
    boneWeights = mesh->boneWeights;
    // The mesh record owns the flags; this node's own zero flags give way to them.
    if (attributes != mesh->attributes)
        delete[] attributes;
    attributes = mesh->attributes;
    positionOffset = mesh->positionOffset;
    normalOffset = mesh->normalOffset;
    colourOffset = mesh->colourOffset;
    std::memcpy(texcoordOffset, mesh->texcoordOffset, sizeof texcoordOffset);
    boneOffset = mesh->boneOffset;
    dataSize = mesh->dataSize;
    vertexCount = mesh->vertexCount;
    vertexData = mesh->vertexData;
    std::memcpy(vertexTags, mesh->vertexTags, sizeof vertexTags);
    positions = mesh->positions;
    bufferA = mesh->bufferA;
    bufferB = mesh->bufferB;
    updateBuffer = mesh->updateBuffer;
    drawBuffer = mesh->drawBuffer;
}

// Computed anew on every call, so a moved scene needs no notice to its nodes. The caller gets a
// matrix the node owns and must not delete it.
Matrix4* CSceneNode::worldMatrix()
{
    if (!scene || !scene->moved)
        return local;
    if (!world)
        world = new Matrix4();
    Matrix4::multiply(*world, *scene->world, *local);
    return world;
}

void CSceneNode::setFrameRange(int32_t first, int32_t last)
{
    float top = static_cast<float>(frameCount - 1);
    // With 10 frames, a range of -3 to 20 becomes 0 to 9.
    firstFrame = static_cast<int32_t>(MathH::clamp(static_cast<float>(first), 0.0f, top));
    lastFrame = static_cast<int32_t>(MathH::clamp(static_cast<float>(last), 0.0f, top));
}

void CSceneNode::restartFrames()
{
    if (!frameTimes || firstFrame < 0 || firstFrame >= frameCount)
        return;
    // The time starts exactly on the first frame, so the next step blends from it towards the one
    // after.
    nextFrame = firstFrame + 1;
    frameTime = frameTimes[firstFrame];
}

void CSceneNode::uploadFrame(int32_t index)
{
    if (!frames || index < 0 || static_cast<size_t>(index) >= frames->size() || !renderer)
        return;
    renderer->bindVertexBuffer(updateBuffer);
    // 12 bytes are the three position floats of one vertex.
    renderer->updateVertexBuffer(0, 12 * vertexCount, (*frames)[static_cast<size_t>(index)]);
}

void CSceneNode::uploadPositions()
{
    if (!positions || !renderer)
        return;
    renderer->bindVertexBuffer(updateBuffer);
    renderer->updateVertexBuffer(0, 12 * vertexCount, positions);
}

void CSceneNode::showFrame(int32_t index)
{
    if (!frameTimes || nextFrame == index)
        return;
    nextFrame = index;
    if (framesFinished) {
        uploadFrame(index);
        return;
    }
    // A frame can only start a blend if another follows it: with five frames, index 4 goes back to
    // frame 0.
    if (frames && index >= 0 && index < frameCount && static_cast<size_t>(index) + 1 < frames->size()) {
        nextFrame = index + 1;
        frameTime = index + 1 > 1 ? frameTimes[index] : 0.0f;
        uploadFrame(index);
    } else {
        nextFrame = 1;
        frameTime = 0.0f;
        uploadFrame(0);
    }
}

void CSceneNode::stepFrames(float dt)
{
    // Scenes with bones do not use node-level frames.
    if (scene && scene->boneCount > 0)
        return;
    if (!frames || !frameTimes) {
        framesFinished = true;
        return;
    }
    if (framesFinished)
        return;

    // The new positions go into the buffer that was not drawn last.
    CVertexBuffer* next = updateBuffer == bufferA ? bufferB : bufferA;
    updateBuffer = drawBuffer = next;

    frameTime += dt;
    bool wrapped = false;
    // Frame times come from a file: an index outside them ends the walk, and a second wrap in
    // one step (only possible with times that fall) stops it instead of spinning.
    for (;;) {
        int32_t k = nextFrame;
        if (k < 0 || k >= frameCount || frameTimes[k] >= frameTime)
            break;
        ++k;
        nextFrame = k;
        // Passing a frame sets the time back to that frame's own time. With times 0, 0.1 and 0.2,
        // going from 0.05 by 0.1 gives 0.1, not 0.15, so a long step does not skip frames.
        frameTime = k > 1 ? frameTimes[k - 1] : 0.0f;
        if (k <= lastFrame && k < frameCount)
            continue;
        if (wrapped)
            break;
        // A count of 0 ends the animation, a positive one is used up by one, and a negative one
        // repeats without end.
        if (scene && scene->loopCount == 0) {
            framesFinished = true;
            nextFrame = lastFrame;
            uploadFrame(lastFrame);
        } else {
            if (scene && scene->loopCount > 0)
                --scene->loopCount;
            showFrame(firstFrame);
        }
        wrapped = true;
    }

    // A range that ran out with no repeats left shows its last frame, uploaded above; the
    // positions of the previous interpolation must not cover it.
    if (framesFinished)
        return;
    int32_t k = nextFrame;
    if (!wrapped && k >= 1 && k < frameCount && static_cast<size_t>(k) < frames->size() && positions) {
        const float* a = (*frames)[static_cast<size_t>(k - 1)];
        const float* b = (*frames)[static_cast<size_t>(k)];
        float span = frameTimes[k] - frameTimes[k - 1];
        // Two frames at the same time would divide by zero, so the earlier one is shown. At 0.15
        // between 0.1 and 0.2 the factor is 0.5.
        float f = span != 0.0f ? (frameTime - frameTimes[k - 1]) / span : 0.0f;
        int32_t count = 3 * vertexCount < positionCount ? 3 * vertexCount : positionCount;
        for (int32_t j = 0; j < count; ++j)
            positions[j] = a[j] + f * (b[j] - a[j]);
    }
    uploadPositions();
}
