#pragma once

#include <assimp/scene.h>

#include <initializer_list>
#include <string>
#include <vector>

// Small models built in code and written as ASCII FBX through Assimp's exporter: the test
// fixtures of the model importer and, when the game needs them, its generated models.
//
// Sizes are in metres: the written file declares 100 centimetres to the unit, so that an importer
// that converts to metres reads the coordinates as built. Key times are in seconds.
namespace ModelScenes {

// ---- building blocks (also for tests that build scenes in code) ----

aiScene* newScene();  // a root node "Model" and the unit metadata
aiNode* addNode(aiNode* parent, const char* name, const aiVector3D& translation = aiVector3D());
void placeMesh(aiNode* node, unsigned mesh);  // the node references that one mesh
aiMaterial* newMaterial(const char* name, const aiColor3D& diffuse);
// Texture `index` of the type; a channel below 0 stores no UV channel.
void addTexture(aiMaterial* material, aiTextureType type, const char* path, unsigned index = 0, int channel = 0);

// Fills one of the scene's counted arrays (materials, meshes, clips, channels, a mesh's bones).
template <class T> void setList(T**& list, unsigned& count, std::initializer_list<T*> items)
{
    count = static_cast<unsigned>(items.size());
    list = new T*[items.size()];
    unsigned i = 0;
    for (T* item : items)
        list[i++] = item;
}

// A mesh of the given positions and faces, each face a run of `corners` indices.
aiMesh* newMesh(const char* name, unsigned material, const std::vector<aiVector3D>& positions,
                const std::vector<unsigned>& indices, unsigned corners);
void setTexCoords(aiMesh* mesh, const std::vector<aiVector3D>& uv);  // UV set 0
// A bone whose bind pose is a translation to bindPosition.
aiBone* newBone(const char* name, const aiVector3D& bindPosition, const std::vector<aiVertexWeight>& weights);

struct Key
{
    double time;
    aiVector3D position;
    aiQuaternion rotation;
    aiVector3D scale;
};
aiNodeAnim* newChannel(const char* node, const std::vector<Key>& keys);  // as many keys of each kind
// A clip of one tick a second: the exporter writes key times as given but the clip length as
// duration / ticks per second, so with one tick a second both are seconds.
aiAnimation* newClip(const char* name, double seconds, std::initializer_list<aiNodeAnim*> channels);

// ---- the models ----
// A unit cube (24 vertices, 12 triangles, normals, one UV set, vertex colours: white, the top
// face's four vertices (8 to 11) red) under the
// node "Crate" translated by (2, 0, 0), with the material "Crate": diffuse (0.8, 0.6, 0.4),
// specular (0.25, 0.25, 0.25), shininess 16, diffuse texture "textures/crate.png" on UV set 0
// and normal map "textures/crate_n.png".
aiScene* texturedCube();

// A strip of 6 vertices from y = 0 to y = 2 (4 triangles) under the node "Strip", skinned to the
// bones "Root" (at the origin) and "Tip" (its child at y = 1): the bottom row follows Root, the
// middle row both by halves, the top row Tip. Two clips animate Tip: "bend" (2 s, keys at 0, 1
// and 2 s turning it about z by 0, 45 and 90 degrees) and "lift" (1 s, keys at 0 and 1 s
// moving it from y = 1 to y = 1.5; the exporter drops scaling keys, so no clip scales). Material "Skin": diffuse (0.5, 0.5, 0.5), no texture.
aiScene* skinnedStrip();

// Two quad meshes without normals: "Body" (a 2 x 1 quad at the origin, material "Body":
// diffuse (0.9, 0.1, 0.1), texture "textures/paddle.png") and "Trim" (a 1 x 1 quad under the
// node "Trim" translated by (0, 1, 0), material "Trim": diffuse (0.1, 0.1, 0.9), no texture).
aiScene* twoMaterials();

// The scene of a model name ("cube", "skinned", "twomaterials"), or null for another name.
aiScene* byName(const std::string& name);
const char* const names[] = {"cube", "skinned", "twomaterials"};

// The scene as ASCII FBX with a fixed time stamp, so that a build makes the same bytes each time.
// False, with the reason in *error, when it fails; write puts the text into a file.
bool toText(const aiScene& scene, std::string& text, std::string* error = nullptr);
bool write(const aiScene& scene, const std::string& path, std::string* error = nullptr);
}  // namespace ModelScenes
