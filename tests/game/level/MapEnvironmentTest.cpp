// Environment files of level maps: ambient colour, fog and lights read into a map, hostile files,
// and writing a map's lighting back.
#include "CFog.h"
#include "CMapEnvironment.h"
#include "CTiledMap.h"
#include "Light.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes small XML files into a temporary folder, reads them into a CTiledMap through
// CMapEnvironment, and checks the ambient colour, fog and lights that result. The fixture's load
// makes a new environment per call while the map stays, so lights add up within a test; loadLight
// builds on it for a single element. Bare file names work because the current directory is
// switched to the folder, and folder has to be declared ahead of inFolder, which takes its path.
// Saving is checked twice, by the text it writes and by loading that text into a second map.
class MapEnvironmentTest : public ::testing::Test
{
protected:
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    CTiledMap map{nullptr};

    // Loads an environment file of that text into the map.
    void load(const std::string& text)
    {
        // The environment is gone when this returns, so whatever a test reads afterwards has to
        // live in the map itself.
        writeFileBytes(folder / "env.xml", text);
        CMapEnvironment environment("env.xml");
        environment.load(&map);
    }

    // Loads one light element with those attributes; null when none was made.
    Light* loadLight(const std::string& attributes)
    {
        load("<env><light " + attributes + "/></env>");
        // Counts the lights of the whole map, not of this file: a second call without emptying the
        // list first finds two and gives null.
        return map.lights.size() == 1 ? map.lights[0] : nullptr;
    }
};

void expectColor(const Color& colour, float r, float g, float b, float a)
{
    // These checks are not fatal, so one run reports each channel that differs, and they tolerate
    // rounding in the last places.
    EXPECT_FLOAT_EQ(colour.r, r);
    EXPECT_FLOAT_EQ(colour.g, g);
    EXPECT_FLOAT_EQ(colour.b, b);
    EXPECT_FLOAT_EQ(colour.a, a);
}

// The number of fields decides first: two or four leave the colour as it was, while "0.2,,0.3"
// still has three and is taken with green 0. A fourth field is not read as alpha, which stays 1.
TEST_F(MapEnvironmentTest, AmbientColourNeedsExactlyThreeFields)
{
    struct Case
    {
        const char* colour;
        float r, g, b;
    } const cases[] = {
        {"0.2,0.2,0.3", 0.2f, 0.2f, 0.3f},   {"0.2,0.2,0.3,", 0.2f, 0.2f, 0.3f},  // a trailing empty field does not count
        {"0.2,,0.3", 0.2f, 0.0f, 0.3f},                                           // an empty field reads 0
        {"0.2,0.2,0.3,1", 0.0f, 0.0f, 0.0f}, {"0.2,0.2", 0.0f, 0.0f, 0.0f},      {"", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Failures are raised inside expectColor, so the trace is what tells which case was
        // running.
        SCOPED_TRACE(c.colour);
        // Reset for each case, because a rejected colour leaves the map alone and would otherwise
        // show the values of the case before it.
        map.ambientColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        load(std::string("<env><ambiente color=\"") + c.colour + "\"/></env>");
        expectColor(map.ambientColor, c.r, c.g, c.b, 1.0f);
    }
}

// The colour alone decides whether there is fog: start 1 and end 2 beside a two-field colour make
// none.
TEST_F(MapEnvironmentTest, FogNeedsAThreeFieldColour)
{
    load("<env><fog color=\"0.5,0.25,1\"/></env>");
    ASSERT_NE(map.fog, nullptr);
    EXPECT_FLOAT_EQ(map.fog->color[0], 0.5f);
    EXPECT_FLOAT_EQ(map.fog->color[1], 0.25f);
    EXPECT_FLOAT_EQ(map.fog->color[2], 1.0f);
    EXPECT_EQ(map.fog->start, 0.0f);  // absent start and end read 0
    EXPECT_EQ(map.fog->end, 0.0f);

    load("<env><fog color=\"0.1,0.1,0.1\" start=\"10\" end=\"80.5\"/></env>");  // replaces the fog
    ASSERT_NE(map.fog, nullptr);
    EXPECT_EQ(map.fog->start, 10.0f);
    EXPECT_EQ(map.fog->end, 80.5f);

    // Emptied by hand so that the null below proves that the file made no fog, rather than finding
    // the fog of the load above. The pointer is nulled because the next load works on the same
    // map.
    delete map.fog;
    map.fog = nullptr;
    load("<env><fog color=\"0.5,0.25\" start=\"1\" end=\"2\"/></env>");
    EXPECT_EQ(map.fog, nullptr);
}

TEST_F(MapEnvironmentTest, ALightWithOnlyPositionAndColourKeepsTheLightsDefaults)
{
    Light* light = loadLight("pos=\"0,10,20\" color=\"1,0.5,0.25\"");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getPosition().x, 0.0f);
    EXPECT_EQ(light->getPosition().y, 10.0f);
    EXPECT_EQ(light->getPosition().z, 20.0f);
    EXPECT_EQ(light->red(), 1.0f);
    EXPECT_EQ(light->green(), 0.5f);
    EXPECT_EQ(light->blue(), 0.25f);
    // A light built directly supplies the expected values, so these comparisons follow a change of
    // the class's defaults. Scale is held to a fixed 0 instead, since that is what an absent
    // attribute reads as.
    Light defaults(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(light->getHalfWidth(), defaults.getHalfWidth());
    EXPECT_EQ(light->getHalfHeight(), defaults.getHalfHeight());
    EXPECT_EQ(light->getNear(), defaults.getNear());
    EXPECT_EQ(light->getFar(), defaults.getFar());
    EXPECT_EQ(light->getFieldOfView(), 0.0f);  // orthographic
    EXPECT_EQ(light->getScale(), 0.0f);        // reading always gives a scale
    EXPECT_EQ(light->getIntensity(), defaults.getIntensity());
    EXPECT_FALSE(light->isDirectional());
    EXPECT_EQ(light->shadowCullMode, defaults.shadowCullMode);
    EXPECT_EQ(light->getShadowBias(), defaults.getShadowBias());
    EXPECT_EQ(light->followThreshold, -1.0f);
    EXPECT_EQ(light->getName(), "");
}

TEST_F(MapEnvironmentTest, LightAttributesReachTheLight)
{
    const std::string base = "pos=\"0,10,20\" color=\"1,1,1\" ";
    struct Case
    {
        const char* attributes;
        // std::function lets lambdas of different types sit in one table, each checking just what
        // its attributes touch.
        std::function<void(const Light&)> check;
    } const cases[] = {
        {"angle=\"60\"",
         [](const Light& l) {
             // The attribute is the whole cone: 60 gives a half angle of 30 and a field of view of
             // 60.
             EXPECT_EQ(l.getHalfConeAngle(), 30.0f);
             EXPECT_EQ(l.getFieldOfView(), 60.0f);
             EXPECT_EQ(l.getFar(), 2000.0f);
         }},
        {"near=\"2.9\" far=\"-7.9\" regionWidth=\"20.5\" regionHeight=\"30\"",
         [](const Light& l) {
             // Fractions are cut towards zero: 2.9 gives 2 and -7.9 gives -7, where rounding down
             // would give -8. The region width is taken as the half width without dividing, so
             // 20.5 becomes 20.
             EXPECT_EQ(l.getNear(), 2.0f);
             EXPECT_EQ(l.getFar(), -7.0f);
             EXPECT_EQ(l.getHalfWidth(), 20.0f);
             EXPECT_EQ(l.getHalfHeight(), 30.0f);
         }},
        {"castShadow=\"TRUE\"",
         [](const Light& l) {
             // Case is ignored here, unlike in the culling names, where "Backface" matches neither
             // mode and gives 2.
             EXPECT_TRUE(l.isDirectional());
             EXPECT_EQ(l.getShadowMapSize(), 1024);
             EXPECT_EQ(l.updateInterval, 0.0f);
         }},
        {"castShadow=\"1\" shadowMapSize=\"0x800\" shadowMapUpdate=\"0.5\"",
         [](const Light& l) {
             EXPECT_TRUE(l.isDirectional());
             // The 0x prefix makes the number hexadecimal: 8 * 256 = 2048.
             EXPECT_EQ(l.getShadowMapSize(), 2048);
             EXPECT_EQ(l.updateInterval, 0.5f);
         }},
        {"castShadow=\"yes\" shadowMapSize=\"512\"",
         [](const Light& l) {
             EXPECT_FALSE(l.isDirectional());
             EXPECT_EQ(l.getShadowMapSize(), 1024);  // the size goes with the shadow only
         }},
        {"culling=\"frontface\"", [](const Light& l) { EXPECT_EQ(l.shadowCullMode, 1); }},
        {"culling=\"backface\"", [](const Light& l) { EXPECT_EQ(l.shadowCullMode, 0); }},
        {"culling=\"Backface\"", [](const Light& l) { EXPECT_EQ(l.shadowCullMode, 2); }},
        {"up=\"1\"", [](const Light& l) { EXPECT_EQ(l.upVector.z, 1.0f); }},
        {"up=\"1,0,0\"",
         [](const Light& l) {
             // Three fields replace the vector, while the single field of the case before leaves z
             // at 1.
             EXPECT_EQ(l.upVector.x, 1.0f);
             EXPECT_EQ(l.upVector.z, 0.0f);
         }},
        {"correctionOffset=\"4,5,6\"",
         [](const Light& l) {
             EXPECT_EQ(l.followOffset.x, 4.0f);
             EXPECT_EQ(l.followOffset.z, 6.0f);
             EXPECT_EQ(l.followThreshold, -1.0f);
         }},
        {"correctionLength=\"25\"", [](const Light& l) { EXPECT_EQ(l.followThreshold, 25.0f); }},
        {"lookAt=\"0,10,0\"",
         [](const Light& l) {
             EXPECT_EQ(l.lookAtPoint.y, 10.0f);
             // Element 22 is the z part of a unit vector: from the base position 0,10,20 to 0,10,0
             // is 0,0,-20, which has length 20 and so becomes 0,0,-1.
             EXPECT_FLOAT_EQ(l.parameterBlock()[22], -1.0f);  // the direction towards it
         }},
        {"scale=\"3\" intensity=\"0.75\" bias=\"0.01\" shadowIntensity=\"0.4\" shadowColor=\"0.1,0.2,0.3\" "
         "name=\"sun\"",
         [](const Light& l) {
             EXPECT_EQ(l.getScale(), 3.0f);
             EXPECT_EQ(l.getIntensity(), 0.75f);
             EXPECT_EQ(l.getShadowBias(), 0.01f);
             EXPECT_EQ(l.getShadowIntensity(), 0.4f);
             // Element 13 is the green part of the shadow colour, the 0.2 in "0.1,0.2,0.3".
             EXPECT_FLOAT_EQ(l.parameterBlock()[13], 0.2f);
             EXPECT_EQ(l.getName(), "sun");
         }},
        {"intensity=\"\" near=\"\" far=\"many\"",
         [](const Light& l) {
             EXPECT_EQ(l.getIntensity(), 1.0f);  // empty: not given
             EXPECT_EQ(l.getNear(), 100.0f);
             // In the case after this one the value stops at the largest 32-bit integer,
             // 2147483647, which has no exact float and rounds to 2147483648.
             EXPECT_EQ(l.getFar(), 0.0f);  // not a number reads 0
         }},
        {"far=\"1e300\"", [](const Light& l) { EXPECT_EQ(l.getFar(), 2147483648.0f); }},  // saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The map holds plain pointers, so the test deletes the lights and then clears the list;
        // with the old light still listed, loadLight would count two and give null.
        for (Light* old : map.lights)
            delete old;
        map.lights.clear();
        Light* light = loadLight(base + c.attributes);
        ASSERT_NE(light, nullptr);
        c.check(*light);
    }
}

TEST_F(MapEnvironmentTest, LightsNeedPositionAndColourAndAreAppendedInOrder)
{
    // Two of the six named elements qualify. A missing colour, a position of two fields, another
    // element name and a place inside another light each rule one out.
    load(
        "<env>"
        "<light name=\"a\" pos=\"1,2,3\" color=\"1,1,1\"/>"
        "<light name=\"no colour\" pos=\"1,2,3\"/>"
        "<light name=\"short pos\" pos=\"1,2\" color=\"1,1,1\"/>"
        "<lamp name=\"other element\" pos=\"1,2,3\" color=\"1,1,1\"/>"
        "<light name=\"b\" pos=\"4,5,6\" color=\"0,0,1\"><light name=\"nested\" pos=\"1,2,3\" color=\"1,1,1\"/></light>"
        "</env>");
    ASSERT_EQ(map.lights.size(), 2u);
    EXPECT_EQ(map.lights[0]->getName(), "a");
    EXPECT_EQ(map.lights[1]->getName(), "b");

    // The root's name does not matter, only its direct children do.
    load("<anyRoot><light name=\"c\" pos=\"0,0,0\" color=\"1,1,1\"/></anyRoot>");  // existing lights stay
    ASSERT_EQ(map.lights.size(), 3u);
    EXPECT_EQ(map.lights[2]->getName(), "c");
}

TEST_F(MapEnvironmentTest, AFileThatGivesNothingLeavesTheMapAndSaysSo)
{
    struct Case
    {
        const char* name;
        const char* text;  // null: no file
        // False demands that the file name is absent from the log: a well-formed root without
        // children is no error, and its own color attribute is not taken as the ambient colour.
        bool logged;
    } const cases[] = {
        {"missing", nullptr, true},
        {"not XML", "this is \x01 not <xml", true},
        {"no root", "<?xml version=\"1.0\"?>", true},
        {"root without children", "<env color=\"1,1,1\"/>", false},
        {"binary", "\xff\xfe\x00\x01<env>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTiledMap fresh(nullptr);
        // Only the first letter goes into the name, so "not XML" and "no root" use the same file,
        // one after the other. "missing" needs its letter unused by the cases ahead of it, or it
        // would find their file.
        const std::string file = std::string("hostile") + c.name[0] + ".xml";
        if (c.text != nullptr)
            writeFileBytes(folder / file, c.text);
        CMapEnvironment environment(file);
        // Made anew for each case, so the text holds no report of an earlier one.
        StderrCapture capture;
        environment.load(&fresh);
        expectColor(fresh.ambientColor, 0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(fresh.fog, nullptr);
        EXPECT_TRUE(fresh.lights.empty());
        // Alpha carries the mark for a colour that the file did not give.
        EXPECT_EQ(environment.ambientColor.a, CMapEnvironment::notGiven);
        EXPECT_EQ(capture.text().find(file) != std::string::npos, c.logged) << capture.text();
    }
}

TEST_F(MapEnvironmentTest, LoadingAgainStartsFromAClearedRecord)
{
    writeFileBytes(
        folder / "env.xml",
        "<env><ambiente color=\"1,1,1\"/><fog color=\"1,1,1\"/><light pos=\"0,0,0\" color=\"1,1,1\"/></env>");
    CMapEnvironment environment("env.xml");
    environment.load(&map);
    // The same environment reads a second file that holds nothing it knows, so values left in its
    // fields could only come from the first load.
    writeFileBytes(folder / "env.xml", "<env><nothing/></env>");
    environment.load(&map);
    EXPECT_TRUE(environment.lights.empty());
    EXPECT_FALSE(environment.fogEnabled);
    EXPECT_EQ(environment.ambientColor.a, CMapEnvironment::notGiven);
    EXPECT_EQ(environment.fogStart, CMapEnvironment::notGiven);
}

TEST_F(MapEnvironmentTest, SaveWritesTheMapsLightingAndReadsBackTheSame)
{
    load("<env><ambiente color=\"0.2,0.2,0.3\"/><fog color=\"0.5,0.5,0.5\" start=\"5\" end=\"60\"/>"
         "<light name=\"sun\" pos=\"10,20,30\" color=\"1,0.5,0.25\" castShadow=\"true\" shadowMapSize=\"2048\" "
         "shadowMapUpdate=\"2\" culling=\"frontface\" near=\"5\" regionWidth=\"40\" scale=\"2\" lookAt=\"0,0,0\"/>"
         "<light name=\"plain\" pos=\"1,2,3\" color=\"1,1,1\" angle=\"45\"/></env>");
    ASSERT_EQ(map.lights.size(), 2u);

    // This environment has loaded nothing, so what it writes must come from the map.
    CMapEnvironment out("out.xml");
    out.save(&map);
    const std::string text = readFileBytes(folder / "out.xml");
    // Some of these strings span neighbouring attributes and thereby fix their order and spacing
    // as well. Most numbers carry six decimals, but the shadow map's size and update interval do
    // not.
    for (const char* expected :
         {"<ambiente color=\"0.200000,0.200000,0.300000\"",
          "name=\"sun\" pos=\"10.000000,20.000000,30.000000\" scale=\"2.000000\"", "castShadow=\"true\"",
          "shadowMapSize=\"2048\"", "culling=\"frontface\"", "shadowMapUpdate=\"2\"", "near=\"5.000000\"",
          "regionWidth=\"40.000000\"", "angle=\"45.000000\"",
          "<fog color=\"0.500000,0.500000,0.500000\" start=\"5.000000\" end=\"60.000000\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // Defaults are left out: far 2000, region height 50, correction length -1 with its offset.
    for (const char* absent : {"far=", "regionHeight=", "correctionLength=", "correctionOffset="})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;

    // A fresh map, so that nothing found in it can stem from the first load.
    CTiledMap again(nullptr);
    CMapEnvironment reread("out.xml");
    reread.load(&again);
    ASSERT_EQ(again.lights.size(), 2u);
    expectColor(again.ambientColor, 0.2f, 0.2f, 0.3f, 1.0f);
    ASSERT_NE(again.fog, nullptr);
    EXPECT_EQ(again.fog->end, 60.0f);
    const Light& sun = *again.lights[0];
    EXPECT_TRUE(sun.isDirectional());
    EXPECT_EQ(sun.getShadowMapSize(), 2048);
    EXPECT_EQ(sun.shadowCullMode, 1);
    // Near and region width are whole numbers in this test because reading cuts fractions, which
    // would not survive the round trip.
    EXPECT_EQ(sun.getNear(), 5.0f);
    EXPECT_EQ(sun.getHalfWidth(), 40.0f);
    EXPECT_EQ(sun.getScale(), 2.0f);
    // The full angle is written, not the half angle, or 45 would not come back as 45.
    EXPECT_EQ(again.lights[1]->getFieldOfView(), 45.0f);
}

}  // namespace
