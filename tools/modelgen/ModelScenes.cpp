/*
 * Builds small 3D scenes in code and turns them into ASCII FBX text or files. A builder chosen by
 * name fills an empty scene through the helpers and hands it to the caller, who must delete it.
 * Meshes refer to materials and nodes to meshes by index, while bones and animation channels refer
 * to nodes by name, so these must be kept in step by hand. Arrays come from new[] because Assimp's
 * destructors release them. Writing exports to memory, patches the text there and then saves it.
 */
#include "ModelScenes.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace ModelScenes {

aiScene* newScene()
{
    aiScene* scene = new aiScene();
    scene->mRootNode = new aiNode("Model");
    // The exporter writes this as the file's unit in centimetres; importers scale by it / 100.
    scene->mMetaData = aiMetadata::Alloc(1);
    scene->mMetaData->Set(0, "UnitScaleFactor", 100.0);
    return scene;
}

aiNode* addNode(aiNode* parent, const char* name, const aiVector3D& translation)
{
    aiNode* node = new aiNode(name);
    node->mParent = parent;
    aiMatrix4x4::Translation(translation, node->mTransformation);
    aiNode** children = new aiNode*[parent->mNumChildren + 1];
    for (unsigned i = 0; i < parent->mNumChildren; ++i)
        children[i] = parent->mChildren[i];
    children[parent->mNumChildren] = node;
    // Frees the old pointer array but not the nodes, which now hang in the new one; for the first
    // child this deletes null, which does nothing.
    delete[] parent->mChildren;
    parent->mChildren = children;
    ++parent->mNumChildren;
    return node;
}

void placeMesh(aiNode* node, unsigned mesh)
{
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{mesh};
}

aiMaterial* newMaterial(const char* name, const aiColor3D& diffuse)
{
    aiMaterial* material = new aiMaterial();
    aiString text(name);
    material->AddProperty(&text, AI_MATKEY_NAME);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    return material;
}

void addTexture(aiMaterial* material, aiTextureType type, const char* path, unsigned index, int channel)
{
    aiString text(path);
    material->AddProperty(&text, AI_MATKEY_TEXTURE(type, index));
    if (channel >= 0)
        material->AddProperty(&channel, 1, AI_MATKEY_UVWSRC(type, index));
}

// The indices of all faces lie back to back: 36 indices with 3 corners make 12 faces, and a
// remainder would be dropped by the integer division. Normals, texture coordinates, colours and
// bones are left to the caller.
aiMesh* newMesh(const char* name, unsigned material, const std::vector<aiVector3D>& positions,
                const std::vector<unsigned>& indices, unsigned corners)
{
    aiMesh* mesh = new aiMesh();
    mesh->mName = name;
    mesh->mMaterialIndex = material;
    mesh->mPrimitiveTypes = corners == 3 ? aiPrimitiveType_TRIANGLE : aiPrimitiveType_POLYGON;
    mesh->mNumVertices = static_cast<unsigned>(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    std::memcpy(static_cast<void*>(mesh->mVertices), positions.data(), positions.size() * sizeof(aiVector3D));
    mesh->mNumFaces = static_cast<unsigned>(indices.size() / corners);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = corners;
        mesh->mFaces[f].mIndices = new unsigned[corners];
        for (unsigned c = 0; c < corners; ++c)
            mesh->mFaces[f].mIndices[c] = indices[f * corners + c];
    }
    return mesh;
}

// uv needs one entry per vertex, in vertex order, because the mesh keeps no separate count for it.
// Two components are declared, so z carries nothing.
void setTexCoords(aiMesh* mesh, const std::vector<aiVector3D>& uv)
{
    mesh->mTextureCoords[0] = new aiVector3D[uv.size()];
    std::memcpy(static_cast<void*>(mesh->mTextureCoords[0]), uv.data(), uv.size() * sizeof(aiVector3D));
    mesh->mNumUVComponents[0] = 2;
}

// The offset matrix takes a vertex from mesh space into the bone's space, hence the minus sign:
// with a bind position of (0, 1, 0), the vertex (1, 2, 0) becomes (1, 1, 0). The bind pose must be
// unrotated.
aiBone* newBone(const char* name, const aiVector3D& bindPosition, const std::vector<aiVertexWeight>& weights)
{
    aiBone* bone = new aiBone();
    bone->mName = name;
    aiMatrix4x4::Translation(-bindPosition, bone->mOffsetMatrix);
    bone->mNumWeights = static_cast<unsigned>(weights.size());
    bone->mWeights = new aiVertexWeight[weights.size()];
    for (size_t i = 0; i < weights.size(); ++i)
        bone->mWeights[i] = weights[i];
    return bone;
}

// Each key supplies position, rotation and scale together, so the three tracks have equal length.
// node must equal the scene node's name exactly.
aiNodeAnim* newChannel(const char* node, const std::vector<Key>& keys)
{
    aiNodeAnim* channel = new aiNodeAnim();
    channel->mNodeName = node;
    unsigned n = static_cast<unsigned>(keys.size());
    channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = n;
    channel->mPositionKeys = new aiVectorKey[n];
    channel->mRotationKeys = new aiQuatKey[n];
    channel->mScalingKeys = new aiVectorKey[n];
    for (unsigned i = 0; i < n; ++i) {
        channel->mPositionKeys[i] = aiVectorKey(keys[i].time, keys[i].position);
        channel->mRotationKeys[i] = aiQuatKey(keys[i].time, keys[i].rotation);
        channel->mScalingKeys[i] = aiVectorKey(keys[i].time, keys[i].scale);
    }
    return channel;
}

aiAnimation* newClip(const char* name, double seconds, std::initializer_list<aiNodeAnim*> channels)
{
    aiAnimation* clip = new aiAnimation();
    clip->mName = name;
    clip->mDuration = seconds;
    // One tick per second makes key times and the duration plain seconds.
    clip->mTicksPerSecond = 1.0;
    setList(clip->mChannels, clip->mNumChannels, channels);
    return clip;
}

aiScene* texturedCube()
{
    aiScene* scene = newScene();
    aiMaterial* crate = newMaterial("Crate", aiColor3D(0.8f, 0.6f, 0.4f));
    aiColor3D specular(0.25f, 0.25f, 0.25f);
    crate->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    float shininess = 16.0f;
    crate->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    addTexture(crate, aiTextureType_DIFFUSE, "textures/crate.png");
    addTexture(crate, aiTextureType_NORMALS, "textures/crate_n.png");
    setList(scene->mMaterials, scene->mNumMaterials, {crate});

    // Each face: its normal and two axes spanning it; corners counter-clockwise seen from outside.
    struct Face
    {
        aiVector3D normal, u, v;
    };
    // In each row u x v equals the normal, for example (0, 0, -1) x (0, 1, 0) = (1, 0, 0). A row
    // that breaks this would turn its triangles inside out.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    std::vector<aiVector3D> positions, normals, uv;
    std::vector<unsigned> indices;
    for (const Face& f : faces) {
        // Faces share no vertices, since a cube corner needs a different normal for each of its
        // three faces: 24 vertices in all.
        unsigned first = static_cast<unsigned>(positions.size());
        const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corner) {
            // The first corner of the first face gives (1, -1, 1) * 0.5 = (0.5, -0.5, 0.5) with uv
            // (0, 0), so the cube has side 1 around the origin.
            positions.push_back((f.normal + f.u * c[0] + f.v * c[1]) * 0.5f);
            normals.push_back(f.normal);
            uv.push_back(aiVector3D((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f, 0));
        }
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + i);
    }
    aiMesh* cube = newMesh("Crate", 0, positions, indices, 3);
    cube->mNormals = new aiVector3D[normals.size()];
    std::memcpy(static_cast<void*>(cube->mNormals), normals.data(), normals.size() * sizeof(aiVector3D));
    setTexCoords(cube, uv);
    // White, but the top face (the third) red.
    cube->mColors[0] = new aiColor4D[positions.size()];
    // Vertices come four to a face in table order, so i / 4 is the face's row: 8 to 11 give 2.
    // Reordering the table would colour another face.
    for (unsigned i = 0; i < positions.size(); ++i)
        cube->mColors[0][i] = i / 4 == 2 ? aiColor4D(1, 0, 0, 1) : aiColor4D(1, 1, 1, 1);
    setList(scene->mMeshes, scene->mNumMeshes, {cube});
    placeMesh(addNode(scene->mRootNode, "Crate", aiVector3D(2, 0, 0)), 0);
    return scene;
}

aiScene* skinnedStrip()
{
    aiScene* scene = newScene();
    setList(scene->mMaterials, scene->mNumMaterials, {newMaterial("Skin", aiColor3D(0.5f, 0.5f, 0.5f))});
    aiMesh* strip = newMesh("Strip", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}},
                            {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}, 3);
    // The middle row is shared half and half, so the weights of each vertex add up to 1. The names
    // and bind positions must match the nodes added below.
    setList(strip->mBones, strip->mNumBones,
            {newBone("Root", aiVector3D(0, 0, 0), {{0, 1.0f}, {1, 1.0f}, {2, 0.5f}, {3, 0.5f}}),
             newBone("Tip", aiVector3D(0, 1, 0), {{2, 0.5f}, {3, 0.5f}, {4, 1.0f}, {5, 1.0f}})});
    setList(scene->mMeshes, scene->mNumMeshes, {strip});

    placeMesh(addNode(scene->mRootNode, "Strip"), 0);
    aiNode* root = addNode(scene->mRootNode, "Root");
    addNode(root, "Tip", aiVector3D(0, 1, 0));

    const aiVector3D tip(0, 1, 0), one(1, 1, 1);
    const aiVector3D z(0, 0, 1);
    const float quarter = static_cast<float>(M_PI / 4);
    // A channel replaces the node's whole local transform, so the tip's offset is repeated in each
    // key. At 2 seconds the turn is 90 degrees: vertex 5 goes from (1, 2, 0) to (-1, 2, 0), and
    // vertex 3, half held by Root, from (1, 1, 0) to (0.5, 1.5, 0).
    aiNodeAnim* bend = newChannel("Tip",
                                  {{0.0, tip, aiQuaternion(z, 0.0f), one},
                                   {1.0, tip, aiQuaternion(z, quarter), one},
                                   {2.0, tip, aiQuaternion(z, 2 * quarter), one}});
    aiNodeAnim* lift =
        newChannel("Tip", {{0.0, tip, aiQuaternion(), one}, {1.0, aiVector3D(0, 1.5f, 0), aiQuaternion(), one}});
    setList(scene->mAnimations, scene->mNumAnimations, {newClip("bend", 2.0, {bend}), newClip("lift", 1.0, {lift})});
    return scene;
}

aiScene* twoMaterials()
{
    aiScene* scene = newScene();
    aiMaterial* body = newMaterial("Body", aiColor3D(0.9f, 0.1f, 0.1f));
    addTexture(body, aiTextureType_DIFFUSE, "textures/paddle.png");
    setList(scene->mMaterials, scene->mNumMaterials, {body, newMaterial("Trim", aiColor3D(0.1f, 0.1f, 0.9f))});

    aiMesh* bodyMesh = newMesh("Body", 0, {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 3}, 4);
    setTexCoords(bodyMesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    aiMesh* trimMesh = newMesh("Trim", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3}, 4);
    setList(scene->mMeshes, scene->mNumMeshes, {bodyMesh, trimMesh});
    placeMesh(addNode(scene->mRootNode, "Body"), 0);
    // The trim's own corners start at y = 0; the node lifts it onto the body's upper edge at y =
    // 1.
    placeMesh(addNode(scene->mRootNode, "Trim", aiVector3D(0, 1, 0)), 1);
    return scene;
}

// Builds a fresh scene on each call, or returns null for an unknown name. A name that the folder
// run walks needs a branch here, or that run fails.
aiScene* byName(const std::string& name)
{
    if (name == "cube")
        return texturedCube();
    if (name == "skinned")
        return skinnedStrip();
    if (name == "twomaterials")
        return twoMaterials();
    return nullptr;
}

// The exporter writes a material's emissive colour only as the legacy "Emissive" vector, while
// FBX readers take "EmissiveColor" (whose template default is black): each such line gets an
// "EmissiveColor" of the same value beside it, so the colour survives the round trip.
static void carryEmissiveColours(std::string& text)
{
    // Must match the exporter's spacing and quotes character for character; otherwise nothing is
    // found and the text stays as it is.
    const std::string legacy = "P: \"Emissive\", \"Vector3D\", \"Vector\", \"\", ";
    for (size_t at = text.find(legacy); at != std::string::npos; at = text.find(legacy, at)) {
        const size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
        const size_t lineEnd = text.find('\n', at);
        const std::string indent = text.substr(lineStart, at - lineStart);
        const std::string value = text.substr(
            at + legacy.size(), lineEnd == std::string::npos ? std::string::npos : lineEnd - at - legacy.size());
        // Goes in front of the legacy entry and so uses the indent already there; the indent at
        // its end serves the legacy entry, pushed onto the next line.
        const std::string line = "P: \"EmissiveColor\", \"Color\", \"\", \"A\", " + value + "\n" + indent;
        text.insert(at, line);
        // Steps over the new line and the legacy entry's prefix; without this the search would
        // find the same entry again and never end.
        at += line.size() + legacy.size();
    }
}

bool toText(const aiScene& scene, std::string& text, std::string* error)
{
    // The binary form that this Assimp writes does not read back; the ASCII form does.
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "fbxa");
    if (!blob || !blob->data) {
        if (error)
            *error = exporter.GetErrorString();
        return false;
    }
    // The blob belongs to the exporter and is freed with it, so its bytes are copied out here.
    text.assign(static_cast<const char*>(blob->data), blob->size);
    // The exporter stamps the time of the run: a fixed stamp keeps the files reproducible.
    const size_t stamp = text.find("CreationTimeStamp:");
    const size_t end = stamp == std::string::npos ? stamp : text.find('}', stamp);
    // The replaced range stops before the closing brace, which stays and ends the new block. If
    // the stamp is not found, end is npos as well and the text is left alone.
    if (end != std::string::npos)
        text.replace(stamp, end - stamp,
                     "CreationTimeStamp:  {\n\t\tVersion: 1000\n\t\tYear: 2000\n\t\tMonth: 1\n\t\tDay: 1\n"
                     "\t\tHour: 0\n\t\tMinute: 0\n\t\tSecond: 0\n\t\tMillisecond: 0\n\t");
    carryEmissiveColours(text);
    return true;
}

bool write(const aiScene& scene, const std::string& path, std::string* error)
{
    std::string text;
    if (!toText(scene, text, error))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here; the file
    // is closed after a short write too.
    if (file && std::fclose(file) != 0)
        written = false;
    if (!written && error)
        *error = "could not write " + path;
    return written;
}

}  // namespace ModelScenes
