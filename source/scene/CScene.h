#pragma once

#include "CAnimationClip.h"
#include "CMaterial.h"
#include "CSceneBone.h"
#include "CSceneNode.h"
#include "Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BoundingBox;
class CBoneBuffer;
class CCamera;
class CResourceManager;
class Color;
class Frustum;
class Light;
class Matrix4;

// One loaded 3D model: meshes with their buffers and materials, drawable nodes placed by the
// model's hierarchy, an optional skeleton with animation clips, node-level vertex animation, a
// world transform and the bookkeeping of culled drawing. Both importers fill these records and
// every user holds the result as a CScene.
//
// A scene always ends through release(), which frees nodes, buffers and texture references and
// then the object; deleting it alone leaves those behind. A clone shares its source's meshes,
// materials, boxes and node matrices, so clones are released before their source.
class CScene
{
public:
    CScene();           // an empty scene: identity world, loopCount -1, blendSpeed 8, alpha 1, finished
    virtual ~CScene();  // frees the scene's own strings, maps and lists only
    virtual void release();

    // ---- loading and cloning ----
    // Tries baseName + ".fbx", then baseName + ".ogex"; null when neither gives a scene.
    // Defined with the importers (scene/import/CSceneLoad.cpp).
    static CScene* load(const std::string& baseName, bool isStatic);
    // What both importers leave to the common code: the static flag, the model's box from the
    // boxes of its nodes, the start of clip 0 (or of the node frames) and the base name.
    void finishLoad(const std::string& baseName, bool isStatic);
    CScene* clone();  // a plain CScene sharing this scene's data; released before this one

    // ---- animation ----
    void update(float dt);
    void playAnimation(CAnimationClip* clip);
    void playAnimation(const std::string& name);
    void blendToAnimation(CAnimationClip* clip, float speed);  // speed: weight lost per second
    void blendToAnimation(const std::string& name, float speed);
    CAnimationClip* findAnimation(const std::string& name);
    void setLoopCount(int32_t count);  // negative repeats forever, 0 plays to the end once
    bool isAnimationFinished();
    void restartAnimation();
    void stopAnimation();
    void resumeAnimation();
    void setReverse(bool reverse);
    bool isReverse();
    void setAnimationFrames(int32_t first, int32_t last);  // scenes without clips only
    int32_t currentFrame();
    void copyAnimationState(CScene* target);
    void resetNodeAnimations();  // clears framesFinished of every node
    void startClip(CAnimationClip* clip);
    // Copies the bones' final matrices into boneMatrices and the bone buffer (also for an
    // importer that has just made the buffer).
    void uploadBones();

    // ---- placement and colour (each placement sets moved) ----
    void setPosition(const Vector3D& position);
    void setPosition(float x, float y, float z);
    void translate(const Vector3D& offset);
    void translate(float x, float y, float z);
    void rotate(float angle, float x, float y, float z);  // degrees
    void scale(const Vector3D& factors);
    void setWorldMatrix(Matrix4* matrix);  // not owned; null returns to the scene's own matrix
    void setColor(const Color& colour);    // emissive of every material (shared with clones)
    void setColorLevel(float level);

    // ---- drawing (main task, between the renderer's beginFrame and endFrame) ----
    // A matrix list holds one matrix per drawable node: the opaque nodes first, then the
    // transparent ones. The culled forms and the list forms return the parts drawn.
    void draw();
    void draw(Matrix4* matrix);
    int32_t drawCulled(Frustum* frustum);
    int32_t drawCulled(Frustum* frustum, Matrix4* matrix, bool opaqueOnly);
    int32_t drawCulled(Frustum* frustum, const std::vector<Matrix4*>& matrices, bool opaqueOnly);
    void drawWithMatrices(const std::vector<Matrix4*>& matrices, bool opaqueOnly);
    int32_t drawNodeList(const std::vector<CSceneNode*>& list, const std::vector<Matrix4*>& matrices, int32_t offset);
    int32_t drawNodes(const std::vector<CSceneNode*>& list, Matrix4* matrix);
    int32_t drawNode(CSceneNode* node, Matrix4* matrix);  // null matrix: the node's world matrix
    bool drawSky();                                       // false without a sky node
    void drawSolidColor();
    void drawSolidColor(Matrix4* matrix);
    void drawSolidColorWithMatrices(const std::vector<Matrix4*>& matrices);

    std::string name;               // file name without directory and extension
    std::string directory;          // up to and including the last "/", or ""
    std::string fileName;           // the base name followed by ".fbx" or ".ogex"
    std::string baseName;           // as given to load
    BoundingBox* bounds = nullptr;  // the whole model in model space, made by load
    bool isClone = false;
    int32_t frameStart = 0;
    int32_t frameEnd = 0;
    bool isStatic = false;
    std::map<std::string, int32_t> clipIndex;  // clip name -> index into clips
    std::vector<CAnimationClip> clips;         // in file order; must not grow once the scene plays
    int32_t clipCount = 0;                     // clips the importer announced
    CAnimationClip* currentClip = nullptr;
    CAnimationClip* previousClip = nullptr;    // being faded out
    float blendWeight = 0.0f;                  // weight of the previous clip's pose, 1 down to 0
    float blendSpeed = 8.0f;                   // weight lost per second
    std::map<std::string, int32_t> boneIndex;  // bone name -> index into bones
    CBoneBuffer* boneBuffer = nullptr;
    std::vector<CSceneBone>* bones = nullptr;  // owned, also by a clone; must not grow once filled
    CSceneBone* rootBone = nullptr;            // the bone update starts here
    int32_t boneCount = 0;
    float* boneMatrices = nullptr;      // 16 per bone (new[]): staging copy for the upload
    std::vector<CMaterial*> materials;  // owned by a loaded scene, shared by its clones
    std::vector<CSceneNode*> meshes;    // mesh records
    std::vector<CCamera*> cameras;      // owned
    std::vector<CSceneNode*> opaqueNodes;
    std::vector<CSceneNode*> transparentNodes;
    std::vector<CSceneNode*> nodes;  // every drawable node; each also in one list above (not the sky)
    CSceneNode* skyNode = nullptr;
    Matrix4* world = nullptr;        // ownWorld or a caller's matrix
    Matrix4* ownWorld = nullptr;     // owned
    int32_t loopCount = -1;          // remaining repeats of the current clip; negative: forever
    bool moved = false;              // set by every change of the world matrix, never cleared
    Frustum* cullFrustum = nullptr;  // set only during a culled draw
    float alpha = 1.0f;              // multiplies the alpha of every material colour when drawn
    Vector3D position;               // as last given to setPosition
    bool finished = true;            // the current clip has ended

private:
    void startFirstClip();  // clip 0 of a skinned scene from its start, else the node frames
    void advanceClip(CAnimationClip* clip, bool counting, float dt);
    void updateBone(CSceneBone* bone, const Matrix4& parent, size_t depth);
    void handOverBoneBuffer();
    void selectProgram(CSceneNode* node, const CMaterial* material = nullptr);
    void bindClipToBones(CAnimationClip* clip, bool keepPrevious);
    void releaseLoaded();
    void releaseClone();
};

// Module state of the scene code.
extern CResourceManager* sceneResourceManager;  // the running manager at the last import: material textures
// Parts whose triangles have no edge longer than this (in model units) may be lit at their
// vertices: static content that is to be drawn cheaply splits its larger faces into cells.
constexpr float largestVertexLitEdge = 12.0f;
extern int32_t drawCallCount;               // parts drawn since the game last reset it
extern int32_t drawnIndexCount;             // their indices
extern CMaterial defaultMaterial;           // draws parts without a material
extern std::vector<Light*> importedLights;  // lights the OpenGEX importer made
void deleteImportedLights();                // destroys them and empties the list

// How the scene pass sets the renderer up for a part in `material`, shared by every drawing of
// parts: the lighting program's switches (before the program is chosen), then the material's
// textures, colour and blending, its colour's alpha times `alpha`.
void prepareMaterialProgram(const CMaterial& material, float longestEdge);
void bindPartMaterial(const CMaterial& material, float alpha);
bool materialReadsNoTexture(const CMaterial& material);  // its parts draw without texture coordinates
