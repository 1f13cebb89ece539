#pragma once

// The looks that the models and the pictures share: each block kind's colour and texture, the
// item gems and the world sets (floor, rails and surround of a group of stages). The models are
// drawn with them, and so are the tile sheets that the map editor shows, so that a stage looks
// in the editor as it plays.
//
// The block tile sheet holds every model of the "objects/<n>" names the maps can place:
//   0 ... 36   the block kinds
//   37 ... 41  gems, for the "items" tileset (item tiles turn on their cell)
//   42 ... 47  world sets, for the "tilesAction" tileset: one placed at cell (0, 0) frames the
//              whole field with its floor, rails and surround
namespace ContentLooks {

struct Colour
{
    float r, g, b;
};

const int blockKinds = 37, firstGem = 37, gemCount = 5, firstWorld = 42, worldCount = 6;
const int sheetTiles = firstWorld + worldCount;  // 48: the tiles of the block tile sheet
const int sheetColumns = 8;

// Colours of the normal block kinds 0 to 15 (also the hard blocks' colours, kind - 16).
inline const Colour& baseColour(int i)
{
    static const Colour colours[16] = {
        {0.95f, 0.25f, 0.25f}, {0.95f, 0.55f, 0.20f}, {0.95f, 0.85f, 0.20f}, {0.55f, 0.90f, 0.25f},
        {0.20f, 0.85f, 0.45f}, {0.20f, 0.85f, 0.85f}, {0.25f, 0.55f, 0.95f}, {0.40f, 0.35f, 0.95f},
        {0.70f, 0.30f, 0.95f}, {0.95f, 0.30f, 0.75f}, {0.85f, 0.85f, 0.85f}, {0.60f, 0.45f, 0.30f},
        {1.00f, 1.00f, 1.00f}, {0.30f, 0.70f, 0.60f}, {0.80f, 0.60f, 0.90f}, {0.95f, 0.70f, 0.55f}};
    return colours[i & 15];
}

inline Colour blockColour(int kind)
{
    if (kind < 16)
        return baseColour(kind);
    if (kind < 31)
        return baseColour(kind - 16);
    if (kind == 31)
        return {0.55f, 0.58f, 0.62f};
    if (kind == 32)
        return {0.75f, 0.78f, 0.85f};
    if (kind == 36)
        return {1.0f, 0.45f, 0.1f};
    return baseColour((kind * 5) % 16);
}

// The material of a block kind: the picture its faces carry (without its ".png"), tinted by the
// kind's colour, which stays the main cue. The one-hit kinds take turns among four materials;
// the two-hit kinds are plated metal until their first hit uncovers the kind below; the
// armoured block shows its cracks hit by hit ("textures/blockArmour1" ... "4").
inline const char* blockTexture(int kind)
{
    if (kind == 12)
        return "textures/blockMulti";
    if (kind >= 16 && kind <= 30)
        return "textures/blockHard";
    if (kind == 31)
        return "textures/blockSteel";
    if (kind == 32)
        return "textures/blockArmour";
    if (kind == 36)
        return "textures/blockFuse";
    static const char* const materials[4] = {"textures/block", "textures/blockStone", "textures/blockCrystal",
                                             "textures/blockWood"};
    return materials[kind % 4];
}

inline const Colour& gemColour(int i)
{
    static const Colour colours[gemCount] = {
        {0.35f, 1.0f, 0.55f}, {0.3f, 0.6f, 1.0f}, {1.0f, 0.3f, 0.4f}, {1.0f, 0.85f, 0.3f}, {0.8f, 0.45f, 1.0f}};
    return colours[i % gemCount];
}

// The enemies' body colours by kind (their tiles 0 and 1).
inline const Colour& enemyColour(int kind)
{
    static const Colour colours[2] = {{0.6f, 0.3f, 0.8f}, {0.3f, 0.7f, 0.4f}};
    return colours[kind & 1];
}

// A world set: the floor over the field, the covers of its rails, the raised frame around the
// rails with its inlaid stripe, and the ground beyond, each in its colour; floor, frame and ground
// carry the world's texture ("textures/world" + name).
struct World
{
    const char* name;
    Colour floor, rails, frame, accent, ground;
};

inline const World& world(int i)
{
    // clang-format off
    static const World worlds[worldCount] = {
        {"Harbour", {0.26f, 0.32f, 0.42f}, {0.70f, 0.76f, 0.86f}, {0.20f, 0.24f, 0.32f}, {0.95f, 0.80f, 0.35f},
         {0.07f, 0.09f, 0.15f}},
        {"Arena", {0.42f, 0.33f, 0.22f}, {0.95f, 0.80f, 0.40f}, {0.32f, 0.18f, 0.11f}, {1.00f, 0.85f, 0.45f},
         {0.14f, 0.08f, 0.05f}},
        {"Jade", {0.18f, 0.36f, 0.28f}, {0.80f, 0.66f, 0.38f}, {0.13f, 0.24f, 0.18f}, {0.45f, 0.95f, 0.55f},
         {0.04f, 0.10f, 0.06f}},
        {"Foundry", {0.21f, 0.20f, 0.20f}, {0.70f, 0.42f, 0.26f}, {0.15f, 0.13f, 0.13f}, {1.00f, 0.50f, 0.12f},
         {0.09f, 0.05f, 0.04f}},
        {"Glacier", {0.24f, 0.32f, 0.42f}, {0.92f, 0.96f, 1.00f}, {0.20f, 0.28f, 0.38f}, {0.55f, 0.90f, 1.00f},
         {0.07f, 0.11f, 0.17f}},
        {"Nebula", {0.20f, 0.16f, 0.32f}, {0.55f, 0.85f, 1.00f}, {0.12f, 0.08f, 0.20f}, {1.00f, 0.40f, 0.90f},
         {0.03f, 0.02f, 0.07f}},
    };
    // clang-format on

    return worlds[i % worldCount];
}

// The materials of a world's Props atlas ("textures/world" + name + "Props"), 4 across, 2 down:
// each world paints them in its own colours, and its scenery's small pieces pick them by slot.
enum PropSlot
{
    propStone,   // dressed stone blocks
    propRough,   // rough dark stone, concrete or ice rock
    propWood,    // planks and beams
    propMetal,   // plates and pipes
    propPaintA,  // a painted surface in the world's first colour
    propPaintB,  // ... in its second
    propLeaf,    // foliage, crystal or cloth: the world's living part
    propGlass,   // dark panes in frames
};
const int propColumns = 4, propRows = 2;

}  // namespace ContentLooks
