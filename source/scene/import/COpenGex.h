#pragma once

#include "CScene.h"

#include <cstddef>
#include <string>
#include <vector>

class CCameraObjectRecord;
class CFog;
class CGeometryNodeRecord;
class CLightObjectRecord;
class CPlacementRecord;
class Light;
class OpenGexText;
struct TextRange;

// The OpenGEX importer: a scene read from one OpenGEX text file, laid out the way the models'
// exporter writes it. Structures are found by their keywords anywhere in the text (see
// OpenGexText.h); what is missing keeps its default. Reading happens on the CPU into records;
// the vertex and index buffers are made from them afterwards through the renderer (none are
// made while there is no renderer). The file's node hierarchy is not kept: every GeometryNode
// becomes an independent drawable node placed by its own Transform.
class COpenGex : public CScene
{
public:
    static constexpr size_t maxFileBytes = 64u << 20;  // larger files are refused

    COpenGex() = default;
    ~COpenGex() override;  // the importer's records; the scene's own content goes with release()
    COpenGex(const COpenGex&) = delete;
    COpenGex& operator=(const COpenGex&) = delete;

    // name or name + ".ogex"; null when that file does not exist. A file that cannot be read
    // gives an empty scene.
    static CScene* loadScene(const std::string& name);
    // Reads path (".ogex" added when missing) and builds the scene: records, mesh buffers,
    // cameras, lights, drawable nodes.
    static void parse(COpenGex* scene, const std::string& path);

    // ---- structure readers (CPU only) ----
    static std::vector<CGeometryNodeRecord*> readGeometryNodes(OpenGexText& text);
    // Mesh records with their planar vertex blocks, no buffers yet.
    static std::vector<CSceneNode*> readGeometryObjects(CScene* scene, OpenGexText& text);
    // Textures come through sceneResourceManager (none while it is null).
    static std::vector<CMaterial*> readMaterials(CScene* scene, OpenGexText& text);
    static std::vector<CCameraObjectRecord*> readCameraObjects(OpenGexText& text);
    static std::vector<CPlacementRecord*> readCameraNodes(OpenGexText& text);
    static std::vector<CLightObjectRecord*> readLightObjects(OpenGexText& text);
    static std::vector<CPlacementRecord*> readLightNodes(OpenGexText& text);
    static CFog* readFog(OpenGexText& text);  // null without a FogNode

    // The mesh record's vertex buffers (two dynamic ones when it has morph frames).
    static void uploadMesh(CSceneNode* mesh);
    static CCamera* makeCamera(const CCameraObjectRecord* object, const CPlacementRecord* node);
    static Light* makeLight(const CLightObjectRecord* object, const CPlacementRecord* node);

    // ---- the build, after reading ----
    void buildCameras();  // into cameras
    void buildLights();   // into importedLights, not the renderer's list
    void buildNodes();    // drawable nodes: opaque, transparent or the sky

    std::vector<CGeometryNodeRecord*> geometryNodes;
    std::vector<CCameraObjectRecord*> cameraObjects;
    std::vector<CLightObjectRecord*> lightObjects;
    std::vector<CPlacementRecord*> cameraNodes;
    std::vector<CPlacementRecord*> lightNodes;
    CFog* fog = nullptr;  // the file's FogNode; never handed to the renderer

private:
    static CSceneNode* readGeometryObject(CScene* scene, OpenGexText& text, const std::string& name, TextRange block);
    static std::vector<CPlacementRecord*> readPlacements(OpenGexText& text, const char* keyword);
};
