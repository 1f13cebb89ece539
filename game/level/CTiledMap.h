#pragma once

#include "Color.h"
#include "Vector2D.h"

#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

class CFog;
class CMapEnvironment;
class CTiledMap;
class GameActivity;
class Light;

// The plain records of a Tiled map (TMX). Each is owned by the record that lists it and points
// back at its map.

struct CTiledTileset
{
    CTiledMap* map = nullptr;
    int32_t firstGid = 0;
    std::string name;  // always the map's own "tileset" element's
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileCount = 0;
    int32_t columns = 0;
};

// A layer cell, or the tile of a tile object.
struct CTiledTile
{
    CTiledMap* map = nullptr;
    int64_t rawValue = 0;  // the number as read (a tile object's: its low 32 bits sign-extended)
    int32_t gid = 0;       // 0: empty; a layer cell's without its flip bits
    int32_t flags = 0;     // flippedHorizontally | flippedVertically; 0 for a tile object

    static constexpr int32_t flippedHorizontally = 2;
    static constexpr int32_t flippedVertically = 4;
};

// A tile layer: width x height cells, row-major (column c of row r at r * width + c, row 0
// first); a cell that the file did not fill is null. The cell table always holds exactly
// width x height entries.
struct CTiledLayer
{
    explicit CTiledLayer(CTiledMap* map) : map(map) {}
    ~CTiledLayer();
    CTiledLayer(const CTiledLayer&) = delete;
    CTiledLayer& operator=(const CTiledLayer&) = delete;

    CTiledTile* cellAt(int32_t column, int32_t row) const;  // null outside the layer
    void releaseCells();                                    // empties the cell table

    CTiledMap* map;
    std::string name;
    int32_t width = 0, height = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    std::vector<CTiledTile*> cells;  // owned
};

struct CTiledObject
{
    explicit CTiledObject(CTiledMap* map) : map(map) {}
    ~CTiledObject();
    CTiledObject(const CTiledObject&) = delete;
    CTiledObject& operator=(const CTiledObject&) = delete;

    CTiledMap* map;
    CTiledTile* tile = nullptr;                     // a tile object's tile; owned
    Vector2D* position = new Vector2D(0.0f, 0.0f);  // pixels; owned
    Vector2D* size = new Vector2D(0.0f, 0.0f);      // pixels; owned
    std::vector<Vector2D*> points;                  // a polyline's points in map pixels; owned
};

struct CTiledObjectGroup
{
    explicit CTiledObjectGroup(CTiledMap* map) : map(map) {}
    ~CTiledObjectGroup();
    CTiledObjectGroup(const CTiledObjectGroup&) = delete;
    CTiledObjectGroup& operator=(const CTiledObjectGroup&) = delete;

    CTiledMap* map;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};  // alpha always 1
    std::string name;
    std::vector<CTiledObject*> objects;  // owned
};

// One entry of the map's layer list: exactly one of the two is set, and owned.
struct CTiledLayerEntry
{
    explicit CTiledLayerEntry(CTiledMap* map) : map(map) {}
    ~CTiledLayerEntry();
    CTiledLayerEntry(const CTiledLayerEntry&) = delete;
    CTiledLayerEntry& operator=(const CTiledLayerEntry&) = delete;

    CTiledMap* map;
    CTiledLayer* tileLayer = nullptr;
    CTiledObjectGroup* objectGroup = nullptr;
};

// A level map read from a TMX file in the XML cell form: the map's size, its tilesets (embedded
// or in external tileset files), tile layers and object groups in document order, and the
// lights, fog and ambient colour of the environment file that a property of type "file" names.
// Every element is recognised by its name at whatever depth it stands, except that the "tile"
// elements of tilesets (per-tile data) are no cells; anything else is passed over. Cells beyond
// a layer's width x height are dropped, missing ones stay empty (both logged). Once created the
// map is only read.
class CTiledMap
{
public:
    // The largest cell table of one layer; a larger layer keeps no cells (and size 0).
    static constexpr int64_t maxLayerCells = int64_t(1) << 22;
    // Elements nested deeper than this are not visited.
    static constexpr int maxDepth = 64;

    // Reads "<name>.tmx" (name without the extension); null when the file does not open.
    static CTiledMap* create(GameActivity* owner, const std::string& name);

    explicit CTiledMap(GameActivity* owner);
    CTiledMap(const CTiledMap&) = delete;
    CTiledMap& operator=(const CTiledMap&) = delete;
    virtual ~CTiledMap();

    virtual void parseElement(TiXmlElement* element);
    virtual void loadFile(const std::string& path);  // an external tileset file
    virtual bool open(const std::string& name);      // false when "<name>.tmx" does not open
    // The last tileset whose first gid is not above the tile's gid; null when none is, and for a
    // gid beyond that tileset's tile count (logged).
    virtual CTiledTileset* tilesetForGid(const CTiledTile* tile);
    virtual void buildTiles();  // looks up the tileset of every filled cell
    // The cells of every tile layer are let go: a level reads them once, while it is built from
    // them, and the maps of all stages stay loaded for their lights, fog and ambient colour.
    void releaseCells();

    // The decoding of a layer cell's value: the flip bits 31 (and above) and 30 become flags,
    // bit 29 is dropped, the low 29 bits are the gid.
    static void decodeCell(int64_t value, CTiledTile& tile);

    CMapEnvironment* environment = nullptr;  // owned
    Color ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
    CFog* fog = nullptr;         // owned
    std::vector<Light*> lights;  // owned, in the environment file's order
    GameActivity* owner;
    int32_t width = 0, height = 0;                // in cells
    int32_t tileWidth = 0, tileHeight = 0;        // in pixels
    std::vector<CTiledTileset*> tilesets;         // owned, in document order
    std::vector<CTiledLayerEntry*> layerEntries;  // owned, tile layers and object groups in order
    CTiledTileset* currentTileset = nullptr;
    CTiledLayer* currentTileLayer = nullptr;
    CTiledObjectGroup* currentObjectGroup = nullptr;
    CTiledObject* currentObject = nullptr;
    int32_t nextCell = 0;
    bool insideExternalTileset = false;
    int32_t waypointEntry = -1;  // index of the last object group named "Waypoints"
    std::string directory;       // of the map name, with its final "/"; empty without one
    std::string title;           // the map's own property "title": the stage's name; may be empty

private:
    void reset();
    void readTileset(TiXmlElement* element);
    void readLayer(TiXmlElement* element);
    void readTile(TiXmlElement* element);
    void readObjectGroup(TiXmlElement* element);
    void readObject(TiXmlElement* element);
    void readPolyline(TiXmlElement* element);
    void readProperty(TiXmlElement* element);
    void readTitle(TiXmlElement* mapElement);
    void finishTileLayer();  // reports a layer whose cells the file did not fill exactly

    std::string fileName;  // of the file being read, for the log
    int32_t surplusCells = 0;
    int32_t badGidReports = 0;
    int depth = 0;           // of the element being visited
    int tilesetNesting = 0;  // tileset elements around it
    bool depthReported = false;
    bool strayObjectReported = false;
};
