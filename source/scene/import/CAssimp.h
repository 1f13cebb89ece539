#pragma once

#include "CScene.h"

#include <cstdint>
#include <string>
#include <vector>

struct aiNode;
struct aiScene;
class CSceneBone;
class CSceneNode;
class Matrix4;

// The FBX importer: a scene read through Assimp from one file, held and ended as a CScene.
class CAssimp : public CScene
{
public:
    // Post-processing of a static model (vertices pre-transformed into one space) and of an
    // animated one (node graph optimised, bones and clips kept). Both triangulate, make normals,
    // join identical vertices, flip UVs and apply the scale. Both first validate what the reader
    // made (aiProcess_ValidateDataStructure, 0x400): the later steps trust the structure, and a
    // damaged file refused there is refused before one of them crashes on it.
    static constexpr uint32_t staticModelSteps = 0x88809F2Au;
    static constexpr uint32_t animatedModelSteps = 0x88C09E2Au;

    ~CAssimp() override = default;

    // The scene of the file (read whole through CFileHandle, the disk or the data archive),
    // scaled by `scale`. Null without a log line when the file does not open; null with one when
    // Assimp cannot read it or it holds no triangle mesh placed by a node.
    static CScene* loadScene(const std::string& fileName, bool isStatic, float scale);

    // Reading and importing ahead, on any thread: a listed file is read and imported by
    // prepareImport (once; false when it is not listed or already taken), and loadScene for the
    // same file, kind and scale then builds the scene from that import, with the same result and
    // the same log lines. A listed file that loadScene meets before a worker claimed it is loaded
    // there as it would be unlisted. Only the building (materials, textures, buffers) stays with
    // loadScene's thread.
    static void listPreparedImport(const std::string& fileName, bool isStatic, float scale);
    static bool prepareImport(const std::string& fileName);
    static void dropPreparedImports();  // every listed file and its import; no worker may be importing

    // The second half of loadScene: the scene of an imported model, named after fileName.
    // Textures are acquired from the running resource manager; null as loadScene.
    static CScene* buildScene(const std::string& fileName, const aiScene& imported);

    // Places the drawable nodes of the hierarchy below `node` and links the bones. `records` holds
    // the mesh record of each imported mesh (null for a skipped one); `placed` marks the bones
    // met so far, so that a bone named twice in the hierarchy is linked once.
    static void walkNode(CScene* scene, const aiNode& node, CSceneBone* parentBone, const Matrix4& parentMatrix,
                         const std::vector<CSceneNode*>& records, std::vector<bool>& placed);
};
