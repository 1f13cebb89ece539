#include "WorldModels.h"

#include "ContentLooks.h"
#include "ModelParts.h"
#include "ModelScenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace WorldModels {

namespace {

using ContentLooks::Colour;
using ModelParts::Mesh;
using ModelParts::Part;
using V = aiVector3D;

const float pi = 3.14159265f;

std::string picture(int world, const char* part)
{
    return std::string("textures/world") + ContentLooks::world(world).name + part + ".png";
}

// A flat sheet facing up whose texture repeats every `tile` units.
void sheet(Mesh& m, float x0, float y0, float x1, float y1, float z, float tile)
{
    const size_t first = m.positions.size();
    m.quad(V(x0, y0, z), V(x1, y0, z), V(x1, y1, z), V(x0, y1, z), V(0, 0, 1));
    for (size_t i = first; i < m.positions.size(); ++i)
        m.uv[i] = V(m.positions[i].x / tile, m.positions[i].y / tile, 0);
}

// The scenery of a world, gathered by material.
struct Scenery
{
    Mesh wall, props, glow;

    void wallBox(float x0, float y0, float z0, float x1, float y1, float z1, float tile = 4.0f)
    {
        wall.tiledBox(x0, y0, z0, x1, y1, z1, tile);
    }
    // A piece in one material of the atlas: each face shows the whole region.
    void prop(int slot, float x0, float y0, float z0, float x1, float y1, float z1)
    {
        const size_t first = props.positions.size();
        props.box(x0, y0, z0, x1, y1, z1);
        atlas(first, slot);
    }
    void bar(int slot, const V& a, const V& b, float radius, int sides = 10)
    {
        const size_t first = props.positions.size();
        props.tube(a, b, radius, sides);
        atlas(first, slot);
    }
    void crag(int slot, float cx, float cy, float z0, float rx, float ry, float height, float lean)
    {
        const size_t first = props.positions.size();
        props.spike(cx, cy, z0, rx, ry, cx + lean, cy + lean * 0.5f, z0 + height);
        atlas(first, slot);
    }
    void lamp(float x0, float y0, float z0, float x1, float y1, float z1) { glow.box(x0, y0, z0, x1, y1, z1); }

    void atlas(size_t first, int slot)
    {
        using ContentLooks::propColumns;
        using ContentLooks::propRows;
        // Inset, so that filtering never reaches into the next region. Texture v runs up from
        // the picture's bottom.
        const float inset = 0.03f, c = float(slot % propColumns), r = float(slot / propColumns);
        const float v0 = 1 - (r + 1 - inset) / float(propRows), v1 = 1 - (r + inset) / float(propRows);
        props.region(first, (c + inset) / float(propColumns), v0, (c + 1 - inset) / float(propColumns), v1);
    }
};

// The part list with each part's pictures: the walls', the props' atlas, the lamps' glow.
aiScene* sceneOfScenery(const std::string& name, int world, const Scenery& s)
{
    static std::string wall, props, glow;
    wall = picture(world, "Wall");
    props = picture(world, "Props");
    glow = picture(world, "Glow");
    std::vector<Part> parts;
    if (!s.wall.positions.empty())
        parts.push_back({s.wall, {0.9f, 0.9f, 0.9f}, wall.c_str()});
    if (!s.props.positions.empty())
        parts.push_back({s.props, {1, 1, 1}, props.c_str()});
    if (!s.glow.positions.empty())
        parts.push_back({s.glow, {1, 1, 1}, glow.c_str(), glow.c_str()});
    return ModelParts::sceneOf(name, parts);
}

// The ground beyond the frame is seen in a band above the far rail (y 3.6 to about 30), in
// narrow strips left and right of the frame and a sliver below it. Beyond the far side of the
// frame lies the HUD's board (to y 7.6), on which the numbers and their labels stand, so that
// they read against one calm surface in every world; further out (to y 13) the scenery keeps
// below the messages.
const float frameTop = 3.6f, frameBottom = -29.6f, frameLeft = -12.0f, frameRight = 44.6f, boardTop = 7.6f;

// Paving out to the edges of the view left, right and below the frame, level with its top.
void surround(Scenery& s)
{
    s.wallBox(frameRight, -60.0f, -2.4f, 100.0f, frameTop, 0.1f);
    s.wallBox(-60.0f, -60.0f, -2.4f, frameLeft, frameTop, 0.1f);
    s.wallBox(frameLeft, -60.0f, -2.4f, frameRight, frameBottom, 0.1f);
}

void harbour(Scenery& s)
{
    using namespace ContentLooks;
    surround(s);
    // The breakwater across the harbour mouth, and the lighthouse on it.
    s.prop(propRough, -60.0f, 30.0f, -2.4f, 100.0f, 33.5f, -0.6f);
    for (float x = -50.0f; x < 100.0f; x += 7.3f)
        s.prop(propRough, x, 29.2f, -2.4f, x + 2.2f, 30.4f, -0.9f);
    s.bar(propPaintB, V(50, 31.8f, -0.6f), V(50, 31.8f, 10.0f), 1.6f, 14);
    s.bar(propPaintA, V(50, 31.8f, 4.0f), V(50, 31.8f, 5.6f), 1.66f, 14);
    s.lamp(48.9f, 30.7f, 10.0f, 51.1f, 32.9f, 11.4f);
    s.bar(propMetal, V(50, 31.8f, 11.4f), V(50, 31.8f, 12.2f), 1.8f, 14);
    // A jetty on its posts out into the harbour from the board, clear of the title in the middle.
    s.prop(propWood, 29.0f, boardTop, -0.7f, 34.0f, 16.0f, -0.35f);
    for (float y = 7.2f; y < 16.5f; y += 3.2f)
        for (float x : {29.3f, 33.7f})
            s.bar(propWood, V(x, y, -2.4f), V(x, y, -0.35f), 0.22f, 6);
    // Bollards, crates and a shed on the quays.
    for (float x : {47.0f, 53.0f, 59.0f, -15.5f, -22.0f, -28.5f})
        s.bar(propMetal, V(x, 2.3f, 0.1f), V(x, 2.3f, 0.9f), 0.38f, 10);
    const float crates[][3] = {{46.5f, -7.0f, 0.1f},
                               {48.7f, -7.0f, 0.1f},
                               {47.6f, -7.0f, 2.1f},
                               {-19.0f, -14.0f, 0.1f},
                               {-21.2f, -14.0f, 0.1f}};
    for (const float* c : crates)
        s.prop(propWood, c[0], c[1], c[2], c[0] + 2.0f, c[1] + 2.0f, c[2] + 2.0f);
    s.prop(propPaintA, 53.0f, -24.0f, 0.1f, 68.0f, -3.0f, 6.0f);
    s.prop(propMetal, 52.6f, -24.4f, 6.0f, 68.4f, -2.6f, 6.6f);
    for (float y = -21.0f; y < -4.0f; y += 5.0f)
        s.lamp(52.9f, y, 3.6f, 53.05f, y + 1.6f, 4.6f);
    s.prop(propPaintA, -34.0f, -22.0f, 0.1f, -22.0f, -4.0f, 5.0f);
    s.prop(propMetal, -34.4f, -22.4f, 5.0f, -21.6f, -3.6f, 5.6f);
    // A boat at its mooring beside the jetty.
    s.prop(propPaintA, 4.0f, 8.8f, -2.6f, 10.0f, 11.2f, -1.6f);
    s.prop(propWood, 4.4f, 9.1f, -1.6f, 9.2f, 10.9f, -1.4f);
    s.prop(propPaintB, 5.2f, 9.3f, -1.4f, 7.2f, 10.7f, -0.6f);
    // Lamp posts along the quay edge.
    for (float x : {50.0f, 62.0f, -19.0f}) {
        s.bar(propMetal, V(x, 1.2f, 0.1f), V(x, 1.2f, 4.5f), 0.12f, 6);
        s.lamp(x - 0.3f, 0.9f, 4.5f, x + 0.3f, 1.5f, 5.0f);
    }
}

void arena(Scenery& s)
{
    using namespace ContentLooks;
    // A low wall with torches behind the far rail, then the tiers of the stands rising away.
    s.prop(propRough, -60.0f, 4.2f, -5.0f, 100.0f, 5.2f, 0.35f);
    for (float x = -6.0f; x < 46.0f; x += 8.0f)
        s.lamp(x, 4.4f, 0.35f, x + 0.5f, 4.9f, 0.5f);
    for (int k = 0; k < 10; ++k) {
        const float y = 9.0f + 1.6f * float(k), top = 0.4f + 1.5f * float(k);
        s.wallBox(-60.0f, y, -5.0f, 100.0f, y + 1.6f, top, 3.2f);
    }
    // A colonnade crowns the stands, its banners between the columns.
    for (float x = -24.0f; x < 70.0f; x += 6.0f) {
        s.bar(propStone, V(x, 24.0f, 14.0f), V(x, 24.0f, 20.0f), 0.7f, 10);
        s.prop(propStone, x - 1.0f, 23.0f, 19.8f, x + 1.0f, 25.0f, 20.6f);
    }
    s.prop(propStone, -30.0f, 22.8f, 20.6f, 76.0f, 25.2f, 21.6f);
    for (float x = -21.0f; x < 70.0f; x += 6.0f)
        s.prop(int(x + 21.0f) % 12 ? propLeaf : propPaintA, x - 1.1f, 23.1f, 14.6f, x + 1.1f, 23.3f, 19.6f);
    // The stands turn along the sides: tiers stepping out to the right and to the left.
    for (int k = 0; k < 6; ++k) {
        const float top = 0.4f + 1.6f * float(k);
        s.wallBox(frameRight + 0.8f + 1.8f * float(k), -60.0f, -5.0f, 100.0f, 9.0f, top, 3.2f);
        s.wallBox(-60.0f, -60.0f, -5.0f, frameLeft - 0.8f - 1.8f * float(k), 9.0f, top, 3.2f);
    }
    s.wallBox(frameLeft, -60.0f, -5.0f, frameRight, frameBottom, 0.1f, 3.2f);
    // The gate behind the paddle's end: two towers with braziers.
    for (float y : {-25.0f, -2.0f}) {
        s.prop(propStone, -17.0f, y - 1.5f, 0.0f, -13.5f, y + 1.5f, 6.0f);
        s.lamp(-16.0f, y - 0.6f, 6.0f, -14.5f, y + 0.6f, 6.5f);
    }
    s.prop(propWood, -14.2f, -23.5f, 0.0f, -13.4f, -3.5f, 3.5f);
}

void jade(Scenery& s)
{
    using namespace ContentLooks;
    // A pond in a stone rim behind the far rail.
    s.prop(propStone, -60.0f, 4.3f, -5.0f, 100.0f, 5.0f, -3.8f);
    s.prop(propStone, -60.0f, 11.0f, -5.0f, 100.0f, 11.8f, -3.8f);
    // A pavilion of red columns under a green roof.
    for (float x = -16.0f; x < 60.0f; x += 8.0f) {
        s.bar(propPaintA, V(x, 15.0f, -5.0f), V(x, 15.0f, 5.0f), 0.55f, 10);
        s.prop(propMetal, x - 0.8f, 14.2f, 4.6f, x + 0.8f, 15.8f, 5.2f);
    }
    s.prop(propPaintA, -20.0f, 14.3f, 5.2f, 64.0f, 15.7f, 5.9f);
    s.prop(propLeaf, -22.0f, 13.2f, 5.9f, 66.0f, 16.8f, 6.5f);
    s.prop(propMetal, -22.5f, 13.0f, 6.5f, 66.5f, 13.4f, 6.7f);
    // Trees beyond, and along the sides.
    const float trees[][3] = {{-18, 21, 9}, {-6, 24, 11},  {8, 20, 8},   {22, 25, 12}, {36, 21, 9},
                              {50, 24, 11}, {62, 20, 8},   {52, -6, 7},  {58, -16, 9}, {49, -24, 6},
                              {-20, -8, 8}, {-26, -20, 9}, {-16, -26, 6}};
    for (const auto& t : trees) {
        s.bar(propWood, V(t[0], t[1], -5.0f), V(t[0], t[1], 0.0f), 0.35f, 6);
        s.crag(propLeaf, t[0], t[1], -0.5f, 2.4f, 2.0f, t[2], 0.0f);
    }
    // Stone lanterns on the lawns left and right.
    const float lanterns[][2] = {{47.5f, 1.0f}, {47.5f, -12.0f}, {-15.0f, 1.0f}, {-15.0f, -14.0f}};
    for (const float* at : lanterns) {
        s.prop(propStone, at[0] - 0.6f, at[1] - 0.6f, -5.0f, at[0] + 0.6f, at[1] + 0.6f, 1.8f);
        s.lamp(at[0] - 0.55f, at[1] - 0.55f, 1.8f, at[0] + 0.55f, at[1] + 0.55f, 2.6f);
        s.prop(propStone, at[0] - 1.0f, at[1] - 1.0f, 2.6f, at[0] + 1.0f, at[1] + 1.0f, 3.1f);
    }
}

void foundry(Scenery& s)
{
    using namespace ContentLooks;
    surround(s);
    // The walls of the channel of molten metal behind the far rail.
    s.prop(propMetal, -60.0f, 4.3f, -5.0f, 100.0f, 5.0f, 0.2f);
    s.prop(propMetal, -60.0f, 11.0f, -5.0f, 100.0f, 11.8f, 0.2f);
    // Pipes along it, then a row of furnaces with glowing mouths and their chimneys.
    s.bar(propMetal, V(-60, 12.6f, 0.9f), V(100, 12.6f, 0.9f), 0.5f, 8);
    s.bar(propPaintB, V(-60, 13.9f, 1.6f), V(100, 13.9f, 1.6f), 0.6f, 8);
    for (float x = -16.0f; x < 70.0f; x += 14.0f) {
        s.bar(propRough, V(x, 19.5f, -5.0f), V(x, 19.5f, 8.0f), 2.6f, 12);
        s.lamp(x - 1.2f, 16.8f, 1.0f, x + 1.2f, 17.0f, 3.2f);
        s.bar(propMetal, V(x + 0.8f, 20.0f, 8.0f), V(x + 0.8f, 20.0f, 17.0f), 0.9f, 10);
        s.prop(propPaintA, x - 2.7f, 16.8f, 4.0f, x + 2.7f, 17.0f, 4.5f);
    }
    // The crane's gantry over the channel.
    s.prop(propPaintA, -60.0f, 15.0f, 7.6f, 100.0f, 15.8f, 8.4f);
    for (float x : {-14.0f, 52.0f})
        s.prop(propPaintA, x, 15.0f, -5.0f, x + 0.8f, 15.8f, 7.6f);
    // The crane's trolley on the gantry, its ladle hanging over the channel.
    s.prop(propPaintA, 12.5f, 14.4f, 8.4f, 15.5f, 16.4f, 9.4f);
    s.bar(propMetal, V(14, 15.4f, 4.0f), V(14, 15.4f, 8.4f), 0.1f, 4);
    s.bar(propRough, V(14, 15.4f, 2.2f), V(14, 15.4f, 4.0f), 1.2f, 10);
    // Machines on the floors left and right.
    s.prop(propMetal, 47.0f, -20.0f, 0.1f, 55.0f, -10.0f, 4.0f);
    s.prop(propPaintA, 47.0f, -20.0f, 4.0f, 55.0f, -10.0f, 4.4f);
    s.lamp(47.0f, -20.05f, 2.5f, 48.0f, -19.95f, 3.0f);
    s.prop(propMetal, 57.0f, -6.0f, 0.1f, 63.0f, 2.0f, 6.0f);
    s.bar(propMetal, V(60, -2, 6.0f), V(60, -2, 13.0f), 1.0f, 10);
    for (int i = 0; i < 5; ++i)
        s.prop(propPaintB, -22.0f, -20.0f + 2.2f * float(i), 0.1f, -16.0f, -18.4f + 2.2f * float(i),
               0.9f + 0.5f * float(i % 2));
    s.prop(propMetal, -34.0f, -8.0f, 0.1f, -24.0f, 1.0f, 5.0f);
}

void glacier(Scenery& s)
{
    using namespace ContentLooks;
    // Shelves of ice on both sides of a channel of open water behind the far rail.
    s.prop(propRough, -60.0f, 4.2f, -5.0f, 100.0f, 5.4f, -3.6f);
    s.prop(propRough, -60.0f, 13.8f, -5.0f, 100.0f, 15.0f, -3.2f);
    // Crags beyond, and on the snowfields left and right.
    const float crags[][5] = {{-22, 20, 14, 3.5f, 1}, {-8, 24, 18, 4.5f, -1}, {6, 19, 10, 3, 0.5f},
                              {18, 26, 22, 5, 1.5f},  {31, 20, 12, 3.5f, -1}, {44, 25, 19, 4.5f, 1},
                              {58, 20, 15, 4, -0.5f}, {70, 24, 20, 5, 0},     {52, -6, 9, 3, 0.5f},
                              {60, -20, 12, 4, -1},   {-22, -6, 8, 3, 0},     {-30, -20, 12, 4, 1},
                              {-18, 16, 6, 2, 0.5f},  {38, 17, 5, 2, -0.5f}};
    for (const auto& c : crags) {
        s.crag(propRough, c[0], c[1], -5.0f, c[3], c[3] * 0.8f, c[2], c[4]);
        s.crag(propStone, c[0] + c[3] * 0.6f, c[1] - c[3] * 0.3f, -5.0f, c[3] * 0.5f, c[3] * 0.4f, c[2] * 0.55f, -c[4]);
    }
    // The station: a red hut on the snow to the right, its antenna and its lamp.
    s.prop(propPaintA, 48.0f, -10.0f, -5.0f, 56.0f, -2.0f, 3.5f);
    s.prop(propStone, 47.6f, -10.4f, 3.5f, 56.4f, -1.6f, 4.2f);
    s.prop(propGlass, 49.0f, -10.05f, 0.5f, 51.5f, -9.95f, 2.5f);
    s.bar(propMetal, V(54, -4, 4.2f), V(54, -4, 11.0f), 0.15f, 6);
    s.lamp(53.7f, -4.3f, 11.0f, 54.3f, -3.7f, 11.6f);
    // Drifts along the sides.
    for (float y = -26.0f; y < 0.0f; y += 6.5f) {
        s.prop(propStone, frameRight, y, -5.0f, frameRight + 2.5f, y + 5.0f, -0.6f);
        s.prop(propStone, frameLeft - 2.5f, y + 1.5f, -5.0f, frameLeft, y + 6.0f, -0.8f);
    }
}

void nebula(Scenery& s)
{
    using namespace ContentLooks;
    surround(s);
    // Struts from the hull down into the void behind the far rail.
    for (float x = -6.0f; x < 48.0f; x += 9.0f)
        s.bar(propMetal, V(x, 3.8f, -0.2f), V(x, 11.0f, -9.0f), 0.35f, 6);
    // A docking ring and the masts of the station, their lamps lit.
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * pi * float(i) / 16, b = 2 * pi * float(i + 1) / 16;
        s.bar(i % 4 ? propMetal : propPaintB, V(60 + 5 * std::cos(a), 22 + 5 * std::sin(a), -2.0f),
              V(60 + 5 * std::cos(b), 22 + 5 * std::sin(b), -2.0f), 0.5f, 6);
    }
    for (int i = 0; i < 4; ++i) {
        const float a = pi * float(i) / 2 + 0.4f, x = 60 + 5 * std::cos(a), y = 22 + 5 * std::sin(a);
        s.lamp(x - 0.5f, y - 0.5f, -1.6f, x + 0.5f, y + 0.5f, -1.1f);
    }
    const float masts[][3] = {
        {50.0f, -4.0f, 12.0f}, {60.0f, -16.0f, 8.0f}, {-18.0f, -6.0f, 10.0f}, {-26.0f, -20.0f, 7.0f}};
    for (const float* m : masts) {
        s.bar(propMetal, V(m[0], m[1], 0.1f), V(m[0], m[1], m[2]), 0.25f, 6);
        s.lamp(m[0] - 0.4f, m[1] - 0.4f, m[2], m[0] + 0.4f, m[1] + 0.4f, m[2] + 0.8f);
    }
    // Pods on the decks, their windows lit.
    s.prop(propPaintB, 47.0f, -26.0f, 0.1f, 57.0f, -18.0f, 3.0f);
    s.prop(propMetal, 46.6f, -26.4f, 3.0f, 57.4f, -17.6f, 3.5f);
    s.lamp(47.0f, -26.05f, 1.2f, 56.0f, -25.95f, 1.8f);
    s.prop(propPaintA, -30.0f, -14.0f, 0.1f, -20.0f, -2.0f, 3.2f);
    s.lamp(-29.0f, -14.05f, 1.4f, -21.0f, -13.95f, 2.0f);
}

}  // namespace

aiScene* worldSet(const std::string& name, int world)
{
    const ContentLooks::World& look = ContentLooks::world(world);
    const std::string floorPicture = picture(world, ""), framePicture = picture(world, "Frame"),
                      groundPicture = picture(world, "Ground");
    Mesh floor, rails, frame, board, accent, ground;
    floor.tiledBox(-9.0f, -26.8f, -1.64f, 41.6f, 0.8f, -1.55f, 4.0f);
    rails.box(-9.05f, -0.03f, -0.63f, 41.65f, 0.83f, 0.63f);
    rails.box(-9.05f, -26.83f, -0.63f, 41.65f, -25.97f, 0.63f);
    rails.box(40.87f, -25.97f, -0.63f, 41.65f, -0.03f, 0.63f);
    const float inner = 0.83f, outer = 3.6f, low = -12.0f, high = 44.6f, top = 0.1f;
    frame.tiledBox(low, inner, -2.4f, high, outer, top, 4.0f);
    frame.tiledBox(low, -26.0f - outer, -2.4f, high, -26.0f - inner, top, 4.0f);
    frame.tiledBox(low, -26.0f - inner, -2.4f, -9.05f, inner, top, 4.0f);
    frame.tiledBox(41.65f, -26.0f - inner, -2.4f, high, inner, top, 4.0f);
    board.tiledBox(low, outer, -2.4f, high, boardTop, top, 4.0f);
    const float mid = (inner + outer) * 0.5f, band = 0.12f;
    accent.box(low + 0.6f, mid - band, top, high - 0.6f, mid + band, top + 0.03f);
    accent.box(low + 0.6f, -26.0f - mid - band, top, high - 0.6f, -26.0f - mid + band, top + 0.03f);
    ground.tiledBox(-70.0f, -80.0f, -6.0f, 110.0f, 55.0f, -5.0f, 8.0f);
    // The floor a little darker than its picture, so that the blocks stand out on it.
    return ModelParts::sceneOf(
        name,
        {Part{floor, {0.72f, 0.72f, 0.72f}, floorPicture.c_str()}, Part{rails, look.rails, "textures/paddle.png"},
         Part{frame, {0.85f, 0.85f, 0.85f}, framePicture.c_str()},
         // The board in the frame's material, dark, so that the numbers stand out on it.
         Part{board, {0.4f, 0.4f, 0.42f}, framePicture.c_str()}, Part{accent, look.accent, nullptr},
         Part{ground, {0.8f, 0.8f, 0.8f}, groundPicture.c_str()}});
}

aiScene* scenery(const std::string& name, int world)
{
    Scenery s;
    switch (world) {
    case 0: harbour(s); break;
    case 1: arena(s); break;
    case 2: jade(s); break;
    case 3: foundry(s); break;
    case 4: glacier(s); break;
    default: nebula(s); break;
    }
    return sceneOfScenery(name, world, s);
}

aiScene* motion(const std::string& name, int world)
{
    const std::string flowPicture = picture(world, "Flow");
    // The flowing sheet, where it shows: in the band behind the far rail. Its picture repeats
    // every `repeat` units, a whole part of the distance the level slides it before it starts
    // over (flowWrap), and it reaches that far beyond the view's left edge.
    Mesh flow;
    float repeat = 8.0f, z = -2.2f, y0 = 3.6f, y1 = 60.0f;
    switch (world) {
    case 1: y1 = 9.0f, z = -4.9f; break;  // sand blowing past the foot of the stands
    case 2: y0 = 5.0f, y1 = 11.0f, z = -4.5f; break;
    case 3: y0 = 5.0f, y1 = 11.0f, z = -3.4f; break;
    case 4: y0 = 5.4f, y1 = 13.8f, z = -4.4f, repeat = 16.0f; break;
    case 5: z = -4.9f, repeat = 32.0f; break;
    default: break;
    }
    sheet(flow, -60.0f - flowWrap, y0, 100.0f, y1, z, repeat);
    return ModelParts::sceneOf(name, {Part{flow, {1, 1, 1}, flowPicture.c_str()}});
}

}  // namespace WorldModels
