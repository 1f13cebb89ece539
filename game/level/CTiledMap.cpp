/*
 * Turns a Tiled .tmx file into tilesets, layers, object groups and an environment by walking the
 * XML tree and choosing a reader by element name. The readers pass context through the "current"
 * pointers: a tile goes to the latest layer, an object to the latest group and a polyline to the
 * latest object, so document order matters. External tileset files run through the same walk with
 * a flag set. The map owns what it builds and frees it in its destructor, though the cells can be
 * released earlier.
 */
#include "CTiledMap.h"

#include "CFileHandle.h"
#include "CFog.h"
#include "CMapEnvironment.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlNode.h"
#include "Light.h"
#include "Log.h"
#include "TextUtils.h"

#include <cstdlib>

namespace {

// The low 32 bits of an attribute number, as map, tileset and layer fields keep them.
int32_t low32(int64_t value)
{
    // Dropping the upper half through unsigned types avoids a signed overflow: 4294967297 becomes
    // 1 and 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t intAttribute(const TiXmlElement* element, const char* name)
{
    return low32(CXmlElement::getInt64Hex(element, name));
}

float floatAttribute(const TiXmlElement* element, const char* name)
{
    // The number passes through a 64-bit integer, so the float holds a whole value.
    return static_cast<float>(CXmlElement::getInt64Hex(element, name));
}

// A cell's or tile object's "gid": decimal, "0" when absent, 0 for text that is no number.
int64_t gidAttribute(const TiXmlElement* element)
{
    std::string text = CXmlElement::getString(element, "gid", "0");
    return std::strtoll(text.c_str(), nullptr, 10);
}

void readTilesetSizes(CTiledTileset& tileset, const TiXmlElement* element)
{
    tileset.tileWidth = intAttribute(element, "tilewidth");
    tileset.tileHeight = intAttribute(element, "tileheight");
    tileset.tileCount = intAttribute(element, "tilecount");
    tileset.columns = intAttribute(element, "columns");
}

}  // namespace

// ---- records ----

CTiledTile* CTiledLayer::cellAt(int32_t column, int32_t row) const
{
    // The column must be checked against the width by itself, or a column past the end would land
    // in the next row and still be a valid index.
    if (column < 0 || row < 0 || column >= width || row >= height)
        return nullptr;
    // Cells lie row by row: with width 10, column 3 of row 2 is index 23. The product is formed in
    // size_t so that large layers do not overflow an int32.
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
    return index < cells.size() ? cells[index] : nullptr;  // the table is empty once released
}

void CTiledLayer::releaseCells()
{
    for (CTiledTile* tile : cells)
        delete tile;
    // Swapping with an empty vector gives back the table's memory, which clear() need not do. It
    // also leaves nothing for the destructor to delete a second time.
    std::vector<CTiledTile*>().swap(cells);
}

CTiledLayer::~CTiledLayer()
{
    // Cells that were never filled are null, and deleting null does nothing.
    for (CTiledTile* tile : cells)
        delete tile;
}

CTiledObject::~CTiledObject()
{
    // Null for a plain shape, since readObject makes a tile only for an object with a gid.
    delete tile;
    delete position;
    delete size;
    for (Vector2D* point : points)
        delete point;
}

CTiledObjectGroup::~CTiledObjectGroup()
{
    for (CTiledObject* object : objects)
        delete object;
}

CTiledLayerEntry::~CTiledLayerEntry()
{
    delete tileLayer;
    delete objectGroup;
}

// ---- the map ----

CTiledMap* CTiledMap::create(GameActivity* owner, const std::string& name)
{
    CTiledMap* map = new CTiledMap(owner);
    // Fails only when the .tmx file does not open. A file without usable XML still gives a map,
    // just an empty one.
    if (!map->open(name)) {
        delete map;
        return nullptr;
    }
    return map;
}

CTiledMap::CTiledMap(GameActivity* owner) : owner(owner)
{
    reset();
}

// Forgets the pointers without deleting what they point to, so it suits only a map that owns
// nothing yet, as in the constructor.
void CTiledMap::reset()
{
    environment = nullptr;
    ambientColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    fog = nullptr;
    lights.clear();
    width = height = tileWidth = tileHeight = 0;
    tilesets.clear();
    layerEntries.clear();
    currentTileset = nullptr;
    currentTileLayer = nullptr;
    currentObjectGroup = nullptr;
    currentObject = nullptr;
    nextCell = 0;
    insideExternalTileset = false;
    waypointEntry = -1;
    directory.clear();
    title.clear();
}

CTiledMap::~CTiledMap()
{
    for (CTiledTileset* tileset : tilesets)
        delete tileset;
    for (CTiledLayerEntry* entry : layerEntries)
        delete entry;
    delete fog;
    // These include the lights that the environment appended; the environment itself holds only
    // their descriptions.
    for (Light* light : lights)
        delete light;
    delete environment;
}

bool CTiledMap::open(const std::string& name)
{
    size_t slash = name.rfind('/');
    // Keeps the trailing slash: "levels/one" gives "levels/", and a name without a slash gives an
    // empty text. Tileset and environment files are looked up relative to it.
    directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    fileName = name + ".tmx";
    CFileHandle* handle = CFileHandle::openRead(fileName);
    if (!handle)
        return false;
    TiXmlDocument* document = CXmlDocument::loadFromFile(handle);
    if (TiXmlElement* root = CXmlDocument::rootElement(document))
        parseElement(root);
    else
        log(engineTag, "map " + fileName + ": no XML map; the map stays empty");
    // A layer is otherwise checked when the next one starts, so the last layer needs this call.
    finishTileLayer();
    CXmlDocument::free(document);
    CFileHandle::close(handle);
    return true;
}

void CTiledMap::loadFile(const std::string& path)
{
    // While set, readTileset fills the current tileset instead of making a new one, and readTile
    // takes no cells.
    insideExternalTileset = true;
    std::string mapFile = fileName;
    // Messages logged during the nested parse then name the tileset file. The map's own name must
    // be put back afterwards, as the walk through the map goes on.
    fileName = path;
    CFileHandle* handle = CFileHandle::openRead(path);
    TiXmlDocument* document = handle ? CXmlDocument::loadFromFile(handle) : nullptr;
    if (TiXmlElement* root = CXmlDocument::rootElement(document))
        parseElement(root);
    else
        log(engineTag, "map " + mapFile + ": tileset file " + path + " does not open or parse; its tiles stay unsized");
    CXmlDocument::free(document);
    if (handle)
        CFileHandle::close(handle);
    fileName = mapFile;
    insideExternalTileset = false;
}

// Handles the element first and its children second, so a child finds its parent's data ready:
// layers need the map's tile size and polylines their object's position. Names without a reader,
// such as "data", do nothing themselves, but their children are still visited.
void CTiledMap::parseElement(TiXmlElement* element)
{
    // Bounds the recursion, and with it the stack, for deeply nested input. The count carries on
    // into external tileset files, and the message appears once per map.
    if (depth >= maxDepth) {
        if (!depthReported)
            log(engineTag, "map " + fileName + ": elements nested too deep are passed over");
        depthReported = true;
        return;
    }
    const std::string name = CXmlNode::value(element);
    if (name == "map") {
        width = intAttribute(element, "width");
        height = intAttribute(element, "height");
        tileWidth = intAttribute(element, "tilewidth");
        tileHeight = intAttribute(element, "tileheight");
        readTitle(element);
    } else if (name == "tileset") {
        readTileset(element);
    } else if (name == "layer") {
        readLayer(element);
    } else if (name == "tile") {
        readTile(element);
    } else if (name == "objectgroup") {
        readObjectGroup(element);
    } else if (name == "object") {
        readObject(element);
    } else if (name == "polyline") {
        readPolyline(element);
    } else if (name == "property") {
        readProperty(element);
    }
    if (!CXmlNode::firstChild(element))
        return;
    const bool tileset = name == "tileset";
    // Adds 1 for a tileset and 0 for other elements, so the count tells readTile whether a tileset
    // lies above it. Both counters must be undone after the loop.
    tilesetNesting += tileset;
    ++depth;
    for (TiXmlElement* child : CXmlElement::children(element))
        parseElement(child);
    --depth;
    tilesetNesting -= tileset;
}

void CTiledMap::readTileset(TiXmlElement* element)
{
    // The root of an external file completes the tileset that the map file began. firstGid is left
    // alone, as it comes from the map file.
    if (insideExternalTileset) {
        if (currentTileset) {
            readTilesetSizes(*currentTileset, element);
            // Tiled names an external tileset only in its own file, and the name picks the
            // tiles' family: a map saved by Tiled would otherwise turn its enemies into blocks.
            if (currentTileset->name.empty())
                currentTileset->name = CXmlElement::getAttribute(element, "name");
        }
        return;
    }
    CTiledTileset* tileset = new CTiledTileset();
    tileset->map = this;
    // Must be set before loadFile, whose nested walk writes the sizes into this tileset.
    currentTileset = tileset;
    tileset->firstGid = intAttribute(element, "firstgid");
    tileset->name = CXmlElement::getAttribute(element, "name");
    std::string source = CXmlElement::getAttribute(element, "source");
    if (source.empty())
        readTilesetSizes(*tileset, element);
    else
        loadFile(directory + source);
    // Appended in document order, on which the search in tilesetForGid depends.
    tilesets.push_back(tileset);
}

void CTiledMap::readLayer(TiXmlElement* element)
{
    // Has to run before the counters are reset below, since it compares them with the previous
    // layer's size.
    finishTileLayer();
    CTiledLayer* layer = new CTiledLayer(this);
    layer->name = CXmlElement::getAttribute(element, "name");
    layer->height = intAttribute(element, "height");
    layer->width = intAttribute(element, "width");
    // Multiplied in 64 bits: 65536 x 65536 is 4294967296, which 32 bits would turn into 0 and so
    // slip past the limit.
    int64_t cellCount = int64_t(layer->width) * int64_t(layer->height);
    // The signs are tested separately because two negative sizes give a positive product. A
    // refused layer stays in the list with no cells, so later entries keep their positions, and
    // its tiles are counted as surplus.
    if (layer->width < 0 || layer->height < 0 || cellCount > maxLayerCells) {
        log(engineTag,
            "map " + fileName + ": layer \"" + layer->name + "\" of " + std::to_string(layer->width) + " x " +
                std::to_string(layer->height) + " cells is not read");
        layer->width = layer->height = 0;
        cellCount = 0;
    }
    layer->pixelWidth = low32(int64_t(layer->width) * tileWidth);
    layer->pixelHeight = low32(int64_t(layer->height) * tileHeight);
    // Null stands for an empty cell; readTile then fills the table from the front.
    layer->cells.assign(static_cast<size_t>(cellCount), nullptr);
    currentTileLayer = layer;
    nextCell = 0;
    surplusCells = 0;
    CTiledLayerEntry* entry = new CTiledLayerEntry(this);
    entry->tileLayer = layer;
    layerEntries.push_back(entry);
}

void CTiledMap::readTile(TiXmlElement* element)
{
    // Tilesets hold "tile" elements of their own (per-tile data): those are no cells.
    if (!currentTileLayer || tilesetNesting > 0 || insideExternalTileset)
        return;
    // Cells beyond the layer's size are only counted, for the message in finishTileLayer.
    if (static_cast<size_t>(nextCell) >= currentTileLayer->cells.size()) {
        ++surplusCells;
        return;
    }
    CTiledTile* tile = new CTiledTile();
    tile->map = this;
    decodeCell(gidAttribute(element), *tile);
    currentTileLayer->cells[static_cast<size_t>(nextCell)] = tile;
    // Moves along the rows in the order cellAt uses. A cell with gid 0 takes its place too, or the
    // cells after it would shift.
    ++nextCell;
}

// Splits Tiled's cell number into flip flags and tile id. For example 2147483653 is 0x80000005:
// bit 31 gives the horizontal flip and the id is 5. With 0xC0000005, bit 30 adds the vertical
// flip.
void CTiledMap::decodeCell(int64_t value, CTiledTile& tile)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    tile.flags = 0;
    if (bits >> 31)
        tile.flags |= CTiledTile::flippedHorizontally;
    if (bits & (uint64_t(1) << 30))
        tile.flags |= CTiledTile::flippedVertically;
    // The mask keeps the low 29 bits, so bit 29 is dropped as well and sets no flag. rawValue
    // below keeps the number whole.
    tile.gid = static_cast<int32_t>(bits & 0x1FFFFFFFu);
    tile.rawValue = value;
}

void CTiledMap::finishTileLayer()
{
    if (!currentTileLayer)
        return;
    const size_t cellCount = currentTileLayer->cells.size();
    // A 10 x 10 layer with 98 cell elements is reported as 98 for 100 cells, and its last two
    // cells stay null.
    if (surplusCells > 0 || static_cast<size_t>(nextCell) != cellCount)
        log(engineTag,
            "map " + fileName + ": layer \"" + currentTileLayer->name + "\" has " +
                std::to_string(nextCell + surplusCells) + " cell elements for " + std::to_string(cellCount) +
                " cells; missing cells stay empty, extra ones are dropped");
    surplusCells = 0;
}

void CTiledMap::readObjectGroup(TiXmlElement* element)
{
    CTiledObjectGroup* group = new CTiledObjectGroup(this);
    group->name = CXmlElement::getAttribute(element, "name");
    const int64_t rgb = CXmlElement::getInt64Hex(element, "color");
    // Takes the bytes from the top down: 0xFF8000 gives 255, 128, 0. Bits above the 24th are
    // ignored.
    group->color = Color(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    currentObjectGroup = group;
    CTiledLayerEntry* entry = new CTiledLayerEntry(this);
    entry->objectGroup = group;
    layerEntries.push_back(entry);
    if (group->name == "Waypoints")
        waypointEntry = static_cast<int32_t>(layerEntries.size() - 1);
}

void CTiledMap::readObject(TiXmlElement* element)
{
    if (!currentObjectGroup) {
        if (!strayObjectReported)
            log(engineTag, "map " + fileName + ": objects outside any object group are passed over");
        strayObjectReported = true;
        return;
    }
    CTiledObject* object = new CTiledObject(this);
    currentObject = object;
    // Handing the object to its group at once makes the group its owner before anything else is
    // read.
    currentObjectGroup->objects.push_back(object);
    if (CXmlElement::getAttribute(element, "gid").empty()) {
        object->position->y = floatAttribute(element, "y");
    } else {
        // A tile object keeps its gid whole, flip bits included; Tiled places it by its bottom.
        const int32_t value = low32(gidAttribute(element));
        object->tile = new CTiledTile();
        object->tile->map = this;
        object->tile->gid = value;
        object->tile->rawValue = value;
        // With y = 640 the position becomes 512; objects without a gid keep their y as written.
        object->position->y = floatAttribute(element, "y") - 128.0f;
    }
    object->size->set(floatAttribute(element, "width"), floatAttribute(element, "height"));
    object->position->x = floatAttribute(element, "x");
}

void CTiledMap::readPolyline(TiXmlElement* element)
{
    if (!currentObject)
        return;
    const std::string text = CXmlElement::getAttribute(element, "points");
    if (text.empty())
        return;
    for (const std::string& piece : splitString(text, " ")) {
        std::vector<std::string> fields = splitString(piece, ",");
        // Skips pieces without both coordinates, so a stray blank adds no point.
        if (fields.size() < 2)
            continue;
        const float x = static_cast<float>(toInt64(fields[0]));
        const float y = static_cast<float>(toInt64(fields[1]));
        // Points in the file are relative to the object: "64,-32" on an object at (100,200)
        // becomes (164,168).
        currentObject->points.push_back(new Vector2D(x + currentObject->position->x, y + currentObject->position->y));
    }
}

// Looks only into the map element's own property lists, so a "title" on a layer or object does not
// become the map's title.
void CTiledMap::readTitle(TiXmlElement* mapElement)
{
    for (TiXmlElement* properties : CXmlElement::childrenNamed(mapElement, "properties"))
        if (TiXmlElement* property = CXmlElement::findChildWithAttribute(properties, "property", "name", "title"))
            title = CXmlElement::getAttribute(property, "value");
}

void CTiledMap::readProperty(TiXmlElement* element)
{
    if (CXmlElement::getAttribute(element, "type") != "file")
        return;
    const std::string value = CXmlElement::getAttribute(element, "value");
    if (value.empty())
        return;
    // With several file properties the last one provides the record. Deleting the null pointer on
    // the first pass does nothing.
    delete environment;
    environment = new CMapEnvironment(directory + value);
    // Takes effect during the parse: ambient colour, fog and lights are on the map when this
    // returns.
    environment->load(this);
}

CTiledTileset* CTiledMap::tilesetForGid(const CTiledTile* tile)
{
    if (!tile)
        return nullptr;
    CTiledTileset* found = nullptr;
    // Runs through without stopping, so the last match wins; this needs tilesets in rising
    // firstGid order. With first gids 1 and 101, gid 150 finds the second.
    for (CTiledTileset* tileset : tilesets)
        if (tileset->firstGid <= tile->gid)
            found = tileset;
    // A gid past the tiles of its tileset would give the level a tile id that no tile has.
    if (found && found->tileCount > 0 && int64_t(tile->gid) - found->firstGid >= found->tileCount) {
        // Only the first 8 cases are logged, though the count goes on, so a badly broken map does
        // not flood the log.
        if (badGidReports < 8)
            log(engineTag,
                "map " + fileName + ": gid " + std::to_string(tile->gid) + " lies past tileset \"" + found->name +
                    "\"; the cell is taken as empty");
        ++badGidReports;
        return nullptr;
    }
    return found;
}

void CTiledMap::buildTiles()
{
    for (CTiledLayerEntry* entry : layerEntries) {
        if (!entry->tileLayer)
            continue;
        // Null is a cell the file gave no element for, and gid 0 is Tiled's empty cell; neither
        // belongs to a tileset.
        for (CTiledTile* tile : entry->tileLayer->cells)
            if (tile && tile->gid != 0)
                tilesetForGid(tile);
    }
}

// Layers keep their names and sizes, but cellAt gives null for every cell afterwards, so whatever
// needs the cells must run before this.
void CTiledMap::releaseCells()
{
    for (CTiledLayerEntry* entry : layerEntries)
        if (entry->tileLayer)
            entry->tileLayer->releaseCells();
}
