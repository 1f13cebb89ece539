// The game's models, built from boxes and written as ASCII FBX under the content folder.
//   quorvantix_gamemodels FOLDER NAME...   writes FOLDER/objects/NAME.fbx for each NAME
//
// The names the game loads from "objects/" (the build passes every one of them):
//   0 ... 36            blocks by kind (12 multi-ball, 16-31 hard, 32 armoured, 36 fuse)
//   37 ... 41, 42 ... 47 the gems of item tiles, the world sets of action tiles (ContentLooks.h)
//   N_0                 shadow models of the blocks; 32_1 ... 32_4 the armoured block's damage
//   blockWall(_0)       the bonus wall below the paddle
//   paddle_<size>[Glue|Gun|GunGlue] for the sizes tiny, small, normal, big, huge
//   ball, ballDanger and their _0 shadow models
//   the fourteen bonus templates (itemSpeedPlus ... bonusBall) and their _0 models
//   num0 ... num9       the 3D digits of the HUD
//   text*               the HUD's 3D messages (their own shadow models); textPause and textGameOver of the screens
//   playfield, playfield_0, playfieldGlow; exitAura1, exitAura2; enemy_0, enemy_1
//
// Field frame: a block at map column c and row r has its box at (c, 2r); models are drawn with
// y negated, so block geometry spans y from -1.95 to 0. Models placed at (-18, 9) (playfield,
// texts) are built in that frame: world = model + (-18, 9).
#include "ContentLooks.h"
#include "ModelScenes.h"
#include "PixelFont.h"

#include <assimp/material.h>
#include <assimp/vector2.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ModelScenes::setList;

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
    // Each face is made of cells of at most `cellSize` units a side: the game lights static models
    // at their vertices, which must lie close enough for the light to vary linearly between them.
    static constexpr float cellSize = 8.0f;
    void tiledBox(float x0, float y0, float z0, float x1, float y1, float z1, float tile)
    {
        const size_t first = positions.size();
        const size_t faces = first;
        box(x0, y0, z0, x1, y1, z1);
        // The six faces of the box as made, each split into its cells.
        std::vector<aiVector3D> corners(positions.begin() + static_cast<long>(faces), positions.end());
        std::vector<aiVector3D> faceNormals(normals.begin() + static_cast<long>(faces), normals.end());
        positions.resize(faces);
        normals.resize(faces);
        uv.resize(faces);
        indices.resize(indices.size() - 36);
        for (size_t f = 0; f < corners.size(); f += 4) {
            const aiVector3D a = corners[f], u = corners[f + 1] - a, v = corners[f + 3] - a;
            const int nu = std::max(1, static_cast<int>(std::ceil(u.Length() / cellSize - 0.001f)));
            const int nv = std::max(1, static_cast<int>(std::ceil(v.Length() / cellSize - 0.001f)));
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i) {
                    auto at = [&](int di, int dj) {
                        return a + u * (static_cast<float>(i + di) / static_cast<float>(nu)) +
                            v * (static_cast<float>(j + dj) / static_cast<float>(nv));
                    };
                    quad(at(0, 0), at(1, 0), at(1, 1), at(0, 1), faceNormals[f]);
                }
        }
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
    const char* texture;  // null: colour only
};

aiMesh* toAiMesh(const Mesh& m, const std::string& name, unsigned material)
{
    aiMesh* mesh = ModelScenes::newMesh(name.c_str(), material, m.positions, m.indices, 3);
    mesh->mNormals = new aiVector3D[m.normals.size()];
    std::memcpy(static_cast<void*>(mesh->mNormals), m.normals.data(), m.normals.size() * sizeof(aiVector3D));
    ModelScenes::setTexCoords(mesh, m.uv);
    return mesh;
}

// A scene with one node per part, each with its mesh and material.
aiScene* sceneOf(const std::string& name, const std::vector<Part>& parts)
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
        scene->mMaterials[i] = material;
        scene->mMeshes[i] = toAiMesh(part.mesh, partName, static_cast<unsigned>(i));
        ModelScenes::placeMesh(ModelScenes::addNode(scene->mRootNode, partName.c_str()), static_cast<unsigned>(i));
    }
    return scene;
}

aiScene* single(const std::string& name, const Mesh& mesh, Colour colour, const char* texture = nullptr)
{
    return sceneOf(name, {Part{mesh, colour, texture}});
}

Mesh blockMesh()
{
    Mesh m;
    m.box(0.0f, -1.95f, -0.5f, 0.9f, 0.0f, 0.5f);
    return m;
}

aiScene* block(const std::string& name, int kind, bool shadow)
{
    Mesh m = blockMesh();
    const Colour c = ContentLooks::blockColour(kind);
    if (shadow)
        return single(name, m, c);
    const std::string texture = std::string(ContentLooks::blockTexture(kind)) + ".png";
    return single(name, m, c, texture.c_str());
}

aiScene* armourDamage(const std::string& name, int hits)
{
    float k = 1.0f - 0.14f * static_cast<float>(hits);
    return single(name, blockMesh(), Colour{0.75f * k + 0.1f * hits, 0.78f * k, 0.85f * k}, "textures/blockArmour.png");
}

float paddleLength(const std::string& size)
{
    if (size == "tiny")
        return 2.0f;
    if (size == "small")
        return 3.0f;
    if (size == "big")
        return 5.5f;
    if (size == "huge")
        return 7.0f;
    return 4.0f;
}

aiScene* paddle(const std::string& name, const std::string& size, bool glue, bool gun)
{
    float length = paddleLength(size);
    std::vector<Part> parts;
    Mesh body;
    body.box(0.0f, -length + 0.3f, -0.5f, 0.8f, -0.3f, 0.5f);
    parts.push_back({body, {0.75f, 0.80f, 0.90f}, "textures/paddle.png"});
    Mesh caps;
    caps.box(0.0f, -length, -0.6f, 0.9f, -length + 0.3f, 0.6f);
    caps.box(0.0f, -0.3f, -0.6f, 0.9f, 0.0f, 0.6f);
    parts.push_back({caps, {0.2f, 0.6f, 1.0f}, nullptr});
    if (glue) {
        Mesh strip;
        strip.box(0.8f, -length + 0.35f, -0.35f, 0.95f, -0.35f, 0.35f);
        parts.push_back({strip, {0.3f, 1.0f, 0.3f}, nullptr});
    }
    if (gun) {
        Mesh barrels;
        barrels.box(0.3f, -length + 0.45f, -0.15f, 1.3f, -length + 0.75f, 0.15f);
        barrels.box(0.3f, -0.75f, -0.15f, 1.3f, -0.45f, 0.15f);
        parts.push_back({barrels, {0.35f, 0.35f, 0.40f}, nullptr});
    }
    return sceneOf(name, parts);
}

struct BonusLook
{
    const char* name;
    Colour colour;
    const char* label;
};
const BonusLook bonusLooks[] = {
    {"itemSpeedPlus", {1.0f, 0.3f, 0.3f}, "+"}, {"itemSpeedMinus", {0.3f, 0.6f, 1.0f}, "-"},
    {"itemGlowBall", {1.0f, 0.6f, 0.1f}, "G"},  {"itemBallSplit", {0.9f, 0.9f, 0.3f}, "S"},
    {"itemWeapon", {0.6f, 0.6f, 0.7f}, "W"},    {"itemGlue", {0.3f, 1.0f, 0.4f}, "C"},
    {"itemPaddleAdd", {0.3f, 0.9f, 0.9f}, "L"}, {"itemPaddleSub", {0.8f, 0.4f, 0.9f}, "T"},
    {"itemBlockWall", {0.7f, 0.5f, 0.3f}, "B"}, {"bonus10k", {1.0f, 0.85f, 0.2f}, "10K"},
    {"bonus25k", {1.0f, 0.7f, 0.1f}, "25K"},    {"bonusNextLevel", {0.4f, 1.0f, 0.6f}, "N"},
    {"bonusTime", {0.6f, 0.8f, 1.0f}, "T"},     {"bonusBall", {1.0f, 1.0f, 1.0f}, "1UP"},
};

// Items tumble about their centre: a capsule of boxes around the origin with its letter on it.
aiScene* bonus(const std::string& name, const BonusLook& look, bool shadow)
{
    Mesh shell;
    shell.box(-0.45f, -0.8f, -0.45f, 0.45f, 0.8f, 0.45f);
    shell.box(-0.3f, -0.95f, -0.3f, 0.3f, 0.95f, 0.3f);
    if (shadow)
        return single(name, shell, look.colour);
    Mesh label;
    float pixel = std::strlen(look.label) > 1 ? 0.07f : 0.12f;
    label.text(look.label, 0.0f, 0.0f, 0.45f, pixel);
    return sceneOf(name, {Part{shell, look.colour, "textures/item.png"}, Part{label, {1, 1, 1}, nullptr}});
}

// Seven-segment digits whose ink spans x 0.6 to 1.4. The font advances a glyph by the centre of
// its first node's box (0.8 of it for a "1", and less before a "1" or after a "7"), so each glyph
// puts first the part that gives it its advance: every pair of neighbours keeps the gap of 0.2.
aiScene* digit(const std::string& name, int d)
{
    static const unsigned char segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float l = 0.6f, r = 1.4f, t = 0.16f, h = 1.4f, z0 = 0.0f, z1 = 0.3f;
    const Colour ink{1.0f, 0.9f, 0.4f};
    if (d == 1) {
        // Ink from 0.8: a digit before it advances by 0.8 only. The base's right half comes
        // first, centred on 1.25, so that the "1" itself advances by 1.0.
        Mesh advance, rest;
        advance.box(1.1f, 0, z0, r, t, z1);
        rest.box(0.8f, 0, z0, 1.1f, t, z1);                    // the base's left half
        rest.box(1.02f, t, z0, 1.18f, h, z1);                  // the stem
        rest.box(0.84f, h - 0.32f, z0, 1.02f, h - 0.16f, z1);  // the flag
        return sceneOf(name, {Part{advance, ink, nullptr}, Part{rest, ink, nullptr}});
    }
    if (d == 7) {
        // It advances by 0.85 before most digits: its ink ends at 1.25, and its slanted stem,
        // centred on 1.0, comes first.
        Mesh stem, bar;
        stem.prism({0.75f, 0}, {0.91f, 0}, {1.25f, h - t}, {1.09f, h - t}, z0, z1);
        bar.box(l, h - t, z0, 1.25f, h, z1);
        return sceneOf(name, {Part{stem, ink, nullptr}, Part{bar, ink, nullptr}});
    }
    Mesh m;
    unsigned s = segments[d];
    if (s & 0x01)
        m.box(l, h - t, z0, r, h, z1);  // a: top
    if (s & 0x02)
        m.box(r - t, h / 2, z0, r, h, z1);  // b: upper right
    if (s & 0x04)
        m.box(r - t, 0, z0, r, h / 2, z1);  // c: lower right
    if (s & 0x08)
        m.box(l, 0, z0, r, t, z1);  // d: bottom
    if (s & 0x10)
        m.box(l, 0, z0, l + t, h / 2, z1);  // e: lower left
    if (s & 0x20)
        m.box(l, h / 2, z0, l + t, h, z1);  // f: upper left
    if (s & 0x40)
        m.box(l, h / 2 - t / 2, z0, r, h / 2 + t / 2, z1);  // g: middle
    return single(name, m, ink, nullptr);
}

// Where a 3D text stands, in world coordinates: the middle of its bottom edge, the size of a font
// pixel, its lean back from the floor (0 lies flat on it, 90 stands upright) and its depth.
struct TextPlace
{
    float x, y, z, pixel, lean, depth;
};
struct TextLook
{
    const char* name;
    const char* text;
    Colour colour;
    TextPlace place;
};
// The messages stand on a board beyond the far rail, behind the HUD's numbers, leant back towards
// the camera: there they never cover the field. Each has its own place, since a message fades
// out (drifting 3 units further back) while the next fades in. The speed messages share one
// place: they share one timer and only one of them shows. Pause and game over take the middle of
// the board, where no message shows then, above the pause panel. The title, shown whenever the
// field is quiet, floats low over the floor under the blocks, which hide it and are never hidden
// by it (high enough that its swing does not dip it into the floor).
const float boardLean = 50.0f;
const TextLook texts[] = {
    {"textBall+", "EXTRA BALL", {1.0f, 1.0f, 1.0f}, {-1.9f, 3.6f, 0.8f, 0.26f, boardLean, 0.26f}},
    {"text10k", "10000", {1.0f, 0.85f, 0.2f}, {11.5f, 3.6f, 0.8f, 0.26f, boardLean, 0.26f}},
    {"text25k", "25000", {1.0f, 0.7f, 0.1f}, {21.1f, 3.6f, 0.8f, 0.26f, boardLean, 0.26f}},
    {"textNextStage", "NEXT STAGE", {0.4f, 1.0f, 0.6f}, {34.5f, 3.6f, 0.8f, 0.26f, boardLean, 0.26f}},
    {"textSpeedUp", "SPEED UP", {1.0f, 0.4f, 0.3f}, {-3.5f, 9.0f, 2.5f, 0.3f, boardLean, 0.3f}},
    {"textSpeedDown", "SPEED DOWN", {0.4f, 0.6f, 1.0f}, {-3.5f, 9.0f, 2.5f, 0.3f, boardLean, 0.3f}},
    {"textWelcome", "GET READY", {0.9f, 0.9f, 0.3f}, {16.3f, 9.0f, 2.5f, 0.3f, boardLean, 0.3f}},
    {"textBonusTime", "BONUS TIME", {0.6f, 0.8f, 1.0f}, {36.1f, 9.0f, 2.5f, 0.3f, boardLean, 0.3f}},
    {"textPause", "PAUSE", {0.9f, 0.9f, 0.9f}, {16.3f, 6.0f, 3.0f, 0.45f, boardLean, 0.45f}},
    {"textGameOver", "GAME OVER", {1.0f, 0.3f, 0.3f}, {16.3f, 6.0f, 3.0f, 0.45f, boardLean, 0.45f}},
    {"textQuorvantix", "QUORVANTIX", {0.16f, 0.36f, 0.56f}, {16.3f, -15.0f, -0.9f, 0.55f, 0.0f, 0.08f}},
};

// A text of pixel-font cubes, built upright in (across, up, depth) and leant back about its
// bottom edge, in the frame placed at (-18, 9, 1).
aiScene* text(const std::string& name, const TextLook& look)
{
    const TextPlace& at = look.place;
    const std::string s = look.text;
    const float p = at.pixel, width = (static_cast<float>(s.size()) * PixelFont::advance - 1) * p;
    Mesh m;
    for (size_t i = 0; i < s.size(); ++i)
        for (int y = 0; y < PixelFont::glyphHeight; ++y)
            for (int x = 0; x < PixelFont::glyphWidth; ++x)
                if (PixelFont::pixel(s[i], x, y)) {
                    const float left = (static_cast<float>(i) * PixelFont::advance + x) * p - width / 2;
                    const float bottom = (PixelFont::glyphHeight - 1 - y) * p;
                    m.box(left, bottom, 0.0f, left + p * 0.92f, bottom + p * 0.92f, at.depth);
                }
    const float lean = at.lean * 3.14159265f / 180.0f, c = std::cos(lean), sn = std::sin(lean);
    auto leant = [c, sn](const aiVector3D& v) { return aiVector3D(v.x, v.y * c - v.z * sn, v.y * sn + v.z * c); };
    for (aiVector3D& v : m.positions)
        v = leant(v) + aiVector3D(at.x + 18.0f, at.y - 9.0f, at.z - 1.0f);
    for (aiVector3D& n : m.normals)
        n = leant(n);
    return single(name, m, look.colour, nullptr);
}

// The field in the frame placed at (-18, 9): floor behind the blocks, side rails at the two
// edges across the field (world y 0 and -26) and the far wall beyond x = 40.5.
const float fx = 18.0f, fy = -9.0f;
aiScene* playfield(const std::string& name, bool shadow)
{
    Mesh floor, rails;
    floor.box(-9 + fx, -26.8f + fy, -2.2f, 41.6f + fx, 0.8f + fy, -1.6f);
    rails.box(-9 + fx, 0.0f + fy, -0.6f, 41.6f + fx, 0.8f + fy, 0.6f);
    rails.box(-9 + fx, -26.8f + fy, -0.6f, 41.6f + fx, -26.0f + fy, 0.6f);
    rails.box(40.9f + fx, -26.0f + fy, -0.6f, 41.6f + fx, 0.0f + fy, 0.6f);
    if (shadow)
        return sceneOf(name, {Part{floor, {0.2f, 0.2f, 0.3f}, nullptr}, Part{rails, {0.5f, 0.5f, 0.6f}, nullptr}});
    return sceneOf(name,
                   {Part{floor, {0.35f, 0.38f, 0.5f}, "textures/playfield.png"},
                    Part{rails, {0.55f, 0.6f, 0.75f}, "textures/paddle.png"}});
}

aiScene* playfieldGlow(const std::string& name)
{
    Mesh m;
    m.box(-9 + fx, -0.05f + fy, 0.6f, 40.9f + fx, 0.05f + fy, 0.7f);
    m.box(-9 + fx, -26.05f + fy, 0.6f, 40.9f + fx, -25.95f + fy, 0.7f);
    m.box(40.85f + fx, -26.0f + fy, 0.6f, 40.95f + fx, 0.0f + fy, 0.7f);
    return single(name, m, {0.2f, 0.8f, 1.0f}, "textures/glowStrip.png");
}

// An item gem (map tile 37 and on): a diamond around the origin, which its cell turns about z.
aiScene* gem(const std::string& name, int index)
{
    using V = aiVector3D;
    const float w = 0.42f, h = 0.3f;
    const V top(0, 0, h), bottom(0, 0, -h);
    const V ring[4] = {V(w, 0, 0), V(0, w * 1.3f, 0), V(-w, 0, 0), V(0, -w * 1.3f, 0)};
    Mesh m;
    for (int i = 0; i < 4; ++i) {
        m.triangle(ring[i], ring[(i + 1) % 4], top);
        m.triangle(ring[(i + 1) % 4], ring[i], bottom);
    }
    return single(name, m, ContentLooks::gemColour(index), nullptr);
}

// A world set (map tile 42 and on), placed at the field's origin by the action tile of cell
// (0, 0): a floor over the playfield's, covers of its rails and far wall, a raised frame around
// them with an inlaid stripe (flat, so that the HUD's numbers over it stay clear), and the ground
// beyond the field out to where no camera looks.
aiScene* world(const std::string& name, int index)
{
    const ContentLooks::World& look = ContentLooks::world(index);
    const std::string texture = std::string("textures/world") + look.name + ".png";
    Mesh floor, rails, frame, accent, ground;
    floor.tiledBox(-9.0f, -26.8f, -1.64f, 41.6f, 0.8f, -1.55f, 4.0f);
    rails.box(-9.05f, -0.03f, -0.63f, 41.65f, 0.83f, 0.63f);
    rails.box(-9.05f, -26.83f, -0.63f, 41.65f, -25.97f, 0.63f);
    rails.box(40.87f, -25.97f, -0.63f, 41.65f, -0.03f, 0.63f);
    const float inner = 0.83f, outer = 3.6f, low = -12.0f, high = 44.6f, top = 0.1f;
    frame.tiledBox(low, inner, -2.4f, high, outer, top, 2.0f);
    frame.tiledBox(low, -26.0f - outer, -2.4f, high, -26.0f - inner, top, 2.0f);
    frame.tiledBox(low, -26.0f - inner, -2.4f, -9.05f, inner, top, 2.0f);
    frame.tiledBox(41.65f, -26.0f - inner, -2.4f, high, inner, top, 2.0f);
    const float mid = (inner + outer) * 0.5f, band = 0.12f;
    accent.box(low + 0.6f, mid - band, top, high - 0.6f, mid + band, top + 0.03f);
    accent.box(low + 0.6f, -26.0f - mid - band, top, high - 0.6f, -26.0f - mid + band, top + 0.03f);
    ground.tiledBox(-70.0f, -80.0f, -6.0f, 110.0f, 55.0f, -5.0f, 8.0f);
    return sceneOf(name,
                   {Part{floor, look.floor, texture.c_str()}, Part{rails, look.rails, "textures/paddle.png"},
                    Part{frame, look.frame, texture.c_str()}, Part{accent, look.accent, nullptr},
                    Part{ground, look.ground, texture.c_str()}});
}

aiScene* wall(const std::string& name, bool shadow)
{
    Mesh m;
    m.box(0.0f, -26.0f, -0.5f, 1.5f, 0.0f, 0.5f);
    if (shadow)
        return single(name, m, {0.6f, 0.5f, 0.3f});
    return single(name, m, {0.7f, 0.5f, 0.3f}, "textures/blockHard.png");
}

aiScene* ball(const std::string& name, bool danger)
{
    Mesh m;
    m.sphere(0, 0, 0, 0.4f);
    if (danger)
        return single(name, m, {1.0f, 0.4f, 0.1f}, nullptr);
    return single(name, m, {0.95f, 0.95f, 1.0f}, nullptr);
}

// A square frame of four bars around the origin.
aiScene* aura(const std::string& name, float size, Colour colour)
{
    Mesh m;
    float s = size / 2, t = 0.15f;
    m.box(-s, -s, 0, s, -s + t, t);
    m.box(-s, s - t, 0, s, s, t);
    m.box(-s, -s, 0, -s + t, s, t);
    m.box(s - t, -s, 0, s, s, t);
    return single(name, m, colour, nullptr);
}

// A small creature around the origin that bobs up and down while it moves.
aiScene* enemy(const std::string& name, int kind)
{
    const Colour body = ContentLooks::enemyColour(kind);
    Mesh torso, eyes;
    torso.box(-0.55f, -0.6f, -0.45f, 0.55f, 0.6f, 0.45f);
    torso.box(-0.7f, -0.2f, -0.3f, 0.7f, 0.2f, 0.3f);
    eyes.box(0.1f, -0.35f, 0.45f, 0.35f, -0.1f, 0.55f);
    eyes.box(0.1f, 0.1f, 0.45f, 0.35f, 0.35f, 0.55f);
    aiScene* scene = sceneOf(name, {Part{torso, body, "textures/item.png"}, Part{eyes, {1, 1, 1}, nullptr}});
    std::vector<ModelScenes::Key> keys;
    for (int i = 0; i <= 4; ++i) {
        float z = (i % 2) ? 0.25f : 0.0f;
        keys.push_back({0.25 * i, aiVector3D(0, 0, z), aiQuaternion(), aiVector3D(1, 1, 1)});
    }
    aiAnimation* clip = ModelScenes::newClip("Armature|Move", 1.0, {ModelScenes::newChannel(name.c_str(), keys)});
    setList(scene->mAnimations, scene->mNumAnimations, {clip});
    return scene;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The model of a name of the list above, or null.
aiScene* modelOf(const std::string& name)
{
    bool shadow = endsWith(name, "_0");
    std::string base = shadow ? name.substr(0, name.size() - 2) : name;
    if (!base.empty() && base.find_first_not_of("0123456789") == std::string::npos && base.size() <= 2) {
        const int n = std::stoi(base);
        if (n < ContentLooks::blockKinds)
            return block(name, n, shadow);
        if (shadow)
            return nullptr;
        if (n < ContentLooks::firstWorld)
            return gem(name, n - ContentLooks::firstGem);
        if (n < ContentLooks::sheetTiles)
            return world(name, n - ContentLooks::firstWorld);
        return nullptr;
    }
    if (!shadow && base.size() == 4 && base.compare(0, 3, "32_") == 0 && base[3] >= '1' && base[3] <= '4')
        return armourDamage(name, base[3] - '0');
    if (base == "blockWall")
        return wall(name, shadow);
    if (base == "ball" || base == "ballDanger")
        return ball(name, base == "ballDanger");
    for (const BonusLook& look : bonusLooks)
        if (base == look.name)
            return bonus(name, look, shadow);
    for (const TextLook& look : texts)
        if (base == look.name)
            return text(name, look);
    if (!shadow && base.size() == 4 && base.compare(0, 3, "num") == 0 && base[3] >= '0' && base[3] <= '9')
        return digit(name, base[3] - '0');
    if (base.compare(0, 7, "paddle_") == 0) {
        std::string rest = base.substr(7);
        bool glue = endsWith(rest, "Glue");
        if (glue)
            rest.resize(rest.size() - 4);
        bool gun = endsWith(rest, "Gun");
        if (gun)
            rest.resize(rest.size() - 3);
        if (rest == "tiny" || rest == "small" || rest == "normal" || rest == "big" || rest == "huge")
            return paddle(name, rest, glue, gun);
        return nullptr;
    }
    if (base == "playfield")
        return playfield(name, shadow);
    if (name == "playfieldGlow")
        return playfieldGlow(name);
    if (name == "exitAura1")
        return aura(name, 2.0f, {0.4f, 1.0f, 0.8f});
    if (name == "exitAura2")
        return aura(name, 3.0f, {0.2f, 0.6f, 1.0f});
    if (name == "enemy_0" || name == "enemy_1")
        return enemy(name, name[6] - '0');
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvantix_gamemodels FOLDER NAME...\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/objects/";
    for (int i = 2; i < argc; ++i) {
        std::unique_ptr<aiScene> scene(modelOf(argv[i]));
        if (!scene) {
            std::fprintf(stderr, "quorvantix_gamemodels: no model named \"%s\"\n", argv[i]);
            return 1;
        }
        std::string error;
        if (!ModelScenes::write(*scene, folder + argv[i] + ".fbx", &error)) {
            std::fprintf(stderr, "quorvantix_gamemodels: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    return 0;
}
