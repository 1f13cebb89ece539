#pragma once

// A running game activity (the headless host fakes) with a current level and a spy renderer, and
// hand-built models for tests of the level objects. Objects the test puts into the level's lists
// are its own: the fixture empties the lists before the level goes.

#include "BoundingBox.h"
#include "CLevel.h"
#include "CScene.h"
#include "HostFakes.h"
#include "MainActivity.h"
#include "Matrix4.h"
#include "SceneSpyRenderer.h"

#include <gtest/gtest.h>

#include <vector>

class GameObjectFixture : public ::testing::Test
{
protected:
    HostFakes hosts;
    MainActivity game;
    SceneSpyRenderer spy{&game};
    CLevel level{&game};
    std::vector<CScene*> models;
    GameActivity* previousHandler = handler;
    bool previousLastUpdate = lastUpdateOfFrame;

    GameObjectFixture()
    {
        handler = &game;
        game.currentLevel = &level;
        level.started = true;
        lastUpdateOfFrame = true;
    }
    ~GameObjectFixture() override
    {
        level.spareList2.clear();
        level.extraList.clear();
        level.actionList.clear();
        level.enemyList.clear();
        level.triggerList.clear();
        level.pendingAdditions.clear();
        level.pendingDeletions.clear();
        level.enemyRemovals.clear();
        level.pendingExtraRemovals.clear();
        for (std::vector<CObject*>* list : level.blockLists)
            list->clear();
        game.currentLevel = nullptr;
        for (CScene* m : models)
            m->release();
        handler = previousHandler;
        lastUpdateOfFrame = previousLastUpdate;
    }

    // A model of `opaque` then `transparent` nodes (identity local matrices, no parts), boxed
    // from min to max; released by the fixture.
    CScene* makeModel(int opaque = 1, int transparent = 0, Vector3D min = Vector3D(0, 0, 0),
                      Vector3D max = Vector3D(1, 2, 1))
    {
        CScene* scene = new CScene();
        for (int i = 0; i < opaque + transparent; ++i) {
            CSceneNode* node = CSceneNode::create(scene);
            node->local = new Matrix4();
            node->bounds = new BoundingBox(min, max);
            scene->nodes.push_back(node);
            (i < opaque ? scene->opaqueNodes : scene->transparentNodes).push_back(node);
        }
        scene->bounds = new BoundingBox(min, max);
        models.push_back(scene);
        return scene;
    }
};
