// Reading Tiled maps: the fixture level, names with and without a folder, and hostile files.
#include "CMapEnvironment.h"
#include "CTiledMap.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts map files into a temporary program folder, reads them with CTiledMap::create and checks the
// tilesets, layers, objects, title and environment path that come out. Larger maps are fixture
// files copied in by install, and short ones are written inline through mapOf. Tile layers and
// object groups share one list, layerEntries, in file order, which the layer helper looks into.
// Damaged input is expected to give a bounded map plus a report on stderr, while a map that does
// not exist gives null.
std::string fixture(const std::string& name)
{
    return readFileBytes(std::string(QV_TEST_FIXTURE_DIR) + "/maps/" + name);
}

class TiledMapTest : public ::testing::Test
{
protected:
    TempFolder folder;  // the program's folder
    CurrentDirectory inFolder{folder.path()};

    void install(const std::string& fixtureName, const std::string& as)
    {
        writeFileBytes(folder / as, fixture(fixtureName));
    }

    // A map of that text, read as "m".
    std::unique_ptr<CTiledMap> mapOf(const std::string& text)
    {
        // The name passed on lacks the .tmx, which create adds. Each call overwrites the same
        // file, which is fine because a map keeps nothing open that later tests of an earlier map
        // rely on.
        writeFileBytes(folder / "m.tmx", text);
        return std::unique_ptr<CTiledMap>(CTiledMap::create(nullptr, "m"));
    }

    // Null means either an entry past the end or an entry that is an object group, so tests assert
    // on the result before using it.
    static const CTiledLayer* layer(const CTiledMap& map, size_t entry)
    {
        return entry < map.layerEntries.size() ? map.layerEntries[entry]->tileLayer : nullptr;
    }
};

TEST_F(TiledMapTest, ReadsTheLevelFixture)
{
    install("level1.tmx", "level/level1.tmx");
    install("enemies.tsx", "level/enemies.tsx");
    // The unique_ptr takes over the plain pointer that create returns, and deletes the map at the
    // end of the test.
    std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, "level/level1"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->directory, "level/");
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 3);
    EXPECT_EQ(map->tileWidth, 128);
    EXPECT_EQ(map->tileHeight, 128);

    ASSERT_EQ(map->tilesets.size(), 2u);
    const CTiledTileset& blocks = *map->tilesets[0];
    EXPECT_EQ(blocks.firstGid, 1);
    EXPECT_EQ(blocks.name, "blocks");
    EXPECT_EQ(blocks.tileCount, 64);
    EXPECT_EQ(blocks.columns, 8);
    // The map's element only refers to this tileset's file, which is looked for in the map's own
    // folder; that is why both files are installed under level/.
    const CTiledTileset& enemies = *map->tilesets[1];  // sizes from level/enemies.tsx
    EXPECT_EQ(enemies.firstGid, 65);
    EXPECT_EQ(enemies.name, "enemies");
    EXPECT_EQ(enemies.tileWidth, 128);
    EXPECT_EQ(enemies.tileHeight, 256);
    EXPECT_EQ(enemies.tileCount, 4);
    EXPECT_EQ(enemies.columns, 2);

    ASSERT_EQ(map->layerEntries.size(), 3u);
    const CTiledLayer* blocksLayer = layer(*map, 0);
    ASSERT_NE(blocksLayer, nullptr);
    EXPECT_EQ(blocksLayer->name, "Blocks");
    // Cells times tile size: 4 * 128 = 512 across and 3 * 128 = 384 down.
    EXPECT_EQ(blocksLayer->pixelWidth, 512);
    EXPECT_EQ(blocksLayer->pixelHeight, 384);
    ASSERT_EQ(blocksLayer->cells.size(), 12u);
    // Cells in file order, row by row; per-tile elements of the tileset are no cells.
    struct Cell
    {
        // Needs 64 bits, because the flip bits sit at the top of an unsigned 32-bit value.
        // 2147483653 is 0x80000005: bit 31 becomes flag 2 and leaves gid 5. Bit 30 becomes flag 4,
        // both together give 6, and the raw value keeps the bits.
        int64_t raw;
        int32_t gid, flags;
        const CTiledTileset* tileset;
    } const cells[] = {
        {1, 1, 0, &blocks},
        {2, 2, 0, &blocks},
        {0, 0, 0, nullptr},  // no gid attribute
        {0, 0, 0, nullptr},
        {2147483653LL, 5, 2, &blocks},
        {1073741829LL, 5, 4, &blocks},
        {3221225477LL, 5, 6, &blocks},
        {536870917LL, 5, 0, &blocks},  // the diagonal flip is dropped
        {64, 64, 0, &blocks},
        {65, 65, 0, &enemies},
        {66, 66, 0, &enemies},
        {0, 0, 0, nullptr},  // not a number
    };
    for (size_t i = 0; i < 12; ++i) {
        // Cells lie row by row and cellAt takes the column first: cell 9 is column 1, row 2. A
        // cell without a usable gid is still an object with gid 0, not null.
        const CTiledTile* tile = blocksLayer->cellAt(int32_t(i % 4), int32_t(i / 4));
        ASSERT_NE(tile, nullptr) << "cell " << i;
        EXPECT_EQ(tile, blocksLayer->cells[i]);
        EXPECT_EQ(tile->rawValue, cells[i].raw) << "cell " << i;
        EXPECT_EQ(tile->gid, cells[i].gid) << "cell " << i;
        EXPECT_EQ(tile->flags, cells[i].flags) << "cell " << i;
        // Gid 64 is the last of the 64 tiles that start at 1, and 65 is the first of the next
        // tileset, so these two cells test the border.
        EXPECT_EQ(map->tilesetForGid(tile), cells[i].tileset) << "cell " << i;
    }
    // Column 4 must be refused by the width, since as a plain index 0 * 4 + 4 it would land on the
    // first cell of row 1.
    EXPECT_EQ(blocksLayer->cellAt(4, 0), nullptr);
    EXPECT_EQ(blocksLayer->cellAt(0, -1), nullptr);

    const CTiledObjectGroup* items = map->layerEntries[1]->objectGroup;
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(map->layerEntries[1]->tileLayer, nullptr);
    EXPECT_EQ(items->name, "Items");
    EXPECT_FLOAT_EQ(items->color.r, 1.0f);
    // The middle channel is 128 of 255, so channels are scaled by 255 and not by 256.
    EXPECT_FLOAT_EQ(items->color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(items->color.b, 0.0f);
    EXPECT_FLOAT_EQ(items->color.a, 1.0f);
    ASSERT_EQ(items->objects.size(), 3u);
    const CTiledObject& tileObject = *items->objects[0];
    ASSERT_NE(tileObject.tile, nullptr);
    EXPECT_EQ(tileObject.tile->gid, 7);
    EXPECT_EQ(tileObject.tile->flags, 0);
    EXPECT_EQ(*tileObject.position, Vector2D(64, 128));
    EXPECT_EQ(*tileObject.size, Vector2D(128, 128));
    const CTiledObject& rectangle = *items->objects[1];
    EXPECT_EQ(rectangle.tile, nullptr);
    EXPECT_EQ(*rectangle.position, Vector2D(64, 256));
    EXPECT_EQ(*rectangle.size, Vector2D(128, 64));
    const CTiledObject& line = *items->objects[2];
    ASSERT_EQ(line.points.size(), 3u);  // "7" has no second field
    EXPECT_EQ(*line.points[0], Vector2D(64, 128));
    EXPECT_EQ(*line.points[1], Vector2D(96, 112));
    EXPECT_EQ(*line.points[2], Vector2D(65, 130));  // fractions are cut

    EXPECT_EQ(map->layerEntries[2]->objectGroup->name, "Waypoints");
    // An index into layerEntries, not a count among object groups; the hostile map below, which
    // has no such group, gives -1.
    EXPECT_EQ(map->waypointEntry, 2);
    EXPECT_FLOAT_EQ(map->layerEntries[2]->objectGroup->color.r, 0.0f);

    ASSERT_NE(map->environment, nullptr);
    // The path gets the map's folder in front. The file itself is not installed here, so making
    // the environment does not depend on its being there.
    EXPECT_EQ(map->environment->path, "level/level1env.xml");
    map->buildTiles();  // changes nothing
    EXPECT_EQ(blocksLayer->cells[9]->gid, 65);

    // Once a level is built the cells go; the layer keeps its size and answers null, and the
    // environment stays.
    map->releaseCells();
    EXPECT_TRUE(blocksLayer->cells.empty());
    EXPECT_EQ(blocksLayer->width, 4);
    // The width and height still admit this position, so cellAt has to notice that the cells are
    // gone instead of indexing an empty list.
    EXPECT_EQ(blocksLayer->cellAt(0, 0), nullptr);
    EXPECT_EQ(blocksLayer->cellAt(3, 2), nullptr);
    EXPECT_NE(map->environment, nullptr);
    // Must also cope with a layer that has a size but no cells.
    map->buildTiles();
}

TEST_F(TiledMapTest, AMapNameWithoutFolderReadsItsTilesetsFromTheProgramFolder)
{
    install("level1.tmx", "level1.tmx");
    install("enemies.tsx", "enemies.tsx");
    std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, "level1"));
    ASSERT_TRUE(map);
    // With no slash in the name the folder is the empty string, so tileset and environment names
    // are used as they stand.
    EXPECT_EQ(map->directory, "");
    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[1]->tileCount, 4);
    EXPECT_EQ(map->environment->path, "level1env.xml");
}

TEST_F(TiledMapTest, AMissingMapGivesNullSilently)
{
    // The capture has to exist before the read, or a message would slip past it.
    StderrCapture log;
    EXPECT_EQ(CTiledMap::create(nullptr, "level/level9"), nullptr);
    EXPECT_EQ(log.text(), "");
}

// A file that exists but holds no map gives an empty map, not null, so callers can tell it from a
// missing one.
TEST_F(TiledMapTest, TextThatIsNotAMapGivesAnEmptyMap)
{
    install("notxml.tmx", "level/level2.tmx");
    std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, "level/level2"));
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->layerEntries.empty());
    EXPECT_TRUE(map->tilesets.empty());
    EXPECT_EQ(map->width, 0);
}

TEST_F(TiledMapTest, HostileMapIsReadWithinBoundsAndReported)
{
    install("hostile.tmx", "hostile.tmx");
    // Started before the map is read and asked for its text only after the gid lookups, so it
    // covers the reports of both.
    StderrCapture log;
    std::unique_ptr<CTiledMap> map(CTiledMap::create(nullptr, "hostile"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width, 0);   // "abc"
    EXPECT_EQ(map->height, 0);  // absent
    EXPECT_EQ(map->tileWidth, 128);

    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[0]->tileWidth, 0);
    EXPECT_EQ(map->tilesets[0]->tileCount, 4);
    // An external file that cannot be found does not remove the tileset, so the positions of the
    // others in the list stay the same.
    EXPECT_EQ(map->tilesets[1]->name, "missing");  // kept, unsized
    EXPECT_EQ(map->tilesets[1]->tileCount, 0);

    struct LayerCase
    {
        const char* name;
        int32_t width, height;
        // How many cells hold a tile object; the rest of the width * height entries are null.
        // "Short" asks for 3 * 2 = 6 cells but brings 2, so 4 stay null.
        size_t filled;
    } const layers[] = {
        {"Short", 3, 2, 2},   {"Long", 2, 1, 2}, {"Huge", 0, 0, 0},    {"Negative", 0, 0, 0},
        {"Unsized", 0, 0, 0}, {"Csv", 2, 2, 0},  {"BadGids", 3, 1, 3},
    };
    ASSERT_EQ(map->layerEntries.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        const CTiledLayer* l = layer(*map, i);
        ASSERT_NE(l, nullptr) << i;
        EXPECT_EQ(l->name, layers[i].name);
        EXPECT_EQ(l->width, layers[i].width) << l->name;
        EXPECT_EQ(l->height, layers[i].height) << l->name;
        // Holds for each layer whatever its file brought. A refused size, as with 1000000 x
        // 1000000 or -3 x 2, becomes 0 x 0 and so keeps no cells.
        ASSERT_EQ(l->cells.size(), size_t(l->width) * size_t(l->height)) << l->name;
        size_t filled = 0;
        for (const CTiledTile* tile : l->cells)
            filled += tile != nullptr;
        EXPECT_EQ(filled, layers[i].filled) << l->name;
    }
    EXPECT_EQ(layer(*map, 1)->cells[1]->gid, 2);  // the surplus third cell is dropped

    const CTiledLayer* badGids = layer(*map, 6);
    EXPECT_EQ(map->tilesetForGid(badGids->cells[0]), map->tilesets[0]);
    EXPECT_EQ(map->tilesetForGid(badGids->cells[1]), nullptr);  // past the 4 tiles of "small"
    // This tileset has a tile count of 0, which sets no upper limit; the limit applies only where
    // a count is known.
    EXPECT_EQ(map->tilesetForGid(badGids->cells[2]), map->tilesets[1]);
    EXPECT_EQ(map->tilesetForGid(nullptr), nullptr);

    const CTiledObjectGroup* group = map->layerEntries[7]->objectGroup;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "");
    EXPECT_FLOAT_EQ(group->color.r + group->color.g + group->color.b, 0.0f);
    EXPECT_FLOAT_EQ(group->color.a, 1.0f);
    ASSERT_EQ(group->objects.size(), 2u);  // the object before any group is passed over
    EXPECT_EQ(*group->objects[0]->position, Vector2D(0, 0));
    EXPECT_EQ(group->objects[1]->tile, nullptr);  // an empty gid is no tile object
    EXPECT_EQ(*group->objects[1]->position, Vector2D(1, 0));
    // Sizes are handed on with their sign, so users of an object must expect a negative width.
    EXPECT_EQ(*group->objects[1]->size, Vector2D(-4, 0));
    EXPECT_EQ(map->waypointEntry, -1);

    const std::string text = log.text();
    for (const char* report :
         {"nowhere.tsx", "\"Short\" has 2 cell elements for 6 cells", "\"Long\" has 3 cell elements for 2 cells",
          "\"Huge\" of 1000000 x 1000000", "\"Negative\" of -3 x 2", "\"Csv\" has 0 cell elements for 4 cells",
          "objects outside any object group", "gid 5 lies past tileset \"small\""})
        EXPECT_NE(text.find(report), std::string::npos) << report << " in:\n" << text;
}

// A prefix of 0x or # means base 16 and a leading 0 means base 8, so "010" is 8. Reading stops at
// the first character that does not fit, which turns 12.75 into 12. 4294967297 is 2^32 + 1, whose
// low 32 bits are 1.
TEST_F(TiledMapTest, NumbersTakeTheirBaseFromTheirPrefix)
{
    struct NumberCase
    {
        const char* text;
        int32_t value;
    } const cases[] = {
        {"16", 16},    {"0x10", 16}, {"010", 8}, {"#10", 16},
        {"12.75", 12}, {"abc", 0},   {"", 0},    {"4294967297", 1},  // the low 32 bits
    };
    for (const NumberCase& c : cases) {
        std::unique_ptr<CTiledMap> map = mapOf(std::string("<map width=\"") + c.text + "\"/>");
        ASSERT_TRUE(map);
        EXPECT_EQ(map->width, c.value) << c.text;
    }
}

TEST_F(TiledMapTest, TilesetForGidTakesTheLastTilesetNotAboveTheGid)
{
    std::unique_ptr<CTiledMap> map =
        mapOf("<map><tileset firstgid=\"1\" name=\"a\"/><tileset firstgid=\"65\" name=\"b\"/></map>");
    ASSERT_EQ(map->tilesets.size(), 2u);
    CTiledTile tile;
    // Neither tileset has a tile count, so 9999 still falls to "b". 0 and -3 lie below the lowest
    // first gid, 1, and find nothing.
    for (auto [gid, expected] :
         {std::pair<int32_t, std::string>{64, "a"}, {65, "b"}, {1, "a"}, {9999, "b"}, {0, "none"}, {-3, "none"}}) {
        // One tile serves for all the lookups, as only its gid changes between them.
        tile.gid = gid;
        CTiledTileset* found = map->tilesetForGid(&tile);
        EXPECT_EQ(found ? found->name : "none", expected) << gid;
    }
    std::unique_ptr<CTiledMap> bare = mapOf("<map/>");
    tile.gid = 1;
    EXPECT_EQ(bare->tilesetForGid(&tile), nullptr);
}

TEST_F(TiledMapTest, OnlyAFilePropertyWithAValueMakesTheEnvironment)
{
    // Each of the three properties lacks something: a value, a type, or the type "file".
    std::unique_ptr<CTiledMap> empty =
        mapOf("<map><properties><property type=\"file\" value=\"\"/><property value=\"x.xml\"/>"
              "<property type=\"string\" value=\"y.xml\"/></properties></map>");
    EXPECT_EQ(empty->environment, nullptr);

    // The later property wins, and the properties element around them is not required.
    std::unique_ptr<CTiledMap> twice =
        mapOf("<map><property type=\"file\" value=\"first.xml\"/><property type=\"file\" value=\"second.xml\"/></map>");
    ASSERT_NE(twice->environment, nullptr);
    EXPECT_EQ(twice->environment->path, "second.xml");
}

// The stage's name is the map's own "title": one of a layer, an object or a tileset names no stage.
TEST_F(TiledMapTest, TheTitleIsTheMapsOwnProperty)
{
    writeFileBytes(folder / "named.tsx",
                   "<tileset><properties><property name=\"title\" value=\"Tiles\"/></properties>"
                   "</tileset>");
    const struct
    {
        const char* map;
        const char* title;
    } cases[] = {
        {"<map><properties><property name=\"environment\" type=\"file\" value=\"\"/>"
         "<property name=\"title\" value=\"The Vault\"/></properties></map>",
         "The Vault"},
        {"<map><properties><property name=\"name\" value=\"x\"/></properties></map>", ""},
        {"<map><layer name=\"a\"><properties><property name=\"title\" value=\"Layer\"/></properties></layer>"
         "<objectgroup><object><properties><property name=\"title\" value=\"Object\"/></properties></object>"
         "</objectgroup><tileset firstgid=\"1\" source=\"named.tsx\"/></map>",
         ""},
        {"<map><properties><property name=\"title\">Multi\nline</property></properties></map>", ""},
    };
    // In the last case the title stands as text inside the element and not in a value attribute,
    // so it is not picked up.
    for (const auto& c : cases) {
        std::unique_ptr<CTiledMap> map = mapOf(c.map);
        ASSERT_TRUE(map) << c.map;
        EXPECT_EQ(map->title, c.title) << c.map;
    }
}

TEST_F(TiledMapTest, TheTilesOfATilesetAreNoCells)
{
    writeFileBytes(folder / "late.tsx", "<tileset tilecount=\"2\"><tile id=\"0\"/><tile id=\"1\"/></tileset>");
    // The layer comes first and fills one of its three cells. If the tile elements of the tilesets
    // that follow were taken for cells, the two empty places would be filled.
    std::unique_ptr<CTiledMap> map =
        mapOf("<map><layer name=\"a\" width=\"3\" height=\"1\"><data><tile gid=\"1\"/></data></layer>"
              "<tileset firstgid=\"1\" name=\"inline\"><tile id=\"5\"/></tileset>"
              "<tileset firstgid=\"9\" source=\"late.tsx\"/></map>");
    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[1]->tileCount, 2);
    const CTiledLayer* a = layer(*map, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->cells[0], nullptr);
    EXPECT_EQ(a->cells[1], nullptr);
    EXPECT_EQ(a->cells[2], nullptr);
}

// Tiled writes an external tileset's name only into its own file; the map's element, when it
// names the tileset, keeps the last word.
TEST_F(TiledMapTest, AnExternalTilesetIsNamedByItsFileWhenTheMapDoesNotNameIt)
{
    writeFileBytes(folder / "foes.tsx", "<tileset name=\"enemy\" tilewidth=\"32\" tilecount=\"2\" columns=\"2\"/>");
    // Both elements refer to the same file, so the name attribute alone makes the difference
    // between them.
    std::unique_ptr<CTiledMap> map = mapOf("<map><tileset firstgid=\"1\" source=\"foes.tsx\"/>"
                                           "<tileset firstgid=\"3\" name=\"mine\" source=\"foes.tsx\"/></map>");
    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[0]->name, "enemy");
    EXPECT_EQ(map->tilesets[0]->tileCount, 2);
    EXPECT_EQ(map->tilesets[1]->name, "mine");
}

TEST_F(TiledMapTest, DeepNestingIsCutOff)
{
    std::string text = "<map>";
    // The 200 levels only have to exceed the reader's limit; the elements themselves mean nothing
    // to it.
    for (int i = 0; i < 200; ++i)
        text += "<g>";
    text += "<layer name=\"deep\" width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 200; ++i)
        text += "</g>";
    // Placed after the closing tags to show that only the deep part is dropped and reading goes on
    // at the upper level.
    text += "<layer name=\"top\" width=\"1\" height=\"1\"/></map>";
    StderrCapture log;
    std::unique_ptr<CTiledMap> map = mapOf(text);
    ASSERT_EQ(map->layerEntries.size(), 1u);
    EXPECT_EQ(layer(*map, 0)->name, "top");
    EXPECT_NE(log.text().find("nested too deep"), std::string::npos);
}

}  // namespace
