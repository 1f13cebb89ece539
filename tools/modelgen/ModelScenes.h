#pragma once

#include <string>

struct aiScene;

// Small models built in code and written as ASCII FBX through Assimp's exporter: the test
// fixtures of the model importer and, when the game needs them, its generated models.
//
// Sizes are in metres: the written file declares 100 centimetres to the unit, so that an importer
// that converts to metres reads the coordinates as built. Key times are in seconds.
namespace ModelScenes
{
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

// Writes the scene as ASCII FBX. False, with the exporter's message in *error, when it fails.
bool write(const aiScene& scene, const std::string& path, std::string* error = nullptr);
}  // namespace ModelScenes
