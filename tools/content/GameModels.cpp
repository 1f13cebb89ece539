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
//   labelBalls, labelScore, labelStage   the labels before the HUD's numbers (TextLooks.h)
//   playfield, playfield_0, playfieldGlow; exitAura1, exitAura2; enemy_0, enemy_1
//
// Field frame: a block at map column c and row r has its box at (c, 2r); models are drawn with
// y negated, so block geometry spans y from -1.95 to 0. Models placed at (-18, 9) (playfield,
// texts) are built in that frame: world = model + (-18, 9).
#include "ContentLooks.h"
#include "ModelParts.h"
#include "ModelScenes.h"
#include "PixelFont.h"
#include "TextLooks.h"
#include "WorldModels.h"

#include <assimp/material.h>
#include <assimp/vector2.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ModelScenes::setList;

using ContentLooks::Colour;
using ModelParts::Mesh;
using ModelParts::Part;
using ModelParts::sceneOf;
using ModelParts::single;

// A block: its front face raised on a bevel of 0.1 all round, so that the light picks out its
// rim; the texture is laid on from the front over the whole outline (the bevel takes the
// picture's border, where the material's rim is painted) and the sides take its edge.
Mesh bevelledBlock()
{
    using V = aiVector3D;
    const float x0 = 0.0f, x1 = 0.9f, y0 = -1.95f, y1 = 0.0f, z0 = -0.5f, z1 = 0.5f, b = 0.1f;
    Mesh m;
    const float s = 0.7071f;
    // the front, then the four bevels (below, right, above, left), then the sides and the back
    m.quad(V(x0 + b, y0 + b, z1), V(x1 - b, y0 + b, z1), V(x1 - b, y1 - b, z1), V(x0 + b, y1 - b, z1), V(0, 0, 1));
    m.quad(V(x0, y0, z1 - b), V(x1, y0, z1 - b), V(x1 - b, y0 + b, z1), V(x0 + b, y0 + b, z1), V(0, -s, s));
    m.quad(V(x1, y0, z1 - b), V(x1, y1, z1 - b), V(x1 - b, y1 - b, z1), V(x1 - b, y0 + b, z1), V(s, 0, s));
    m.quad(V(x1, y1, z1 - b), V(x0, y1, z1 - b), V(x0 + b, y1 - b, z1), V(x1 - b, y1 - b, z1), V(0, s, s));
    m.quad(V(x0, y1, z1 - b), V(x0, y0, z1 - b), V(x0 + b, y0 + b, z1), V(x0 + b, y1 - b, z1), V(-s, 0, s));
    m.quad(V(x1, y0, z1 - b), V(x0, y0, z1 - b), V(x0, y0, z0), V(x1, y0, z0), V(0, -1, 0));
    m.quad(V(x1, y1, z1 - b), V(x1, y0, z1 - b), V(x1, y0, z0), V(x1, y1, z0), V(1, 0, 0));
    m.quad(V(x0, y1, z1 - b), V(x1, y1, z1 - b), V(x1, y1, z0), V(x0, y1, z0), V(0, 1, 0));
    m.quad(V(x0, y0, z1 - b), V(x0, y1, z1 - b), V(x0, y1, z0), V(x0, y0, z0), V(-1, 0, 0));
    m.quad(V(x1, y0, z0), V(x0, y0, z0), V(x0, y1, z0), V(x1, y1, z0), V(0, 0, -1));
    for (size_t i = 0; i < m.positions.size(); ++i)
        m.uv[i] = V((m.positions[i].x - x0) / (x1 - x0), (m.positions[i].y - y0) / (y1 - y0), 0);
    return m;
}

// The plain box of the shadow passes, which need no rim.
Mesh blockMesh()
{
    Mesh m;
    m.box(0.0f, -1.95f, -0.5f, 0.9f, 0.0f, 0.5f);
    return m;
}

aiScene* block(const std::string& name, int kind, bool shadow)
{
    const Colour c = ContentLooks::blockColour(kind);
    if (shadow)
        return single(name, blockMesh(), c);
    const std::string texture = std::string(ContentLooks::blockTexture(kind)) + ".png";
    return single(name, bevelledBlock(), c, texture.c_str());
}

// The armoured block after `hits` hits: its cracks, a little darker each time.
aiScene* armourDamage(const std::string& name, int hits)
{
    const float k = 1.0f - 0.08f * static_cast<float>(hits);
    const std::string texture = "textures/blockArmour" + std::to_string(hits) + ".png";
    return single(name, bevelledBlock(), Colour{0.75f * k + 0.05f * hits, 0.78f * k, 0.85f * k}, texture.c_str());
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

// Stands a mesh built flat (across x, up the text y, its front towards +z) up about the x axis by
// `lean` degrees: 0 leaves it lying on the floor, 90 stands it upright facing -y (the camera's
// side); normals too.
void leanBack(Mesh& m, float lean)
{
    const float a = lean * 3.14159265f / 180.0f, c = std::cos(a), sn = std::sin(a);
    auto turned = [c, sn](const aiVector3D& v) { return aiVector3D(v.x, v.y * c - v.z * sn, v.y * sn + v.z * c); };
    for (aiVector3D& v : m.positions)
        v = turned(v);
    for (aiVector3D& n : m.normals)
        n = turned(n);
}

// Seven-segment digits whose ink spans x 0.6 to 1.4 (times the digits' scale). The font advances
// a glyph by the centre of its first node's box (0.8 of it for a "1", and less before a "1" or
// after a "7"), so each glyph puts first the part that gives it its advance: every pair of
// neighbours keeps the same gap (0.2 before the scale). Built flat and stood up as the HUD's
// numbers stand.
aiScene* digit(const std::string& name, int d)
{
    static const unsigned char segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float l = 0.6f, r = 1.4f, t = 0.16f, h = 1.4f, z0 = -TextLooks::digitDepth / TextLooks::digitScale, z1 = 0.0f;
    const Colour ink = TextLooks::digitInk;
    auto placed = [](std::vector<Part> parts, const std::string& sceneName) {
        for (Part& part : parts) {
            for (aiVector3D& v : part.mesh.positions)
                v *= TextLooks::digitScale;
            leanBack(part.mesh, TextLooks::numberLean);
        }
        return sceneOf(sceneName, parts);
    };
    if (d == 1) {
        // Ink from 0.8: a digit before it advances by 0.8 only. The base's right half comes
        // first, centred on 1.25, so that the "1" itself advances by 1.0.
        Mesh advance, rest;
        advance.box(1.1f, 0, z0, r, t, z1);
        rest.box(0.8f, 0, z0, 1.1f, t, z1);                    // the base's left half
        rest.box(1.02f, t, z0, 1.18f, h, z1);                  // the stem
        rest.box(0.84f, h - 0.32f, z0, 1.02f, h - 0.16f, z1);  // the flag
        return placed({Part{advance, ink, nullptr}, Part{rest, ink, nullptr}}, name);
    }
    if (d == 7) {
        // It advances by 0.85 before most digits: its ink ends at 1.25, and its slanted stem,
        // centred on 1.0, comes first.
        Mesh stem, bar;
        stem.prism({0.75f, 0}, {0.91f, 0}, {1.25f, h - t}, {1.09f, h - t}, z0, z1);
        bar.box(l, h - t, z0, 1.25f, h, z1);
        return placed({Part{stem, ink, nullptr}, Part{bar, ink, nullptr}}, name);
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
    return placed({Part{m, ink, nullptr}}, name);
}

// A text in the pixel font built flat, one box per block of pixels, its bottom edge centred on
// the origin and its front at z = 0 (the depth lies behind it).
Mesh flatText(const std::string& s, float pixel, float depth)
{
    const float width = (static_cast<float>(s.size()) * PixelFont::advance - 1) * pixel;
    Mesh m;
    for (const PixelFont::Block& b : PixelFont::blocks(s)) {
        const float left = static_cast<float>(b.x) * pixel - width / 2;
        const float bottom = static_cast<float>(PixelFont::glyphHeight - b.y - b.height) * pixel;
        m.box(left, bottom, -depth, left + static_cast<float>(b.width) * pixel,
              bottom + static_cast<float>(b.height) * pixel, 0.0f);
    }
    return m;
}

// A 3D text of the list, stood up about its bottom edge, in the frame placed at (-18, 9, 1). The
// title, which shows most of a stage, stands on a dark plaque half a pixel wider than its letters
// beside and above them, so that it reads over the scenery of every world.
aiScene* text(const std::string& name, const TextLooks::TextLook& look)
{
    const TextLooks::TextPlace& at = look.place;
    Mesh letters = flatText(look.text, at.pixel, at.depth);
    const float width = (static_cast<float>(std::strlen(look.text)) * PixelFont::advance - 1) * at.pixel;
    const float margin = 0.5f * at.pixel;
    Mesh plaque;
    plaque.box(-width / 2 - margin, 0.0f, -at.depth - margin, width / 2 + margin,
               static_cast<float>(PixelFont::glyphHeight) * at.pixel + margin, -at.depth);
    for (Mesh* m : {&letters, &plaque}) {
        leanBack(*m, at.lean);
        for (aiVector3D& v : m->positions)
            v += aiVector3D(at.x + 18.0f, at.y - 9.0f, at.z - 1.0f);
    }
    if (!look.plaque)
        return single(name, letters, look.colour, nullptr);
    return ModelParts::sceneOf(name,
                               {Part{letters, look.colour, nullptr}, Part{plaque, TextLooks::plaqueInk, nullptr}});
}

// The label of a HUD number, in the frame of the number's pen position: it ends the label gap
// before the first digit's ink and stands on the digits' bottom edge, as leant as they are.
aiScene* numberLabel(const std::string& name, const char* label)
{
    const float p = TextLooks::labelPixel;
    const float width = (static_cast<float>(std::strlen(label)) * PixelFont::advance - 1) * p;
    const float end = 0.6f * TextLooks::digitScale - TextLooks::labelGap;
    Mesh m = flatText(label, p, p);
    for (aiVector3D& v : m.positions)
        v.x += end - width / 2;
    leanBack(m, TextLooks::numberLean);
    return single(name, m, TextLooks::labelInk, nullptr);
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
            return WorldModels::worldSet(name, n - ContentLooks::firstWorld);
        return nullptr;
    }
    // The scenery of a world set's tile ("42_scenery", "42_motion" ...).
    for (const char* part : {"_scenery", "_motion"}) {
        const size_t at = name.find(part);
        if (at == std::string::npos || at == 0 || at + std::strlen(part) != name.size() ||
            name.find_first_not_of("0123456789") != at)
            continue;
        const int n = std::stoi(name.substr(0, at)) - ContentLooks::firstWorld;
        if (n < 0 || n >= ContentLooks::worldCount)
            return nullptr;
        return part[1] == 's' ? WorldModels::scenery(name, n) : WorldModels::motion(name, n);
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
    for (const TextLooks::TextLook& look : TextLooks::texts)
        if (base == look.name)
            return text(name, look);
    for (const TextLooks::NumberLabel& label : TextLooks::numberLabels)
        if (name == label.name)
            return numberLabel(name, label.text);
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
