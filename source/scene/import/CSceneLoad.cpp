// CScene::load: the importers' side of the scene, so that the scene knows no file format.
#include "CAssimp.h"
#include "COpenGex.h"
#include "CScene.h"
#include "WorkCosts.h"

CScene* CScene::load(const std::string& baseName, bool isStatic)
{
    ScopedWorkCost cost(WorkKind::modelImport);
    CScene* scene = CAssimp::loadScene(baseName + ".fbx", isStatic, 1.0f);
    if (!scene)
        scene = COpenGex::loadScene(baseName + ".ogex");
    if (!scene)
        return nullptr;

    scene->finishLoad(baseName, isStatic);
    return scene;
}
