/*
 * Stands in for the graphics renderer and turns what a scene asks of it into data a test can
 * compare. Draw and state calls become lines of text in `calls`, with the material texture flags
 * in a list of their own, and uploads also keep their floats or matrices. The create methods put
 * buffers into one list per kind, where they stay until the renderer dies; idOf names a buffer by
 * its place there, so a deletion changes no name. The constructor swaps the object into the global
 * `renderer` and the destructor puts the former one back, so nested instances must end in reverse
 * order.
 */
#pragma once

// A headless renderer for the scene tests. It records, as text in call order, the calls through
// which scenes draw and animate ("useProgram 3D", "setBlendMode 1", "drawElements 6" ...), keeps
// the data of the last vertex and bone uploads, hands out buffer records that it frees itself,
// and counts deletions. It installs itself as the global renderer while it lives.

#include "CBoneBuffer.h"
#include "CIndexBuffer.h"
#include "CShaderProgram.h"
#include "CVertexBuffer.h"
#include "Matrix4.h"
#include "RecordingRenderer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class SceneSpyRenderer : public RecordingRenderer
{
public:
    // The base gets a fixed size of 640 x 480. With boneBuffers false, createBoneBuffer returns
    // null, which lets a test see how a scene copes without one.
    explicit SceneSpyRenderer(GameActivity* owner = nullptr, bool boneBuffers = true)
        : RecordingRenderer(owner, 640, 480), offersBoneBuffers(boneBuffers)
    {
        previous = renderer;
        renderer = this;
    }
    // The class frees buffers nowhere else, so a scene that still holds pointers to them has to be
    // released before the spy goes.
    ~SceneSpyRenderer() override
    {
        for (CVertexBuffer* b : vertexBuffers)
            delete b;
        for (CIndexBuffer* b : indexBuffers)
            delete b;
        for (CBoneBuffer* b : boneBufferList)
            delete b;
        renderer = previous;
    }

    // Names the programs that calls show; unnamed ones show as "?".
    std::map<const CShaderProgram*, std::string> programNames;
    // models[i] and views[i] come from the same call. They are copies, so later changes to the
    // caller's matrices do not show here.
    std::vector<Matrix4> models, views;  // of every uploadMatrices
    std::vector<float> vertexUpload;     // data of the last updateVertexBuffer
    std::vector<float> boneUpload;       // data of the last updateBoneBuffer
    std::vector<CVertexBuffer*> vertexBuffers;
    std::vector<CIndexBuffer*> indexBuffers;
    std::vector<CBoneBuffer*> boneBufferList;
    // Vertex and index deletions count on each call, bone deletions only for a buffer that is not
    // null.
    int deletedVertexBuffers = 0, deletedIndexBuffers = 0, deletedBoneBuffers = 0;
    bool offersBoneBuffers;
    std::map<const CVertexBuffer*, std::vector<uint32_t>> tagsOf;  // the tags a buffer was made from, with the end pair
    std::map<const CBoneBuffer*, int> boneCapacity;                // the matrix count asked for

    // The recorded calls that begin with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        // A plain text match from the start of the line: "setBlendMode 1" would also find
        // "setBlendMode 10", and an empty prefix returns the whole record.
        std::vector<std::string> found;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                found.push_back(c);
        return found;
    }
    // Gives the short name used in the calls: null is "none", the second vertex buffer made is
    // "v1", the first index buffer "i0", the first bone buffer "b0". Other pointers are looked up
    // in textureNames and show as "?" when the test has not named them.
    std::string idOf(const void* p) const
    {
        if (!p)
            return "none";
        for (size_t i = 0; i < vertexBuffers.size(); ++i)
            if (vertexBuffers[i] == p)
                return "v" + std::to_string(i);
        for (size_t i = 0; i < indexBuffers.size(); ++i)
            if (indexBuffers[i] == p)
                return "i" + std::to_string(i);
        for (size_t i = 0; i < boneBufferList.size(); ++i)
            if (boneBufferList[i] == p)
                return "b" + std::to_string(i);
        auto named = textureNames.find(p);
        return named != textureNames.end() ? named->second : "?";
    }
    std::map<const void*, std::string> textureNames;
    std::vector<const void*> deleted;  // in deletion order
    bool isDeleted(const void* p) const { return std::find(deleted.begin(), deleted.end(), p) != deleted.end(); }

    // Appending at the end is what fixes the name: the position in the list is the number idOf
    // shows.
    CVertexBuffer* makeVertexBuffer()
    {
        vertexBuffers.push_back(new CVertexBuffer());
        return vertexBuffers.back();
    }
    CIndexBuffer* makeIndexBuffer()
    {
        indexBuffers.push_back(new CIndexBuffer());
        return indexBuffers.back();
    }

    // The call is recorded even when the program is already current; the result is true only when
    // it differs from the one before.
    bool useProgram(CShaderProgram* program) override
    {
        auto named = programNames.find(program);
        calls.push_back("useProgram " + (named != programNames.end() ? named->second : std::string("?")));
        bool switched = program != currentProgram;
        currentProgram = program;
        return switched;
    }
    void setBlendMode(int mode) override { calls.push_back("setBlendMode " + std::to_string(mode)); }
    void setLightingEnabled(bool on) override
    {
        lightingFlag = on;
        calls.push_back(std::string("setLightingEnabled ") + (on ? "1" : "0"));
    }
    void setReservedUniformFlag(int flag) override
    {
        calls.push_back("setReservedUniformFlag " + std::to_string(flag));
    }
    void bindTextureUnit(CTexture* texture, int unit, int combine) override
    {
        calls.push_back("bindTextureUnit " + idOf(texture) + " " + std::to_string(unit) + " " +
                        std::to_string(combine));
    }
    // Kept apart from the calls, which the tests compare in full.
    void setMaterialTextures(bool diffuse, bool layers, bool emission) override
    {
        materialTextures.push_back(std::string(diffuse ? "diffuse" : "-") + " " + (layers ? "layers" : "-") + " " +
                                   (emission ? "emission" : "-"));
    }
    // One entry per setMaterialTextures call; true, false, true gives "diffuse - emission".
    std::vector<std::string> materialTextures;
    void bindNormalMap(CTexture* texture) override { calls.push_back("bindNormalMap " + idOf(texture)); }
    void bindEmissionMap(CTexture* texture) override { calls.push_back("bindEmissionMap " + idOf(texture)); }
    void bindSpecularMap(CTexture* texture) override { calls.push_back("bindSpecularMap " + idOf(texture)); }
    void setShininess(float value) override { calls.push_back("setShininess " + text(value)); }
    void setColor(float r, float g, float b, float a) override
    {
        // Goes straight to CStateRenderer, past RecordingRenderer, so that the colour state is
        // still handled there while this class alone writes the line.
        CStateRenderer::setColor(r, g, b, a);
        calls.push_back("setColor " + text(r) + " " + text(g) + " " + text(b) + " " + text(a));
    }
    void setMaterialParameter(uint32_t) override { calls.push_back("setMaterialParameter"); }
    void enableFog(bool on) override { calls.push_back(std::string("enableFog ") + (on ? "1" : "0")); }
    void setDepthFuncAlways() override { calls.push_back("setDepthFuncAlways"); }
    void setDepthFuncLessEqual() override { calls.push_back("setDepthFuncLessEqual"); }
    void uploadMatrices(Matrix4& model, Matrix4& view) override
    {
        models.push_back(model);
        views.push_back(view);
        calls.push_back("uploadMatrices");
    }
    void bindIndexBuffer(CIndexBuffer* buffer) override { calls.push_back("bindIndexBuffer " + idOf(buffer)); }
    void bindVertexBuffer(CVertexBuffer* buffer) override
    {
        // Remembered so that getBoundVertexBuffer can answer; it is null until the first bind.
        bound = buffer;
        calls.push_back("bindVertexBuffer " + idOf(buffer));
    }
    CVertexBuffer* getBoundVertexBuffer() override { return bound; }
    void drawElements(int count) override { calls.push_back("drawElements " + std::to_string(count)); }
    // size is in bytes and the data is read as floats: 12 bytes leave three values, one x, y, z
    // position. The values replace those of the previous upload; the offset appears only in the
    // recorded text.
    void updateVertexBuffer(int offset, int size, const void* data) override
    {
        const float* f = static_cast<const float*>(data);
        vertexUpload.assign(f, f + size / 4);
        calls.push_back("updateVertexBuffer " + std::to_string(offset) + " " + std::to_string(size));
    }
    CVertexBuffer* createVertexBufferFromTags(int size, const void* data, const uint32_t* tags) override
    {
        CVertexBuffer* b = makeVertexBuffer();
        b->size = size;
        b->data = data;
        std::vector<uint32_t>& list = tagsOf[b];
        // The tags are read in pairs up to and including the pair whose first value is 0, so {5,
        // 12, 0, 0} stores four values. The end pair needs its second value too, because it is
        // read before the check. Null tags skip the loop and leave an empty list.
        for (int i = 0; tags; i += 2) {
            list.push_back(tags[i]);
            list.push_back(tags[i + 1]);
            if (tags[i] == 0)
                break;
        }
        return b;
    }
    CVertexBuffer* createDynamicVertexBufferFromTags(int size, const void* data, const uint32_t* tags) override
    {
        // Made through the plain method, so a dynamic buffer gets its name and tag list in the
        // same way and shares the "v" numbering.
        CVertexBuffer* b = createVertexBufferFromTags(size, data, tags);
        b->dynamic = true;
        return b;
    }
    CIndexBuffer* createIndexBuffer32(int size, const uint32_t* indices) override
    {
        CIndexBuffer* b = makeIndexBuffer();
        b->size = size;
        b->indices32 = indices;
        return b;
    }
    void deleteVertexBuffer(CVertexBuffer* buffer) override
    {
        ++deletedVertexBuffers;
        erase(vertexBuffers, buffer);
    }
    void deleteIndexBuffer(CIndexBuffer* buffer) override
    {
        ++deletedIndexBuffers;
        erase(indexBuffers, buffer);
    }

    void setBoneBuffer(CBoneBuffer* buffer) override { calls.push_back("setBoneBuffer " + idOf(buffer)); }
    // A refused request adds nothing to the list, so it uses up no "b" number.
    CBoneBuffer* createBoneBuffer(int matrixCount) override
    {
        if (!offersBoneBuffers)
            return nullptr;
        boneBufferList.push_back(new CBoneBuffer());
        boneCapacity[boneBufferList.back()] = matrixCount;
        return boneBufferList.back();
    }
    void updateBoneBuffer(CBoneBuffer* buffer, const void* data, int byteCount) override
    {
        const float* f = static_cast<const float*>(data);
        // Bytes to floats again: two 4 x 4 matrices are 128 bytes and give 32 values.
        boneUpload.assign(f, f + byteCount / 4);
        calls.push_back("updateBoneBuffer " + idOf(buffer) + " " + std::to_string(byteCount));
    }
    void deleteBoneBuffer(CBoneBuffer* buffer) override
    {
        // Null returns before the counter, so a scene that never got a bone buffer leaves the
        // count at 0.
        if (!buffer)
            return;
        ++deletedBoneBuffers;
        erase(boneBufferList, buffer);
    }

private:
    static std::string text(float v)
    {
        // %g drops trailing zeros and keeps six significant digits: 1.0f shows as "1" and 0.5f as
        // "0.5".
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return buffer;
    }
    // Buffers are freed with the renderer, so that their names stay stable; a deletion is noted.
    template <typename T> void erase(std::vector<T*>& list, T* b)
    {
        // A pointer that is not in the list is not noted. The list itself stays as it is, since
        // removing an entry would shift the numbers of the later ones.
        if (std::find(list.begin(), list.end(), b) != list.end())
            deleted.push_back(b);
    }

    CStateRenderer* previous = nullptr;
    CVertexBuffer* bound = nullptr;
};
