#pragma once

// Small hand-built scenes for the scene tests, drawn and animated through a SceneSpyRenderer.

#include "CScene.h"
#include "Matrix4.h"
#include "SceneSpyRenderer.h"

#include <vector>

inline CAnimationKey makeKey(float time, float x, float y, float z)
{
    CAnimationKey k;
    k.time = time;
    k.position.set(x, y, z);
    k.scale.set(1.0f, 1.0f, 1.0f);
    k.rotation.set(0.0f, 0.0f, 0.0f, 1.0f);
    return k;
}

// A skinned scene: bone "root" (moved along x by the clip "walk", 2 s, from 0 to 4) with the
// child "arm" (bind transform one up, offset one down, animated only by "wave", 1 s).
struct SkinnedScene
{
    SceneSpyRenderer spy;
    CScene* scene = new CScene();

    SkinnedScene()
    {
        scene->clips.resize(2);
        scene->clips[0].name = "walk";
        scene->clips[0].duration = 2.0f;
        scene->clips[1].name = "wave";
        scene->clips[1].duration = 1.0f;
        scene->clipIndex = {{"walk", 0}, {"wave", 1}};
        scene->clipCount = 2;

        scene->bones = new std::vector<CSceneBone>(2);
        CSceneBone& root = (*scene->bones)[0];
        CSceneBone& arm = (*scene->bones)[1];
        root.name = "root";
        arm.name = "arm";
        root.children.push_back(&arm);
        root.tracks.resize(1);
        root.tracks[0].name = "walk";
        root.tracks[0].keys = {makeKey(0.0f, 0, 0, 0), makeKey(2.0f, 4, 0, 0)};
        arm.tracks.resize(1);
        arm.tracks[0].name = "wave";
        arm.tracks[0].keys = {makeKey(0.0f, 0, 5, 0), makeKey(1.0f, 0, 7, 0)};
        arm.bindLocal.setTranslation(0.0f, 1.0f, 0.0f);
        arm.offsetMatrix.setTranslation(0.0f, -1.0f, 0.0f);
        scene->boneIndex = {{"root", 0}, {"arm", 1}};
        scene->boneCount = 2;
        scene->rootBone = &root;
        scene->boneBuffer = spy.createBoneBuffer(100);
        scene->boneMatrices = new float[32]();
    }
    ~SkinnedScene() { scene->release(); }

    CAnimationClip& walk() { return scene->clips[0]; }
    CAnimationClip& wave() { return scene->clips[1]; }
    CSceneBone& root() { return (*scene->bones)[0]; }
    CSceneBone& arm() { return (*scene->bones)[1]; }
};

// A scene without bones whose one node moves its single vertex through the frames
// (0, 0, 0), (3, 0, 0), (6, 0, 0) at 0, 1 and 2 s.
struct FramedScene
{
    SceneSpyRenderer spy;
    CScene* scene = new CScene();
    CSceneNode* mesh = CSceneNode::create(scene);
    CSceneNode* node = CSceneNode::create(scene);
    float times[3] = {0.0f, 1.0f, 2.0f};

    FramedScene()
    {
        mesh->vertexCount = 1;
        mesh->positionCount = 3;
        mesh->positions = new float[3]();
        mesh->frames = new std::vector<float*>{new float[3]{0, 0, 0}, new float[3]{3, 0, 0}, new float[3]{6, 0, 0}};
        mesh->frameCount = 3;
        mesh->bufferA = mesh->updateBuffer = mesh->drawBuffer =
            spy.createDynamicVertexBufferFromTags(0, nullptr, nullptr);
        mesh->bufferB = spy.createDynamicVertexBufferFromTags(0, nullptr, nullptr);
        scene->meshes.push_back(mesh);
        node->copyMesh(mesh);
        node->local = new Matrix4();
        node->frameTimes = times;
        node->lastFrame = 2;
        scene->nodes.push_back(node);
        scene->opaqueNodes.push_back(node);
    }
    ~FramedScene() { scene->release(); }

    float shownX() const { return spy.vertexUpload.empty() ? -1.0f : spy.vertexUpload[0]; }
};
