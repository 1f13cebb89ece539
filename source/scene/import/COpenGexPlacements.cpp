// The OpenGEX importer's cameras, lights and fog: object and node records, and the builds
// that pair them.

#include "COpenGex.h"

#include "CCamera.h"
#include "CCameraObjectRecord.h"
#include "CFog.h"
#include "CLightObjectRecord.h"
#include "CPlacementRecord.h"
#include "RenderView.h"
#include "Light.h"
#include "MathH.h"
#include "Vector3D.h"
#include "OpenGexText.h"

#include <algorithm>

namespace {

constexpr size_t npos = OpenGexText::npos;

// The name behind an object keyword: up to the first tab, "{" or blank.
std::string objectName(OpenGexText& text, size_t after)
{
    // A blank ends the name here, while readMaterials lets material names contain blanks. The
    // result has to equal a node's ObjectRef string exactly, because findByName pairs the two by
    // plain comparison.
    return text.identifier(after, {"\t", "{", " "});
}

// Param values of cameras, lights and fog: 1 for an empty block.
float paramValue(OpenGexText& text, TextRange value)
{
    return value.empty() ? 1.0f : readFloat(text.view(value));
}

// Linear search in file order, so with duplicate names the first record wins. The pointer returned
// still belongs to the list, and null tells the build methods to skip the node.
template <typename Record> const Record* findByName(const std::vector<Record*>& records, const std::string& name)
{
    auto found = std::find_if(records.begin(), records.end(), [&](const Record* r) { return r->name == name; });
    return found == records.end() ? nullptr : *found;
}

}  // namespace

// Each record leaves here with a finished projection, so makeCamera only has to join it with a
// node's transform. The records are allocated with new and pass to the caller.
std::vector<CCameraObjectRecord*> COpenGex::readCameraObjects(OpenGexText& text)
{
    std::vector<CCameraObjectRecord*> records;
    text.forEachObject("CameraObject ", [&](size_t after) {
        CCameraObjectRecord* record = new CCameraObjectRecord();
        record->name = objectName(text, after);
        // These values stand for whichever Param is absent. A Param that is present but has an
        // empty block gets 1 from paramValue instead.
        float fov = 70.0f, nearPlane = 1.0f, farPlane = 100.0f;
        TextRange block = text.blockAfter(after);
        if (!block.empty() && text.find("Param", block.begin, block.end) != npos) {
            text.forEachProperty(block, "Param", [&](const std::string& attribute, TextRange value, size_t) {
                // The file's angle is in radians and is turned into degrees, so an empty fov block
                // gives 1 radian, about 57.3 degrees, and not the default 70.
                if (attribute == "fov")
                    fov = MathH::toDegrees(paramValue(text, value));
                else if (attribute == "near")
                    nearPlane = paramValue(text, value);
                else if (attribute == "far")
                    farPlane = paramValue(text, value);
            });
        }
        // The aspect comes from the design size at import time, for example 800 by 400 gives 2.
        // The test keeps a zero height out of the division and falls back to a square view.
        float aspect = designHeight > 0.0f ? designWidth / designHeight : 1.0f;
        record->projection = Matrix4::createPerspective(fov, aspect, nearPlane, farPlane);
        records.push_back(record);
    });
    return records;
}

std::vector<CPlacementRecord*> COpenGex::readCameraNodes(OpenGexText& text)
{
    return readPlacements(text, "CameraNode ");
}

std::vector<CPlacementRecord*> COpenGex::readLightNodes(OpenGexText& text)
{
    return readPlacements(text, "LightNode ");
}

// Name, ObjectRef and Transform are searched from the node's brace through the rest of the
// file, so a node without one takes the next one further on.
std::vector<CPlacementRecord*> COpenGex::readPlacements(OpenGexText& text, const char* keyword)
{
    std::vector<CPlacementRecord*> records;
    text.forEachNode(keyword, [&](size_t brace) {
        if (!text.block(brace).empty()) {
            CPlacementRecord* record = new CPlacementRecord();
            // Each of the three searches starts again from the brace, so the order of Name,
            // ObjectRef and Transform inside the node does not matter. An empty result leaves the
            // field as the record's constructor set it.
            TextRange name = text.blockAfter(text.find("Name", brace));
            if (!name.empty())
                record->name = readString(text.view(name));
            TextRange ref = text.blockAfter(text.find("ObjectRef", brace));
            if (!ref.empty())
                record->objectRef = readString(text.view(ref));
            // The list is written through record->local, so the record must already own a matrix
            // when it is constructed.
            TextRange transform = text.blockAfter(text.find("Transform", brace));
            if (!transform.empty())
                setMatrixFromList(*record->local, readFloatList(text.view(transform)));
            records.push_back(record);
        }
    });
    return records;
}

std::vector<CLightObjectRecord*> COpenGex::readLightObjects(OpenGexText& text)
{
    std::vector<CLightObjectRecord*> records;
    text.forEachObject("LightObject ", [&](size_t after) {
        CLightObjectRecord* record = new CLightObjectRecord();
        record->name = objectName(text, after);
        // Stored before anything else is parsed, so the early returns below still leave a light
        // with its name and default values in the list. They end only this object's callback, not
        // the whole read.
        records.push_back(record);
        size_t brace = text.find("{", after);
        if (brace == npos)
            return;

        // Bounded by the brace so that only the header is searched, not properties inside the
        // block or the next object.
        size_t type = text.find("type =", after, brace);
        if (type != npos) {
            size_t open = text.find("\"", type);
            size_t close = open == npos ? npos : text.find("\"", open + 1);
            std::string value = close == npos ? std::string() : text.copy(open + 1, close);
            // Six is the length of "type =", so the shadow search resumes right behind it. For a
            // recognised type it moves on past the closing quote; any other value leaves lightType
            // as constructed.
            size_t from = type + 6;
            if (value == "point" || value == "infinite") {
                record->lightType = value == "point" ? 0 : 1;
                from = close + 1;
            }
            // Both searches run to the end of the file, so the flag counts only when it comes
            // before the next closing parenthesis. Otherwise a "shadow = false" belonging to a
            // later light would switch off this one's shadow.
            size_t shadow = text.find("shadow = false", from);
            size_t end = text.find(")", from);
            if (shadow != npos && end != npos && shadow < end)
                record->shadowOff = true;
        }

        TextRange block = text.block(brace);
        if (block.empty())
            return;
        // One light may hold several Atten structures, and all of them write to the same record:
        // curve flags add up, while a later intensity, scale or end overwrites an earlier one.
        for (size_t atten = text.find("Atten", block.begin, block.end); atten != npos;) {
            size_t attenBrace = text.find("{", atten, block.end);
            if (attenBrace == npos)
                break;
            // The curve is looked for only between the keyword and its brace. A header with curve
            // = "linear" sets linearCurve, and an unknown kind sets no flag.
            size_t curve = text.find("curve =", atten, attenBrace);
            if (curve != npos) {
                std::string kind = text.quotedAfter(curve, block.end);
                if (kind == "inverse_square")
                    record->inverseSquareCurve = true;
                else if (kind == "inverse")
                    record->inverseCurve = true;
                else if (kind == "linear")
                    record->linearCurve = true;
            }
            text.forEachProperty(text.block(attenBrace), "Param",
                                 [&](const std::string& attribute, TextRange value, size_t) {
                                     if (attribute == "intensity")
                                         record->intensity = paramValue(text, value);
                                     else if (attribute == "scale")
                                         record->scale = paramValue(text, value);
                                     else if (attribute == "end")
                                         record->attenuationEnd = paramValue(text, value);
                                 });
            // Continuing from the brace, which lies behind the keyword just handled, guarantees
            // progress and ends the loop at the block's end.
            atten = text.find("Atten", attenBrace, block.end);
        }
        text.forEachProperty(block, "Color", [&](const std::string& attribute, TextRange value, size_t) {
            if (attribute != "light" || value.empty())
                return;
            std::vector<float> list = readFloatList(text.view(value));
            if (list.size() < 3)
                return;
            // A later light colour replaces an earlier one, so the old one is freed first. This
            // relies on colour starting as null, which is also how makeLight recognises a light
            // without a colour.
            delete record->colour;
            record->colour = new Color(list[0], list[1], list[2], 1.0f);
        });
    });
    return records;
}

// Only the first FogNode in the text is used. The caller receives a new CFog, or null when the
// keyword, its brace or a non-empty block is missing.
CFog* COpenGex::readFog(OpenGexText& text)
{
    static const char keyword[] = "FogNode";
    size_t at = text.find(keyword, 0);
    if (at == npos)
        return nullptr;
    // sizeof counts the terminating zero: 7 letters plus 1 is 8. With the keyword at 100 to 106,
    // the search starts at 108.
    size_t from = at + sizeof keyword;  // one character behind the keyword
    size_t brace = text.find("{", from);
    if (brace == npos)
        return nullptr;

    // The default form: no colour, everything zero; the file's type sets the mode
    // (0 linear, 1 exp, 2 exp2).
    CFog* fog = new CFog(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The constructor's colour array is released before the pointer is cleared, so that a null
    // color afterwards means the file gave none.
    delete[] fog->color;
    fog->color = nullptr;
    fog->mode = 0;
    fog->density = 0.0f;
    size_t type = text.find("type =", from, brace);
    if (type != npos) {
        std::string mode = text.quotedAfter(type);
        if (mode == "linear")
            fog->mode = 0;
        else if (mode == "exp")
            fog->mode = 1;
        else if (mode == "exp2")
            fog->mode = 2;
    }
    TextRange block = text.block(brace);
    if (block.empty()) {
        // The fog already exists when the block turns out to be empty, so it has to be freed
        // before returning.
        delete fog;
        return nullptr;
    }

    // Only the first Color in the block is considered, and it is taken only if its attribute is
    // "fog" and it has at least three numbers. Otherwise color stays null.
    size_t colour = text.find("Color", block.begin, block.end);
    if (colour != npos) {
        size_t attribute = text.find("attrib =", colour, block.end);
        TextRange value = text.blockAfter(colour, block.end);
        if (attribute != npos && text.quotedAfter(attribute, block.end) == "fog" && !value.empty()) {
            std::vector<float> list = readFloatList(text.view(value));
            // Allocated as an array to match the delete[] used on this field above; the fourth
            // component is a fixed alpha of 1.
            if (list.size() >= 3)
                fog->color = new float[4]{list[0], list[1], list[2], 1.0f};
        }
    }
    text.forEachProperty(block, "Param", [&](const std::string& attribute, TextRange value, size_t) {
        if (attribute == "start")
            fog->start = paramValue(text, value);
        else if (attribute == "end")
            fog->end = paramValue(text, value);
        else if (attribute == "density")
            fog->density = paramValue(text, value);
    });
    return fog;
}

// ---- builds -----------------------------------------------------------------------------------

// The node's transform is the camera's view as it stands (not inverted).
CCamera* COpenGex::makeCamera(const CCameraObjectRecord* object, const CPlacementRecord* node)
{
    return new CCamera(*object->projection, *node->local);
}

// Needs cameraNodes and cameraObjects filled beforehand. Nodes drive the result: two nodes naming
// the same object give two cameras, an object no node names gives none, and a node with an unknown
// reference is skipped.
void COpenGex::buildCameras()
{
    for (const CPlacementRecord* node : cameraNodes)
        if (const CCameraObjectRecord* object = findByName(cameraObjects, node->objectRef))
            cameras.push_back(makeCamera(object, node));
}

Light* COpenGex::makeLight(const CLightObjectRecord* object, const CPlacementRecord* node)
{
    // A light without a colour of its own shines white.
    Light* light = object->colour ? new Light(object->colour->r, object->colour->g, object->colour->b)
                                  : new Light(1.0f, 1.0f, 1.0f);
    Vector3D position(0.0f, 0.0f, 0.0f);
    // Transforming the origin cancels rotation and scale, so a node moved by (5, 2, 0) puts the
    // light at exactly (5, 2, 0).
    node->local->transform(position);  // the transform's translation
    light->setPosition(position);
    light->setIntensity(object->intensity);
    light->setScale(object->scale);
    return light;
}

// Pairs nodes with objects by the same rule as buildCameras, so lights sharing one object differ
// only in position.
void COpenGex::buildLights()
{
    for (const CPlacementRecord* node : lightNodes)
        if (const CLightObjectRecord* object = findByName(lightObjects, node->objectRef))
            importedLights.push_back(makeLight(object, node));
}
