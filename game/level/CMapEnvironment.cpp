/*
 * Moves a level's ambient colour, fog and lights between an XML environment file, a plain record
 * and a live map. load fills the record from the file and hands it to apply, which creates the
 * Light and CFog objects. save runs the other way: it overwrites the record with the map's present
 * state and then writes that as XML. The value 999998 carries "not given" through each stage, so a
 * reader leaves it in place, apply skips the setter or uses a fallback, and save omits the
 * attribute.
 */
#include "CMapEnvironment.h"

#include "CFileHandle.h"
#include "CFog.h"
#include "CTiledMap.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "Light.h"
#include "Log.h"
#include "TextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Compared with == throughout, which is sound because a float holds whole numbers up to 16777216
// exactly, so 999998 is stored without rounding.
constexpr float notGiven = CEnvLightDef::notGiven;
constexpr int32_t notGivenInt = CEnvLightDef::notGivenInt;

// Three comma-separated numbers; false unless the text has exactly three fields.
bool readTriple(const std::string& text, float& a, float& b, float& c)
{
    std::vector<std::string> fields = splitString(text, ",");
    if (fields.size() != 3)
        return false;
    a = float(parseDouble(fields[0]));
    b = float(parseDouble(fields[1]));
    c = float(parseDouble(fields[2]));
    return true;
}

// Leaves out untouched unless all three fields are there. Callers that ignore the result rely on
// this: the not-given mark in x then survives malformed text.
bool readVector(const std::string& text, Vector3D& out)
{
    float x, y, z;
    if (!readTriple(text, x, y, z))
        return false;
    out = Vector3D(x, y, z);
    return true;
}

// The alpha of 1 matters for the ambient colour, whose not-given mark sits in alpha: a colour that
// was read differs from the mark there.
bool readColor(const std::string& text, Color& out)
{
    float r, g, b;
    if (!readTriple(text, r, g, b))
        return false;
    out = Color(r, g, b, 1.0f);
    return true;
}

// Truncated towards 0; a value outside the int32 range (or not a number) saturates rather than
// being undefined.
int32_t truncateToInt(double value)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it, so it is sorted out first.
    if (std::isnan(value))
        return 0;
    // Both int32 limits are exact as doubles. For example 3e9 gives 2147483647, while -2.7 passes
    // both tests and is cut to -2.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

std::string fixed6(float value)
{
    // Room enough for the widest finite float: a sign, 39 digits, the point and 6 decimals make 47
    // characters.
    char text[64];
    // std::to_chars ignores the locale, so the decimal mark is a point. A decimal comma would
    // break the comma-separated triples built from this text.
    std::to_chars_result result = std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, 6);
    // If the conversion fails, the range is empty and so is the returned string.
    return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

// Writes the form that readTriple splits again: 1, 0.5 and 0 give "1.000000,0.500000,0.000000".
std::string tripleText(float a, float b, float c)
{
    return fixed6(a) + "," + fixed6(b) + "," + fixed6(c);
}
std::string vectorText(const Vector3D& v)
{
    return tripleText(v.x, v.y, v.z);
}
std::string colorText(const Color& c)
{
    return tripleText(c.r, c.g, c.b);
}

// Builds one record from a "light" element. Position and colour are required: if either fails to
// read, valid is false and the half-filled record comes back for the caller to drop. The other
// attributes are optional and mostly keep their not-given mark when absent.
CEnvLightDef readLight(const TiXmlElement* element, bool& valid)
{
    CEnvLightDef light;
    auto attribute = [element](const char* name) { return CXmlElement::getAttribute(element, name); };
    valid = readVector(attribute("pos"), light.position) && readColor(attribute("color"), light.color);
    if (!valid)
        return light;
    light.name = attribute("name");
    // The result is ignored on purpose: without a usable lookAt, x keeps its mark and apply sets
    // no direction.
    readVector(attribute("lookAt"), light.lookAt);
    std::string up = attribute("up");
    if (up.size() >= 2)
        readVector(up, light.up);
    std::string offset = attribute("correctionOffset");
    if (offset.size() >= 2)
        readVector(offset, light.correctionOffset);
    readColor(attribute("shadowColor"), light.shadowColor);
    light.scale = CXmlElement::getFloat(element, "scale");
    light.shadowMapUpdate = CXmlElement::getFloat(element, "shadowMapUpdate");
    // The -1 default is this field's own not-given mark. save tests for it before it writes the
    // correction attributes.
    light.correctionLength = CXmlElement::getFloat(element, "correctionLength", -1.0f);
    // Pairs an attribute name with the address of a member of the local record, so one loop can
    // fill several fields. The pointers are used only while that record is alive.
    struct FloatField
    {
        const char* name;
        float* field;
    };
    for (const FloatField& f :
         {FloatField{"intensity", &light.intensity}, FloatField{"angle", &light.angle}, FloatField{"bias", &light.bias},
          FloatField{"shadowIntensity", &light.shadowIntensity}}) {
        std::string text = attribute(f.name);
        // Empty text must not be parsed, since a parsed number would replace the mark and make
        // apply override the light's own value.
        if (!text.empty())
            *f.field = float(parseDouble(text));
    }
    struct IntField
    {
        const char* name;
        int32_t* field;
    };
    for (const IntField& f :
         {IntField{"regionWidth", &light.regionWidth}, IntField{"regionHeight", &light.regionHeight},
          IntField{"near", &light.near}, IntField{"far", &light.far}}) {
        std::string text = attribute(f.name);
        // Fractions are cut off, so "80.9" is kept as 80, and huge values stop at the int32
        // limits.
        if (!text.empty())
            *f.field = truncateToInt(parseDouble(text));
    }
    std::string size = attribute("shadowMapSize");
    // Keeps the low 32 bits of the parsed number: 4294968320, which is 2^32 + 1024, becomes 1024.
    if (!size.empty())
        light.shadowMapSize = int32_t(uint32_t(uint64_t(toInt64(size))));
    std::string cast = attribute("castShadow");
    if (!cast.empty())
        light.castShadow = parseBool(cast);
    std::string culling = attribute("culling");
    // These numbers index the word table in save, so both places must keep the same order. An
    // unknown word leaves the not-given mark, and apply then leaves the cull mode alone.
    if (culling == "backface")
        light.culling = 0;
    else if (culling == "frontface")
        light.culling = 1;
    else if (culling == "noneface")
        light.culling = 2;
    return light;
}

}  // namespace

CMapEnvironment::CMapEnvironment(const std::string& path) : path(path) {}

void CMapEnvironment::load(CTiledMap* map)
{
    // Clears what an earlier load left, so that lights do not pile up. For the two colours it is
    // enough to reset the one component that holds the mark.
    lights.clear();
    fogEnabled = false;
    fogColor.r = fogStart = fogEnd = notGiven;
    ambientColor.a = notGiven;

    CFileHandle* file = CFileHandle::openRead(path);
    if (file == nullptr) {
        log(engineTag, "environment file " + path + " does not open: the level keeps no lights and no fog");
        return;
    }
    TiXmlDocument* document = CXmlDocument::loadFromFile(file);
    TiXmlElement* root = document != nullptr ? CXmlDocument::rootElement(document) : nullptr;
    if (root == nullptr) {
        log(engineTag, "environment file " + path + " holds no XML document: the level keeps no lights and no fog");
        // From here on, each way out must free the document and close the file, since load owns
        // both.
        if (document != nullptr)
            CXmlDocument::free(document);
        CFileHandle::close(file);
        return;
    }

    // These pointers lead into the document, so it may be freed only after the loop has copied the
    // values into the record.
    std::vector<TiXmlElement*> children = CXmlElement::children(root);
    for (TiXmlElement* child : children) {
        const std::string name = child->ValueStr();
        // A later readable "ambiente" or "fog" replaces an earlier one, whereas each valid "light"
        // adds an entry.
        if (name == "ambiente") {
            Color colour;
            if (readColor(CXmlElement::getAttribute(child, "color"), colour))
                ambientColor = colour;
        } else if (name == "fog") {
            Color colour;
            // Fog without a readable colour does not count as fog at all, and its start and end
            // are then not read.
            if (readColor(CXmlElement::getAttribute(child, "color"), colour)) {
                fogEnabled = true;
                fogColor = colour;
                fogStart = CXmlElement::getFloat(child, "start");
                fogEnd = CXmlElement::getFloat(child, "end");
            }
        } else if (name == "light") {
            bool valid = false;
            CEnvLightDef light = readLight(child, valid);
            if (valid)
                lights.push_back(light);
        }
    }
    if (!children.empty() && map != nullptr)
        apply(map);
    CXmlDocument::free(document);
    CFileHandle::close(file);
}

// Adds to the map's lights without removing those already there, so a second call with the same
// record gives a second set.
void CMapEnvironment::apply(CTiledMap* map)
{
    if (map == nullptr)
        return;
    if (ambientColor.a != notGiven)
        map->ambientColor = ambientColor;
    if (fogEnabled) {
        // Missing distances fall back to 0 and 50.
        float start = fogStart == notGiven ? 0.0f : fogStart;
        float end = fogEnd == notGiven ? 50.0f : fogEnd;
        // The map owns its fog, so the old one goes before the pointer is replaced; deleting null
        // does nothing.
        delete map->fog;
        map->fog = new CFog(fogColor.r, fogColor.g, fogColor.b, start, end);
    }
    for (const CEnvLightDef& def : lights) {
        Light* light = new Light(def.color.r, def.color.g, def.color.b);
        light->setPosition(def.position);
        // The new light's own values are the starting point, so a file can override one of the
        // four alone: with only regionWidth 80, just halfWidth changes.
        float halfWidth = light->getHalfWidth(), halfHeight = light->getHalfHeight();
        float nearDistance = light->getNear(), farDistance = light->getFar();
        if (def.regionWidth != notGivenInt)
            halfWidth = float(def.regionWidth);
        if (def.regionHeight != notGivenInt)
            halfHeight = float(def.regionHeight);
        if (def.near != notGivenInt)
            nearDistance = float(def.near);
        if (def.far != notGivenInt)
            farDistance = float(def.far);
        // The angle picks the projection. Without one the light gets an orthographic box; with one
        // it gets a perspective view, for which the region sizes are not used.
        if (def.angle == notGiven) {
            light->setOrtho(halfWidth, halfHeight, nearDistance, farDistance);
        } else {
            light->setAngle(def.angle);
            light->setPerspective(def.angle, nearDistance, farDistance);
        }
        // Testing x is enough, because readVector sets all three components or none.
        if (def.lookAt.x != notGiven) {
            light->lookAtPoint = def.lookAt;
            // Points from the light to its target: position (0,10,0) and lookAt (0,0,0) give
            // (0,-10,0).
            Vector3D direction(def.lookAt.x - def.position.x, def.lookAt.y - def.position.y,
                               def.lookAt.z - def.position.z);
            light->setDirection(direction.x, direction.y, direction.z);
        }
        if (def.up.x != notGiven)
            light->upVector = def.up;
        if (def.correctionOffset.x != notGiven)
            light->followOffset = def.correctionOffset;
        light->followThreshold = def.correctionLength;
        if (def.scale != notGiven)
            light->setScale(def.scale);
        if (def.intensity != notGiven)
            light->setIntensity(def.intensity);
        if (def.castShadow) {
            light->setPositional(false);
            // Without values from the file the shadow map gets size 1024 and update interval 0.
            light->setShadowMapSize(def.shadowMapSize == notGivenInt ? 1024 : def.shadowMapSize,
                                    def.shadowMapUpdate == notGiven ? 0.0f : def.shadowMapUpdate);
        }
        if (def.culling != notGivenInt)
            light->shadowCullMode = def.culling;
        if (def.shadowColor.r != notGiven)
            light->setShadowColor(def.shadowColor.r, def.shadowColor.g, def.shadowColor.b);
        if (def.shadowIntensity != notGiven)
            light->setShadowIntensity(def.shadowIntensity);
        if (def.bias != notGiven)
            light->setShadowBias(def.bias);
        light->setName(def.name);
        // The map owns the light from here on and deletes it in its destructor.
        map->lights.push_back(light);
    }
}

void CMapEnvironment::save(CTiledMap* map)
{
    if (map == nullptr)
        return;
    // The map is the source: edits made only to this record's ambient colour, fog or lights are
    // lost here.
    ambientColor = map->ambientColor;
    if (map->fog != nullptr) {
        fogEnabled = true;
        fogStart = map->fog->start;
        fogEnd = map->fog->end;
        fogColor = Color(map->fog->color[0], map->fog->color[1], map->fog->color[2], 1.0f);
    } else {
        // Only the switch is cleared. Old fog values may stay in the record, but they are not
        // written while it is off.
        fogEnabled = false;
    }
    lights.clear();
    for (const Light* light : map->lights) {
        CEnvLightDef def;
        const float* block = light->parameterBlock();
        def.name = light->getName();
        def.position = light->getPosition();
        def.color = Color(light->red(), light->green(), light->blue(), 1.0f);
        // Zero is taken as not given, so no scale attribute is written.
        if (light->getScale() != 0.0f)
            def.scale = light->getScale();
        def.intensity = light->getIntensity();
        // The cone angle survives only as the field of view of a perspective projection.
        if (light->getFieldOfView() != 0.0f)
            def.angle = light->getFieldOfView();
        def.castShadow = light->isDirectional();
        def.correctionLength = light->followThreshold;
        def.correctionOffset = light->followOffset;
        def.up = light->upVector;
        def.lookAt = light->lookAtPoint;
        def.shadowColor = Color(block[12], block[13], block[14], 1.0f);
        if (light->getShadowIntensity() != 0.0f)
            def.shadowIntensity = light->getShadowIntensity();
        def.shadowMapSize = light->getShadowMapSize();
        def.culling = light->shadowCullMode;
        // An interval of 0 can be left out, because apply uses 0 when none is given.
        if (light->updateInterval != 0.0f)
            def.shadowMapUpdate = light->updateInterval;
        // Values equal to 2, 2000, 50 and 50 are left out of the file. Others lose their fraction,
        // as the record holds whole numbers: 2.5 is kept as 2.
        if (light->getNear() != 2.0f)
            def.near = truncateToInt(light->getNear());
        if (light->getFar() != 2000.0f)
            def.far = truncateToInt(light->getFar());
        if (light->getHalfWidth() != 50.0f)
            def.regionWidth = truncateToInt(light->getHalfWidth());
        if (light->getHalfHeight() != 50.0f)
            def.regionHeight = truncateToInt(light->getHalfHeight());
        def.bias = light->getShadowBias();
        lights.push_back(def);
    }

    // The root is named "env", though load accepts any root name. If no writer is made, save ends
    // with the record already refilled from the map.
    CXmlWriter* writer = CXmlWriter::create(path, "env");
    if (writer == nullptr)
        return;
    auto set = [writer](const char* name, const std::string& value) { CXmlWriter::setAttribute(writer, name, value); };
    if (ambientColor.r != notGiven) {
        CXmlWriter::pushElement(writer, "ambiente");
        set("color", colorText(ambientColor));
        CXmlWriter::popElement(writer);
    }
    for (const CEnvLightDef& def : lights) {
        CXmlWriter::pushElement(writer, "light");
        set("name", def.name);
        set("pos", vectorText(def.position));
        if (def.scale != notGiven)
            set("scale", fixed6(def.scale));
        if (def.intensity != notGiven)
            set("intensity", fixed6(def.intensity));
        if (def.angle != notGiven)
            set("angle", fixed6(def.angle));
        if (def.color.r != notGiven)
            set("color", colorText(def.color));
        // Written only when true, since the record starts at false and a missing attribute leaves
        // it so.
        if (def.castShadow)
            set("castShadow", "true");
        if (def.shadowColor.r != notGiven)
            set("shadowColor", colorText(def.shadowColor));
        if (def.shadowIntensity != notGiven)
            set("shadowIntensity", fixed6(def.shadowIntensity));
        if (def.shadowMapSize != notGivenInt)
            set("shadowMapSize", toString((long long)def.shadowMapSize));
        if (def.bias != notGiven)
            set("bias", fixed6(def.bias));
        // Guards the table index below; the mark 999998 falls outside the range and so writes no
        // attribute.
        if (def.culling >= 0 && def.culling <= 2) {
            static const char* const words[] = {"backface", "frontface", "noneface"};
            set("culling", words[def.culling]);
        }
        if (def.shadowMapUpdate != notGiven)
            set("shadowMapUpdate", toString((long long)truncateToInt(def.shadowMapUpdate)));
        if (def.lookAt.x != notGiven)
            set("lookAt", vectorText(def.lookAt));
        if (def.up.x != notGiven)
            set("up", vectorText(def.up));
        // The offset is written only together with a length, so a light with length -1 gets
        // neither attribute.
        if (def.correctionLength != -1.0f) {
            set("correctionLength", fixed6(def.correctionLength));
            if (def.correctionOffset.x != notGiven)
                set("correctionOffset", vectorText(def.correctionOffset));
        }
        struct IntAttribute
        {
            const char* name;
            int32_t value;
        };
        // Whole numbers go out in decimal form, such as "2000.000000". readLight parses that as a
        // double and truncates it back to 2000.
        for (const IntAttribute& a :
             {IntAttribute{"near", def.near}, IntAttribute{"far", def.far},
              IntAttribute{"regionWidth", def.regionWidth}, IntAttribute{"regionHeight", def.regionHeight}}) {
            if (a.value != notGivenInt)
                set(a.name, fixed6(float(a.value)));
        }
        CXmlWriter::popElement(writer);
    }
    // Its place after the lights does not matter, because load picks children by name.
    if (fogEnabled) {
        CXmlWriter::pushElement(writer, "fog");
        if (fogColor.r != notGiven)
            set("color", colorText(fogColor));
        if (fogStart != notGiven)
            set("start", fixed6(fogStart));
        if (fogEnd != notGiven)
            set("end", fixed6(fogEnd));
        CXmlWriter::popElement(writer);
    }
    CXmlDocument::saveAndFree(writer, path);
}
