#pragma once

// The solids that the model tool builds its models of, and the scenes made of them: each part a
// node with its mesh and its material.
#include "ContentLooks.h"
#include "ModelScenes.h"
#include "PixelFont.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/vector2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ModelParts {

using ContentLooks::Colour;

// One mesh of boxes (and other solids) with normals and one UV set.
struct Mesh
{
    std::vector<aiVector3D> positions, normals, uv;
    std::vector<unsigned> indices;

    void quad(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c, const aiVector3D& d, const aiVector3D& n)
    {
        unsigned base = static_cast<unsigned>(positions.size());
        for (const aiVector3D& p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uv.push_back(aiVector3D(0, 0, 0));
        uv.push_back(aiVector3D(1, 0, 0));
        uv.push_back(aiVector3D(1, 1, 0));
        uv.push_back(aiVector3D(0, 1, 0));
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + i);
    }

    void box(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        using V = aiVector3D;
        quad(V(x0, y0, z1), V(x1, y0, z1), V(x1, y1, z1), V(x0, y1, z1), V(0, 0, 1));
        quad(V(x1, y0, z0), V(x0, y0, z0), V(x0, y1, z0), V(x1, y1, z0), V(0, 0, -1));
        quad(V(x1, y0, z1), V(x1, y0, z0), V(x1, y1, z0), V(x1, y1, z1), V(1, 0, 0));
        quad(V(x0, y0, z0), V(x0, y0, z1), V(x0, y1, z1), V(x0, y1, z0), V(-1, 0, 0));
        quad(V(x0, y1, z1), V(x1, y1, z1), V(x1, y1, z0), V(x0, y1, z0), V(0, 1, 0));
        quad(V(x0, y0, z0), V(x1, y0, z0), V(x1, y0, z1), V(x0, y0, z1), V(0, -1, 0));
    }

    // A prism between z0 and z1 over the convex quadrilateral a, b, c, d (x, y; counter-clockwise
    // seen from +z).
    void prism(aiVector2D a, aiVector2D b, aiVector2D c, aiVector2D d, float z0, float z1)
    {
        using V = aiVector3D;
        const aiVector2D corners[4] = {a, b, c, d};
        quad(V(a.x, a.y, z1), V(b.x, b.y, z1), V(c.x, c.y, z1), V(d.x, d.y, z1), V(0, 0, 1));
        quad(V(d.x, d.y, z0), V(c.x, c.y, z0), V(b.x, b.y, z0), V(a.x, a.y, z0), V(0, 0, -1));
        for (int i = 0; i < 4; ++i) {
            const aiVector2D p = corners[i], q = corners[(i + 1) % 4];
            V n(q.y - p.y, p.x - q.x, 0);
            n.Normalize();
            quad(V(p.x, p.y, z1), V(p.x, p.y, z0), V(q.x, q.y, z0), V(q.x, q.y, z1), n);
        }
    }

    // A triangle a, b, c (counter-clockwise seen from its front), its normal from the winding.
    void triangle(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c)
    {
        aiVector3D n = (b - a) ^ (c - a);
        n.Normalize();
        unsigned base = static_cast<unsigned>(positions.size());
        for (const aiVector3D& p : {a, b, c}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uv.push_back(aiVector3D(0, 0, 0));
        uv.push_back(aiVector3D(1, 0, 0));
        uv.push_back(aiVector3D(0.5f, 1, 0));
        for (unsigned i : {0u, 1u, 2u})
            indices.push_back(base + i);
    }

    // A box whose texture repeats every `tile` units on each face instead of stretching over it.
    void tiledBox(float x0, float y0, float z0, float x1, float y1, float z1, float tile)
    {
        const size_t first = positions.size();
        box(x0, y0, z0, x1, y1, z1);
        for (size_t i = first; i < positions.size(); ++i) {
            const aiVector3D& p = positions[i];
            const aiVector3D& n = normals[i];
            if (n.z != 0)
                uv[i] = aiVector3D(p.x / tile, p.y / tile, 0);
            else if (n.x != 0)
                uv[i] = aiVector3D(p.y / tile, p.z / tile, 0);
            else
                uv[i] = aiVector3D(p.x / tile, p.z / tile, 0);
        }
    }

    // Texture coordinates of the vertices from `first` on, moved from 0 ... 1 into the
    // rectangle u0 ... u1, v0 ... v1 (a region of an atlas).
    void region(size_t first, float u0, float v0, float u1, float v1)
    {
        for (size_t i = first; i < uv.size(); ++i)
            uv[i] = aiVector3D(u0 + (u1 - u0) * uv[i].x, v0 + (v1 - v0) * uv[i].y, 0);
    }

    // A round bar of `sides` faces from a to b, closed at both ends; the texture wraps around it
    // once and runs along it once.
    void tube(const aiVector3D& a, const aiVector3D& b, float radius, int sides = 10)
    {
        aiVector3D axis = b - a;
        axis.Normalize();
        aiVector3D side = std::fabs(axis.z) < 0.9f ? aiVector3D(0, 0, 1) ^ axis : aiVector3D(1, 0, 0) ^ axis;
        side.Normalize();
        const aiVector3D other = axis ^ side;
        const float pi = 3.14159265f;
        auto around = [&](int i) {
            const float t = 2 * pi * float(i) / float(sides);
            return side * std::cos(t) + other * std::sin(t);
        };
        for (int i = 0; i < sides; ++i) {
            const aiVector3D n0 = around(i), n1 = around(i + 1);
            const unsigned base = static_cast<unsigned>(positions.size());
            const aiVector3D corners[4] = {a + n0 * radius, a + n1 * radius, b + n1 * radius, b + n0 * radius};
            const aiVector3D normals4[4] = {n0, n1, n1, n0};
            for (int k = 0; k < 4; ++k) {
                positions.push_back(corners[k]);
                normals.push_back(normals4[k]);
            }
            const float u0 = float(i) / float(sides), u1 = float(i + 1) / float(sides);
            uv.push_back(aiVector3D(u0, 0, 0));
            uv.push_back(aiVector3D(u1, 0, 0));
            uv.push_back(aiVector3D(u1, 1, 0));
            uv.push_back(aiVector3D(u0, 1, 0));
            for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + k);
            triangle(b, b + n0 * radius, b + n1 * radius);
            triangle(a, a + n1 * radius, a + n0 * radius);
        }
    }

    // A spike of four faces over the rectangle around (cx, cy) at z0, its tip at (tx, ty, z1).
    void spike(float cx, float cy, float z0, float rx, float ry, float tx, float ty, float z1)
    {
        using V = aiVector3D;
        const V tip(tx, ty, z1);
        const V c[4] = {V(cx - rx, cy - ry, z0), V(cx + rx, cy - ry, z0), V(cx + rx, cy + ry, z0),
                        V(cx - rx, cy + ry, z0)};
        for (int i = 0; i < 4; ++i)
            triangle(c[i], c[(i + 1) % 4], tip);
    }

    // A sphere of `slices` x `stacks` quads around (cx, cy, cz).
    void sphere(float cx, float cy, float cz, float radius, int slices = 12, int stacks = 8)
    {
        const float pi = 3.14159265f;
        auto at = [&](int i, int j) {
            float theta = pi * j / stacks, phi = 2 * pi * i / slices;
            return aiVector3D(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        };
        for (int j = 0; j < stacks; ++j)
            for (int i = 0; i < slices; ++i) {
                aiVector3D n[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
                unsigned base = static_cast<unsigned>(positions.size());
                for (int k = 0; k < 4; ++k) {
                    positions.push_back(aiVector3D(cx, cy, cz) + n[k] * radius);
                    normals.push_back(n[k]);
                    uv.push_back(aiVector3D(float(i + (k >= 2)) / slices, float(j + (k == 1 || k == 2)) / stacks, 0));
                }
                for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u})
                    indices.push_back(base + k);
            }
    }

    // A text of pixel-font cubes, centred on (cx, cy) at depth z, `pixel` units a pixel.
    void text(const std::string& s, float cx, float cy, float z, float pixel)
    {
        float width = (static_cast<float>(s.size()) * PixelFont::advance - 1) * pixel;
        float height = PixelFont::glyphHeight * pixel;
        float left = cx - width / 2, top = cy + height / 2;
        for (size_t i = 0; i < s.size(); ++i)
            for (int y = 0; y < PixelFont::glyphHeight; ++y)
                for (int x = 0; x < PixelFont::glyphWidth; ++x)
                    if (PixelFont::pixel(s[i], x, y)) {
                        float px = left + (static_cast<float>(i) * PixelFont::advance + x) * pixel;
                        float py = top - (y + 1) * pixel;
                        box(px, py, z, px + pixel * 0.92f, py + pixel * 0.92f, z + pixel);
                    }
    }
};

struct Part
{
    Mesh mesh;
    Colour colour;
    const char* texture;             // null: colour only
    const char* emission = nullptr;  // a picture the part gives off, added after the lighting
};

// The mesh with every quad longer than `cell` on a side split into a grid of cells of at most that
// size, positions, normals and texture coordinates spread over it as over the quad, so that the
// picture stays as it was. The engine lights static models at their vertices, which must lie
// close enough for the light to vary linearly between them. Quads of equal edges split alike, so
// the faces of a box still meet vertex to vertex.
inline Mesh splitIntoCells(const Mesh& m, float cell)
{
    Mesh out;
    auto lerp = [](const aiVector3D& a, const aiVector3D& b, float t) { return a + (b - a) * t; };
    auto bilinear = [&](const std::vector<aiVector3D>& v, unsigned q, float s, float t) {
        return lerp(lerp(v[q], v[q + 1], s), lerp(v[q + 3], v[q + 2], s), t);
    };
    size_t k = 0;
    while (k < m.indices.size()) {
        const unsigned* i = &m.indices[k];
        const bool isQuad = k + 6 <= m.indices.size() && i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] &&
            i[4] == i[0] + 2 && i[5] == i[0] + 3;
        if (!isQuad) {
            for (int j = 0; j < 3; ++j) {
                out.indices.push_back(static_cast<unsigned>(out.positions.size()));
                out.positions.push_back(m.positions[i[j]]);
                out.normals.push_back(m.normals[i[j]]);
                out.uv.push_back(m.uv[i[j]]);
            }
            k += 3;
            continue;
        }
        const unsigned q = i[0];
        const float along = (m.positions[q + 1] - m.positions[q]).Length();
        const float across = (m.positions[q + 3] - m.positions[q]).Length();
        const int nu = std::max(1, static_cast<int>(std::ceil(along / cell - 0.001f)));
        const int nv = std::max(1, static_cast<int>(std::ceil(across / cell - 0.001f)));
        const unsigned base = static_cast<unsigned>(out.positions.size());
        for (int b = 0; b <= nv; ++b)
            for (int a = 0; a <= nu; ++a) {
                const float s = static_cast<float>(a) / static_cast<float>(nu);
                const float t = static_cast<float>(b) / static_cast<float>(nv);
                out.positions.push_back(bilinear(m.positions, q, s, t));
                aiVector3D n = bilinear(m.normals, q, s, t);
                n.Normalize();
                out.normals.push_back(n);
                out.uv.push_back(bilinear(m.uv, q, s, t));
            }
        for (int b = 0; b < nv; ++b)
            for (int a = 0; a < nu; ++a) {
                const unsigned c = base + static_cast<unsigned>(b * (nu + 1) + a), row = static_cast<unsigned>(nu + 1);
                for (unsigned corner : {c, c + 1, c + row + 1, c, c + row + 1, c + row})
                    out.indices.push_back(corner);
            }
        k += 6;
    }
    return out;
}

// Cells of at most this many units on a side in every model the tool writes (see splitIntoCells).
constexpr float lightingCell = 8.0f;

inline aiMesh* toAiMesh(const Mesh& source, const std::string& name, unsigned material)
{
    const Mesh m = splitIntoCells(source, lightingCell);
    aiMesh* mesh = ModelScenes::newMesh(name.c_str(), material, m.positions, m.indices, 3);
    mesh->mNormals = new aiVector3D[m.normals.size()];
    std::memcpy(static_cast<void*>(mesh->mNormals), m.normals.data(), m.normals.size() * sizeof(aiVector3D));
    ModelScenes::setTexCoords(mesh, m.uv);
    return mesh;
}

// A scene with one node per part, each with its mesh and material.
inline aiScene* sceneOf(const std::string& name, const std::vector<Part>& parts)
{
    aiScene* scene = ModelScenes::newScene();
    scene->mNumMeshes = scene->mNumMaterials = static_cast<unsigned>(parts.size());
    scene->mMeshes = new aiMesh*[parts.size()];
    scene->mMaterials = new aiMaterial*[parts.size()];
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        std::string partName = i == 0 ? name : name + "_part" + std::to_string(i);
        aiMaterial* material =
            ModelScenes::newMaterial(partName.c_str(), aiColor3D(part.colour.r, part.colour.g, part.colour.b));
        aiColor3D specular(0.3f, 0.3f, 0.3f);
        material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
        float shininess = 24.0f;
        material->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
        // The engine draws a material in its emissive colour (times its textures, then lit).
        aiColor3D emissive(part.colour.r, part.colour.g, part.colour.b);
        material->AddProperty(&emissive, 1, AI_MATKEY_COLOR_EMISSIVE);
        if (part.texture)
            ModelScenes::addTexture(material, aiTextureType_DIFFUSE, part.texture);
        if (part.emission)
            ModelScenes::addTexture(material, aiTextureType_EMISSIVE, part.emission);
        scene->mMaterials[i] = material;
        scene->mMeshes[i] = toAiMesh(part.mesh, partName, static_cast<unsigned>(i));
        ModelScenes::placeMesh(ModelScenes::addNode(scene->mRootNode, partName.c_str()), static_cast<unsigned>(i));
    }
    return scene;
}

inline aiScene* single(const std::string& name, const Mesh& mesh, Colour colour, const char* texture = nullptr)
{
    return sceneOf(name, {Part{mesh, colour, texture}});
}

}  // namespace ModelParts
