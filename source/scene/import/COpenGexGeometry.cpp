// The OpenGEX importer's geometry: GeometryNode records, GeometryObject mesh records with their
// planar vertex blocks and buffers, and the build of the drawable nodes.

#include "COpenGex.h"

#include "BoundingBox.h"
#include "CGeometryNodeRecord.h"
#include "CMeshPart.h"
#include "CStateRenderer.h"
#include "CVertexBuffer.h"
#include "Log.h"
#include "OpenGexText.h"
#include "TextUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t npos = OpenGexText::npos;

float* copyFloats(const std::vector<float>& list)
{
    float* copy = new float[list.size()];
    std::copy(list.begin(), list.end(), copy);
    return copy;
}

// The string of the first structure named keyword in block (its first brace's list).
bool readStringProperty(OpenGexText& text, TextRange block, const char* keyword, std::string& out)
{
    size_t at = text.find(keyword, block.begin, block.end);
    if (at == npos)
        return false;
    TextRange value = text.blockAfter(at, block.end);
    if (value.empty())
        return false;
    out = readString(text.view(value));
    return true;
}

// The number right behind a header's "morph = ", 0 without one.
long long morphIndex(const std::string& header)
{
    size_t at = header.find("morph = ");
    if (at == std::string::npos)
        return 0;
    // "morph = " is 8 characters long, so start is the first character of the number: a header
    // ending in "morph = 2)" gives "2".
    size_t start = at + 8;
    size_t end = start;
    while (end < header.size() && std::strchr("-./0123456789", header[end]) && header[end] != '\0')
        ++end;
    return toInt64(header.substr(start, end - start));
}

// Frame times of a node's Animation: per Track, the time at which its value first reaches 1.
std::vector<float> readFrameTimes(OpenGexText& text, TextRange block)
{
    std::vector<float> times;
    size_t animation = text.find("Animation", block.begin, block.end);
    if (animation == npos)
        return times;
    size_t track = text.find("Track", animation, block.end);
    // Each pass handles one Track: its Time keys first, then its Value keys, paired by position.
    // With times 0, 0.5, 1 and values 0, 1, 1 the first 1 stands at position 1, so 0.5 is added. A
    // Track whose values never equal 1 exactly adds no time. The searches run to the end of the
    // node's block, not of the Track, and count on Time coming before Value.
    while (track != npos) {
        size_t time = text.find("Time", track, block.end);
        if (time == npos)
            break;
        size_t timeKey = text.find("Key", time, block.end);
        if (timeKey == npos)
            break;
        std::vector<float> keyTimes = readFloatList(text.view(text.blockAfter(timeKey, block.end)));
        if (keyTimes.empty()) {
            track = text.find("Track", timeKey, block.end);
            continue;
        }
        size_t value = text.find("Value", time, block.end);
        if (value == npos) {
            track = text.find("Track", timeKey, block.end);
            continue;
        }
        size_t valueKey = text.find("Key", value, block.end);
        if (valueKey == npos)
            break;
        std::vector<float> values = readFloatList(text.view(text.blockAfter(valueKey, block.end)));
        // A position found in values is used to index keyTimes, so a Track with more values than
        // times is skipped.
        if (!values.empty() && values.size() <= keyTimes.size()) {
            auto full = std::find(values.begin(), values.end(), 1.0f);
            if (full != values.end())
                times.push_back(keyTimes[size_t(full - values.begin())]);
        }
        track = text.find("Track", valueKey, block.end);
    }
    return times;
}

void addTag(uint32_t* tags, int& pair, uint32_t tag, uint32_t value)
{
    // Tags lie in pairs, the tag followed by its value. A mesh with four texture-coordinate sets
    // writes 23 pairs, so vertexTags needs room for 46 entries.
    tags[pair * 2] = tag;
    tags[pair * 2 + 1] = value;
    ++pair;
}

// count floats of source into the block at byteOffset; a shorter source leaves the rest zero.
void copyInto(uint8_t* data, int32_t byteOffset, const float* source, size_t available, size_t count)
{
    // Both limits matter: available keeps the read inside the source, and count keeps the write
    // inside the block, so extra values in the file do not run into the next block.
    if (source && available > 0)
        std::memcpy(data + byteOffset, source, std::min(available, count) * sizeof(float));
}

}  // namespace

// ---- GeometryNode -----------------------------------------------------------------------------

std::vector<CGeometryNodeRecord*> COpenGex::readGeometryNodes(OpenGexText& text)
{
    std::vector<CGeometryNodeRecord*> records;
    text.forEachNode("GeometryNode ", [&](size_t brace) {
        TextRange block = text.block(brace);
        if (block.empty())
            return;
        CGeometryNodeRecord* record = new CGeometryNodeRecord();
        readStringProperty(text, block, "Name", record->name);
        readStringProperty(text, block, "ObjectRef", record->objectRef);

        // The order of the references has to be kept: buildNodes uses an IndexArray's material
        // number as a position in materialRefs. Each search goes on from the brace of the last
        // one.
        size_t ref = text.find("MaterialRef", block.begin, block.end);
        while (ref != npos) {
            size_t refBrace = text.find("{", ref, block.end);
            if (refBrace == npos)
                break;
            TextRange value = text.block(refBrace);
            if (!value.empty())
                record->materialRefs.push_back(readString(text.view(value)));
            ref = text.find("MaterialRef", refBrace, block.end);
        }

        text.forEachProperty(block, "Param", [&](const std::string& attribute, TextRange value, size_t) {
            if (attribute == "useMist" && !value.empty())
                record->useMist = readBool(text.view(value));
        });

        std::vector<float> times = readFrameTimes(text, block);
        if (!times.empty()) {
            record->keyTimes = copyFloats(times);
            record->keyCount = int32_t(std::min<size_t>(times.size(), INT32_MAX));
            // This is the time of the last Track that gave one, in file order, and not the
            // largest, since readFrameTimes does not sort.
            record->lastKeyTime = times.back();
        }

        size_t transform = text.find("Transform", block.begin, block.end);
        if (transform != npos) {
            TextRange value = text.blockAfter(transform, block.end);
            if (!value.empty())
                setMatrixFromList(*record->local, readFloatList(text.view(value)));
        }
        records.push_back(record);
    });
    return records;
}

// ---- GeometryObject ---------------------------------------------------------------------------

std::vector<CSceneNode*> COpenGex::readGeometryObjects(CScene* scene, OpenGexText& text)
{
    std::vector<CSceneNode*> meshes;
    text.forEachObject("GeometryObject ", [&](size_t after) {
        std::string name = text.identifier(after, {"\t", "{"});
        TextRange block = text.blockAfter(after);
        if (!block.empty())
            meshes.push_back(readGeometryObject(scene, text, name, block));
    });
    return meshes;
}

// Reads one object in the order positions, colours, normals, texture coordinates and indices, and
// only then packs the arrays into the vertex block. Positions have to come first because they fix
// vertexCount, which the default colours, the index check and the block layout all depend on. The
// separate arrays stay on the record beside the packed copy; buildNodes needs the positions for
// bounds and edge lengths.
CSceneNode* COpenGex::readGeometryObject(CScene* scene, OpenGexText& text, const std::string& name, TextRange block)
{
    CSceneNode* mesh = CSceneNode::create(scene);
    mesh->name = name;
    uint64_t runningBytes = 0;
    size_t lastArrayFloats = 0;

    // Positions: the base array (morph index below 1) and the morph frames.
    static const char positionAttribute[] = "attrib = \"position\"";
    std::vector<std::vector<float>> frames;
    for (size_t at = text.find(positionAttribute, block.begin, block.end); at != npos;) {
        size_t brace = text.find("{", at, block.end);
        if (brace == npos)
            break;
        // The morph number is looked for only between the attribute and its brace. Without one it
        // is 0, which makes the array the base positions; 1 and above make it a morph frame.
        long long morph = morphIndex(text.copy(at, brace));
        TextRange value = text.block(brace);
        if (!value.empty()) {
            std::vector<float> list = readFloatList(text.view(value));
            lastArrayFloats = list.size();
            mesh->attributes[CSceneNode::hasPosition] = 1;
            runningBytes += uint64_t(list.size()) * 4;
            if (morph < 1) {
                // A later base array replaces an earlier one, so the old copy is freed first.
                // positionCount counts floats, not vertices: 12 floats are 4 vertices.
                delete[] mesh->positions;
                mesh->positions = copyFloats(list);
                mesh->positionCount = int32_t(std::min<size_t>(list.size(), INT32_MAX));
            } else {
                frames.push_back(std::move(list));
            }
        }
        at = text.find(positionAttribute, brace, block.end);
    }

    // Arrays of one object must describe the same vertices; the base positions decide.
    size_t vertexCount = lastArrayFloats / 3;
    // lastArrayFloats belongs to the last position array read, which may be a morph frame. With a
    // base of 12 floats and a last frame of 9, 4 is compared with 3, the warning is given and
    // vertexCount becomes 4.
    if (size_t(mesh->positionCount) / 3 != vertexCount) {
        text.warn("GeometryObject " + name + " has position arrays of different lengths; the base array counts");
        vertexCount = size_t(mesh->positionCount) / 3;
    }
    if (!frames.empty()) {
        mesh->frames = new std::vector<float*>();
        for (const std::vector<float>& frame : frames) {
            // A kept frame has exactly as many floats as the base, so one vertex count holds for
            // all of them. frameCount is taken after this loop and leaves out the dropped ones.
            if (frame.size() != size_t(mesh->positionCount)) {
                text.warn("GeometryObject " + name + " has a morph frame of another length; it is left out");
                continue;
            }
            mesh->frames->push_back(copyFloats(frame));
        }
        mesh->frameCount = int32_t(mesh->frames->size());
    }

    // Colours: three components per vertex, opaque; white without them.
    TextRange colourValue =
        text.block(text.find("{", text.find("attrib = \"color\"", block.begin, block.end), block.end));
    std::vector<float> colourList;
    if (!colourValue.empty())
        colourList = readFloatList(text.view(colourValue));
    size_t colourVertices = colourList.empty() ? vertexCount : colourList.size() / 3;
    mesh->colours = new float[colourVertices * 4];
    std::fill(mesh->colours, mesh->colours + colourVertices * 4, 1.0f);
    // The source has three floats per colour and the target four. For i = 1, floats 3 to 5 go to
    // places 4 to 6, and place 7 keeps the 1 from the fill as its alpha.
    for (size_t i = 0; i < colourVertices && !colourList.empty(); ++i)
        std::copy(colourList.begin() + long(i * 3), colourList.begin() + long(i * 3 + 3), mesh->colours + i * 4);
    runningBytes += uint64_t(colourVertices) * 16;
    mesh->attributes[CSceneNode::hasColour] = 1;

    size_t normalFloats = 0;
    TextRange normalValue =
        text.block(text.find("{", text.find("attrib = \"normal\"", block.begin, block.end), block.end));
    if (!normalValue.empty()) {
        std::vector<float> list = readFloatList(text.view(normalValue));
        normalFloats = list.size();
        mesh->normals = copyFloats(list);
        runningBytes += uint64_t(list.size()) * 4;
        mesh->attributes[CSceneNode::hasNormal] = 1;
    }

    // Texture coordinates, v flipped; a set with an empty list is looked for again behind it.
    static const char* const texcoordAttributes[4] = {"attrib = \"texcoord\"", "attrib = \"texcoord[1]\"",
                                                      "attrib = \"texcoord[2]\"", "attrib = \"texcoord[3]\""};
    std::vector<size_t> texcoordFloats;
    size_t from = block.begin;
    // The sets are read strictly in order and each search starts behind the last brace, so a
    // missing set ends the loop and later ones are not read. set moves on only after a set with
    // content, which keeps texcoords, texcoordFloats and the attribute flags in step.
    for (int set = 0; set < 4;) {
        size_t at = text.find(texcoordAttributes[set], from, block.end);
        if (at == npos)
            break;
        size_t brace = text.find("{", at, block.end);
        if (brace == npos)
            break;
        TextRange value = text.block(brace);
        from = brace;
        if (value.empty())
            continue;
        std::vector<float> list = readFloatList(text.view(value));
        // Odd places hold v: the pair 0.5, 0.2 becomes 0.5, 0.8.
        for (size_t i = 1; i < list.size(); i += 2)
            list[i] = 1.0f - list[i];
        mesh->texcoords.push_back(copyFloats(list));
        texcoordFloats.push_back(list.size());
        mesh->attributes[CSceneNode::hasTexCoord0 + set] = 1;
        runningBytes += uint64_t(list.size()) * 4;
        ++set;
    }

    // Index arrays count only with a tab right before the word.
    static const char indexKeyword[] = "\tIndexArray";
    for (size_t at = text.find(indexKeyword, block.begin, block.end); at != npos;) {
        size_t brace = text.find("{", at, block.end);
        if (brace == npos)
            break;
        long long material = 0;
        size_t materialAt = text.find("(material = ", at, brace);
        if (materialAt != npos)
            material = toInt64(text.copy(
                materialAt + 12, std::min(brace, text.find(")", materialAt + 12))));  // digits end before the brace
        TextRange value = text.block(brace);
        if (!value.empty()) {
            std::vector<uint32_t> list = readUIntList(text.view(value));
            // One index at or above vertexCount rejects the whole array, since it would read
            // outside the vertex block. With 4 vertices, 3 is the highest index allowed.
            bool inRange = std::all_of(list.begin(), list.end(), [&](uint32_t i) { return i < vertexCount; });
            if (!inRange) {
                text.warn("IndexArray of GeometryObject " + name + " names vertices beyond its " +
                          toString((long long)vertexCount) + "; it is not drawn");
                list.clear();
            }
            uint32_t* indices = nullptr;
            if (inRange) {
                indices = new uint32_t[list.size()];
                std::copy(list.begin(), list.end(), indices);
            }
            // A rejected array still gets its entry, as a null pointer with zero bytes and count,
            // so the four lists stay aligned; buildNodes skips it by the null.
            mesh->indexArrays.push_back(indices);
            mesh->indexMaterials.push_back(
                int32_t(std::max<long long>(INT32_MIN, std::min<long long>(material, INT32_MAX))));
            mesh->indexBytes.push_back(int32_t(list.size() * 4));
            mesh->indexCounts.push_back(int32_t(list.size()));
        }
        at = text.find(indexKeyword, brace, block.end);
    }

    // The planar vertex block: positions, normals, colours, then each texture-coordinate set.
    // It always holds every block for vertexCount vertices, also where the file gave fewer
    // values (the rest stays zero) or none (normals).
    uint64_t needed = uint64_t(vertexCount) * (40 + 8 * texcoordFloats.size());
    // A vertex takes 12 bytes of position, 12 of normal, 16 of colour and 8 per texture-coordinate
    // set. Four vertices with one set need 4 * 48 = 192 bytes. Longer arrays or morph frames can
    // make runningBytes the larger value; the bytes behind the layout then stay zero.
    uint64_t size = std::max(runningBytes, needed);
    // Sizes and offsets are kept as int32_t, so a larger block could not be described. The record
    // is emptied rather than dropped: with vertexCount 0 the code below copies nothing and sets
    // every offset to 0, and the null index arrays keep buildNodes from making parts.
    if (size > uint64_t(INT32_MAX)) {
        text.warn("GeometryObject " + name + " is too large to draw");
        vertexCount = 0;
        size = 0;
        for (uint32_t*& indices : mesh->indexArrays) {
            delete[] indices;
            indices = nullptr;
        }
        std::fill(mesh->indexBytes.begin(), mesh->indexBytes.end(), 0);
        std::fill(mesh->indexCounts.begin(), mesh->indexCounts.end(), 0);
    }
    mesh->vertexCount = int32_t(vertexCount);
    mesh->dataSize = int32_t(size);
    mesh->vertexData = new uint8_t[size]();
    const size_t n = vertexCount;
    const uint32_t count = uint32_t(n);
    uint32_t* tags = mesh->vertexTags;
    int pair = 0;
    addTag(tags, pair, vertexTagCount, count);

    mesh->positionOffset = 0;
    copyInto(mesh->vertexData, 0, mesh->positions, size_t(mesh->positionCount), 3 * n);
    addTag(tags, pair, vertexTagPositionComponents, 3);
    addTag(tags, pair, vertexTagPositionStride, 0);
    addTag(tags, pair, vertexTagPositionOffset, 0);

    // Each block starts where the one before it ends. For 4 vertices normals begin at 12 * 4 = 48,
    // colours at 24 * 4 = 96 and the first texture-coordinate set at 40 * 4 = 160, with the next
    // set 32 bytes later.
    mesh->normalOffset = int32_t(12 * n);
    copyInto(mesh->vertexData, mesh->normalOffset, mesh->normals, normalFloats, 3 * n);
    addTag(tags, pair, vertexTagNormalComponents, 3);
    addTag(tags, pair, vertexTagNormalStride, 0);
    addTag(tags, pair, vertexTagNormalOffset, uint32_t(mesh->normalOffset));

    mesh->colourOffset = int32_t(24 * n);
    copyInto(mesh->vertexData, mesh->colourOffset, mesh->colours, colourVertices * 4, 4 * n);
    if (colourVertices < n) {  // vertices the file gave no colour stay white
        float* rest = reinterpret_cast<float*>(mesh->vertexData + mesh->colourOffset) + colourVertices * 4;
        std::fill(rest, rest + (n - colourVertices) * 4, 1.0f);
    }
    addTag(tags, pair, vertexTagColorComponents, 4);
    addTag(tags, pair, vertexTagColorStride, 0);
    addTag(tags, pair, vertexTagColorOffset, uint32_t(mesh->colourOffset));

    static const uint32_t texcoordTags[4][3] = {
        {vertexTagTexCoord0Components, vertexTagTexCoord0Stride, vertexTagTexCoord0Offset},
        {vertexTagTexCoord1Components, vertexTagTexCoord1Stride, vertexTagTexCoord1Offset},
        {vertexTagTexCoord2Components, vertexTagTexCoord2Stride, vertexTagTexCoord2Offset},
        {vertexTagTexCoord3Components, vertexTagTexCoord3Stride, vertexTagTexCoord3Offset}};
    int32_t offset = int32_t(40 * n);
    for (size_t set = 0; set < mesh->texcoords.size(); ++set) {
        mesh->texcoordOffset[set] = offset;
        copyInto(mesh->vertexData, offset, mesh->texcoords[set], texcoordFloats[set], 2 * n);
        addTag(tags, pair, texcoordTags[set][0], 2);
        addTag(tags, pair, texcoordTags[set][1], 0);
        addTag(tags, pair, texcoordTags[set][2], uint32_t(offset));
        offset += int32_t(8 * n);
    }
    addTag(tags, pair, vertexTagEnd, 0);
    return mesh;
}

void COpenGex::uploadMesh(CSceneNode* mesh)
{
    if (!renderer || !mesh)
        return;
    if (!mesh->frames) {
        mesh->bufferA = renderer->createVertexBufferFromTags(mesh->dataSize, mesh->vertexData, mesh->vertexTags);
    } else {
        mesh->bufferA = renderer->createDynamicVertexBufferFromTags(mesh->dataSize, mesh->vertexData, mesh->vertexTags);
        mesh->bufferB = renderer->createDynamicVertexBufferFromTags(mesh->dataSize, mesh->vertexData, mesh->vertexTags);
    }
    mesh->updateBuffer = mesh->bufferA;
    mesh->drawBuffer = mesh->bufferA;
}

// ---- drawable nodes ---------------------------------------------------------------------------

void COpenGex::buildNodes()
{
    // Descending by name, byte-wise; a name that starts another comes after it.
    std::stable_sort(geometryNodes.begin(), geometryNodes.end(),
                     [](const CGeometryNodeRecord* a, const CGeometryNodeRecord* b) { return a->name > b->name; });

    // One mesh can serve several nodes, since each record looks it up by name and makes its own
    // node. When meshes share a name the first one in the list is taken, and a record whose mesh
    // is not found makes no node.
    for (CGeometryNodeRecord* record : geometryNodes) {
        auto found = std::find_if(meshes.begin(), meshes.end(),
                                  [&](const CSceneNode* mesh) { return mesh->name == record->objectRef; });
        if (found == meshes.end())
            continue;
        CSceneNode* mesh = *found;
        CSceneNode* node = CSceneNode::create(this);
        node->copyMesh(mesh);
        // The node's own matrix is freed before the record's takes its place, and the record's
        // pointer is cleared so that its destructor does not free the matrix a second time.
        delete node->local;
        node->local = record->local;
        record->local = nullptr;
        node->name = record->name;
        node->useMist = record->useMist;
        node->bounds = BoundingBox::createFromPoints(node->positions, 3 * node->vertexCount);
        if (node->bounds)
            node->bounds->transform(*node->local);

        // Frame times pair with the morph frames one to one: a node animates over the frames that
        // have both.
        node->frameTimes = record->keyTimes;
        // A node without frame times gets lastFrame -1 here, and the branch below leaves it alone.
        node->lastFrame = record->keyCount - 1;
        if (mesh->frames && record->keyCount != mesh->frameCount && record->keyCount > 0) {
            const int32_t shared = std::min(record->keyCount, mesh->frameCount);
            log(engineTag,
                fileName + ": GeometryNode " + record->name + " has " + toString(record->keyCount) +
                    " frame times for " + toString(mesh->frameCount) + " morph frames; it animates over the first " +
                    toString(shared));
            // With 5 frame times and 4 morph frames the node gets frameCount 4 and lastFrame 3.
            node->frameCount = shared;
            node->lastFrame = shared - 1;
        }

        bool transparent = false;
        for (size_t i = 0; i < node->indexArrays.size(); ++i) {
            uint32_t* indices = node->indexArrays[i];
            // The number picks one of this node's references, whose name then picks the material:
            // number 1 with the references "hull" and "glass" looks for the material named
            // "glass". An index array without a usable reference or material gets no part.
            int32_t materialIndex = i < node->indexMaterials.size() ? node->indexMaterials[i] : -1;
            if (!indices || materialIndex < 0 || size_t(materialIndex) >= record->materialRefs.size())
                continue;
            const std::string& ref = record->materialRefs[size_t(materialIndex)];
            auto material =
                std::find_if(materials.begin(), materials.end(), [&](const CMaterial* m) { return m->name == ref; });
            if (material == materials.end())
                continue;
            // One part with such a blend mode is enough to put the whole node among the
            // transparent ones.
            if ((*material)->blendMode == 1 || (*material)->blendMode == 5)
                transparent = true;
            CMeshPart* part = CMeshPart::create();
            part->indices = indices;
            part->byteSize = node->indexBytes[i];
            part->indexCount = node->indexCounts[i];
            part->longestEdge = CMeshPart::longestEdgeOf(node->positions, node->vertexCount, indices, part->indexCount);
            part->material = *material;
            if (renderer)
                part->indexBuffer = renderer->createIndexBuffer32(part->byteSize, part->indices);
            node->parts.push_back(part);
        }

        // The name decides before transparency does, so a sky with blended parts still goes to
        // skyNode, and of several the last one stays. nodes receives each of them, whichever way
        // it was sorted.
        if (record->name == "sky")
            skyNode = node;
        else if (transparent)
            transparentNodes.push_back(node);
        else
            opaqueNodes.push_back(node);
        nodes.push_back(node);
    }
}
