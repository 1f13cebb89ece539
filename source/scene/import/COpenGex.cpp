/*
 * Loads a text scene into a COpenGex in three stages. loadScene checks that the file exists, names
 * the scene and calls parse, which reads the text once into memory and hands the same OpenGexText
 * to one reader after another. The build methods then turn the records into cameras, lights and
 * drawable nodes, so they run after all the readers. Each early return in parse leaves the scene
 * without content, and loadScene still returns it. The records stay with the scene until its
 * destructor.
 */
#include "COpenGex.h"

#include "CCameraObjectRecord.h"
#include "CFog.h"
#include "CGeometryNodeRecord.h"
#include "CLightObjectRecord.h"
#include "CPlacementRecord.h"
#include "CResourceManager.h"
#include "FileLookup.h"
#include "Light.h"
#include "Log.h"
#include "OpenGexText.h"
#include "TextUtils.h"
#include "CFileHandle.h"

#include <cstring>

COpenGex::~COpenGex()
{
    for (CGeometryNodeRecord* record : geometryNodes)
        delete record;
    for (CCameraObjectRecord* record : cameraObjects)
        delete record;
    for (CLightObjectRecord* record : lightObjects)
        delete record;
    for (CPlacementRecord* record : cameraNodes)
        delete record;
    for (CPlacementRecord* record : lightNodes)
        delete record;
    delete fog;
}

CScene* COpenGex::loadScene(const std::string& name)
{
    std::string path = name.find(".ogex") == std::string::npos ? name + ".ogex" : name;
    if (!dataFileExists(path))
        return nullptr;

    COpenGex* scene = new COpenGex();
    // The scene is named after the file without directory or last extension: "models/ship.ogex"
    // gives "ship".
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.rfind('.');
    scene->name = dot == std::string::npos ? base : base.substr(0, dot);

    // readMaterials takes its textures from sceneResourceManager, so it has to be set before parse
    // runs.
    sceneResourceManager = currentResourceManager;
    parse(scene, path);
    return scene;
}

void COpenGex::parse(COpenGex* scene, const std::string& path)
{
    size_t slash = path.rfind('/');
    scene->directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    scene->fileName = path.find(".ogex") == std::string::npos ? path + ".ogex" : path;

    CFileHandle* file = CFileHandle::openRead(scene->fileName);
    if (!file)
        return;
    if (CFileHandle::size(file) > maxFileBytes) {
        log(engineTag,
            scene->fileName + ": larger than " + toString((long long)(maxFileBytes >> 20)) +
                " MB; the model stays empty");
        CFileHandle::close(file);
        return;
    }
    size_t count = 0;
    char* buffer = CFileHandle::readAll(file, &count);
    if (!buffer) {
        CFileHandle::close(file);
        return;
    }
    std::string content(buffer, strnlen(buffer, count));  // the text ends at its first NUL
    freeFileBuffer(buffer);
    CFileHandle::close(file);

    OpenGexText text(std::move(content), scene->fileName);
    if (text.depth() > OpenGexText::maxDepth) {
        text.warn("structures nested deeper than " + toString((long long)OpenGexText::maxDepth) +
                  " levels; the model stays empty");
        return;
    }
    if (text.hasUnterminatedBlock())
        text.warn("a \"{\" is never closed; what it holds is not read");

    scene->geometryNodes = readGeometryNodes(text);
    scene->meshes = readGeometryObjects(scene, text);
    // The vertex buffers are made here, before buildNodes calls copyMesh for the nodes that place
    // each mesh.
    for (CSceneNode* mesh : scene->meshes)
        uploadMesh(mesh);
    scene->materials = readMaterials(scene, text);
    scene->fog = readFog(text);
    scene->lightNodes = readLightNodes(text);
    scene->cameraNodes = readCameraNodes(text);
    scene->lightObjects = readLightObjects(text);
    scene->cameraObjects = readCameraObjects(text);

    // buildNodes looks up meshes and materials by name, so both lists must be filled by now.
    scene->buildCameras();
    scene->buildLights();
    scene->buildNodes();
}
