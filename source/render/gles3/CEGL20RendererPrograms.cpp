// The program table: taking, filling, freeing and binding programs.
#include "CEGL20Renderer.h"

#include "CFileHandle.h"
#include "CShaderProgram.h"
#include "CVertexBuffer.h"
#include "GLContext.h"
#include "GLFunctionTable.h"

#include <algorithm>
#include <array>
#include <iterator>

using namespace GLFunctionTable;

// The location of each vertex attribute for the program in use, indexed by VertexAttribute; entry
// 3, for example, starts at location 1. bindProgram overwrites entries on the OpenGL ES branch,
// and bindVertexBuffer reads them where there are no vertex arrays.
int vertexAttribLocations[vertexAttributeCount] = {0, 2, 3, 1, 4, 5, 6, 7, 8};

namespace {

// The table as it starts: the locations that the shaders fix with layout(location = N).
const std::array<int, vertexAttributeCount> fixedAttribLocations = [] {
    // The copy is taken during static initialisation, before any bindProgram can change the table.
    std::array<int, vertexAttributeCount> table{};
    std::copy(std::begin(vertexAttribLocations), std::end(vertexAttribLocations), table.begin());
    return table;
}();

}  // namespace

// Undoes what bindProgram wrote for a single program, so the table again matches the locations
// fixed in the shaders.
void restoreFixedAttribLocations()
{
    std::copy(fixedAttribLocations.begin(), fixedAttribLocations.end(), vertexAttribLocations);
}

namespace {

// The sampler uniforms and the texture units they are given when a program is bound.
struct SamplerUnit
{
    // A pointer to member, so that one table serves the locations of whichever program is being
    // bound.
    int32_t ShaderLocations::*location;
    int unit;
};
// Units 8 to 10 must agree with uploadShadowMap, which binds the map of slot k to unit 8 + k.
const SamplerUnit samplerUnits[] = {
    {&ShaderLocations::textureUnit0, 0},    {&ShaderLocations::textureUnit1, 1},
    {&ShaderLocations::textureUnit2, 2},    {&ShaderLocations::textureUnit3, 3},
    {&ShaderLocations::textureNormal, 4},   {&ShaderLocations::textureEmission, 6},
    {&ShaderLocations::textureSpecular, 5}, {&ShaderLocations::textureDepth, 7},
    {&ShaderLocations::depthShadow, 8},     {&ShaderLocations::depthShadow2, 9},
    {&ShaderLocations::depthShadow3, 10},
};

// Looks only at the text after the last dot, and case matters: "a.vert.spv" passes, while
// "a.vert", "a.SPV" and a name without a dot do not.
bool endsWithSpv(const std::string& path)
{
    std::string::size_type dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot + 1, std::string::npos, "spv") == 0;
}

}  // namespace

CShaderProgram* CEGL20Renderer::programEntry(int index)
{
    return index >= 0 && index < programTableSize ? &programTable[index] : nullptr;
}

// Compiles into the first free entry of the table. Null means that the compile failed or that no
// entry is free; a failure ends the search, as the same code would go into the next entry.
CShaderProgram* CEGL20Renderer::createProgram(const void* vertexCode, int vertexLength, const void* fragmentCode,
                                              int fragmentLength, int option, bool spirv)
{
    (void)option;
    for (int i = 0; i < programTableSize; ++i) {
        CShaderProgram* entry = &programTable[i];
        if (!entry->isFree)
            continue;
        if (!compileProgram(entry, vertexCode, vertexLength, fragmentCode, fragmentLength, spirv)) {
            entry->isFree = true;  // a failed compile leaves the entry available
            return nullptr;
        }
        entry->isFree = false;
        // useProgram and use2DProgram bind a program through its owner.
        entry->owner = this;
        return entry;
    }
    return nullptr;
}

CShaderProgram* CEGL20Renderer::createProgramFromFiles(CFileHandle* vertexFile, CFileHandle* fragmentFile, int option)
{
    if (!vertexFile || !fragmentFile)
        return nullptr;
    // The vertex file's name decides for both files, so a pair must be either all SPIR-V or all
    // text.
    bool spirv = endsWithSpv(vertexFile->getPath());
    size_t vertexCount = 0, fragmentCount = 0;
    void* vertexCode = spirv ? static_cast<void*>(CFileHandle::readAllRaw(vertexFile, &vertexCount))
                             : static_cast<void*>(CFileHandle::readAll(vertexFile, &vertexCount));
    void* fragmentCode = spirv ? static_cast<void*>(CFileHandle::readAllRaw(fragmentFile, &fragmentCount))
                               : static_cast<void*>(CFileHandle::readAll(fragmentFile, &fragmentCount));
    CShaderProgram* program = nullptr;
    if (vertexCode && fragmentCode)
        program = createProgram(vertexCode, static_cast<int>(vertexCount), fragmentCode,
                                static_cast<int>(fragmentCount), option, spirv);
    // Reached on success and failure alike, also when only one of the two reads gave a buffer.
    freeFileBuffer(vertexCode);
    freeFileBuffer(fragmentCode);
    return program;
}

// Compiles text sources into an entry that the caller already has. Unlike createProgram it neither
// searches the table nor changes isFree or owner.
bool CEGL20Renderer::compileProgramFromFiles(CShaderProgram* program, CFileHandle* vertexFile,
                                             CFileHandle* fragmentFile)
{
    if (!program || !vertexFile || !fragmentFile)
        return false;
    size_t vertexCount = 0, fragmentCount = 0;
    char* vertexCode = CFileHandle::readAll(vertexFile, &vertexCount);
    char* fragmentCode = CFileHandle::readAll(fragmentFile, &fragmentCount);
    bool compiled = vertexCode && fragmentCode &&
        compileProgram(program, vertexCode, static_cast<int>(vertexCount), fragmentCode,
                       static_cast<int>(fragmentCount), false);
    freeFileBuffer(vertexCode);
    freeFileBuffer(fragmentCode);
    return compiled;
}

void CEGL20Renderer::deleteProgram(CShaderProgram* program)
{
    if (!program)
        return;
    // Taken out of use first, since GL puts off deleting a program that is still in use, and
    // currentProgram would otherwise point to a freed entry.
    if (program == currentProgram) {
        currentProgram = nullptr;
        glUseProgram(0);
    }
    // Makes a second delete of the same entry harmless.
    if (program->isFree)
        return;
    program->resetCachedValues();
    program->isFree = true;
    // 0 when releaseLightingProgram has already given the GL program back.
    if (program->glProgram != 0) {
        glDeleteProgram(program->glProgram);
        program->glProgram = 0;
    }
}

// Binds without checking whether the program is already current, and returns the number of lights
// uploaded. The program must not be null.
int CEGL20Renderer::bindProgram(CShaderProgram* program)
{
    // Set first, because invalidateBindings and uploadLightUniforms both work on currentProgram.
    currentProgram = program;
    invalidateBindings();
    if (oglesBackendLive()) {
        // The OpenGL ES branch takes each program's own attribute locations.
        const ShaderLocations& loc = program->loc;
        vertexAttribLocations[attributePosition] = loc.vPosition;
        vertexAttribLocations[attributeTexCoord0] = loc.vTexCoord;
        vertexAttribLocations[attributeTexCoord1] = loc.vTexCoord2;
        vertexAttribLocations[attributeTexCoord2] = loc.vTexCoord3;
        vertexAttribLocations[attributeTexCoord3] = loc.vTexCoord4;
        vertexAttribLocations[attributeColor] = loc.vColor;
        vertexAttribLocations[attributeNormal] = loc.vaNormale;
    }
    // Has to come before the uniforms: glUniform calls write to the program in use.
    glUseProgram(program->glProgram);
    for (const SamplerUnit& sampler : samplerUnits) {
        int32_t location = program->loc.*sampler.location;
        if (location >= 0)
            glUniform1i(location, sampler.unit);
    }
    return uploadLightUniforms();
}

// Returns true only when a bind took place; false covers null, a failed compile and a program that
// is already current.
bool CEGL20Renderer::useProgram(CShaderProgram* program)
{
    if (!program)
        return false;
    // Replaced before the comparison with currentProgram, so a change of light layout or material
    // alone can lead to another bind.
    program = lightingBuild(program);
    if (!ensureCompiled(program))
        return false;
    // The light uniforms are sent by bindProgram, so changed lights need a bind even when the
    // program stays the same.
    if (lightsChangedFlag) {
        lightsChangedFlag = 0;
        currentProgram = nullptr;  // bound again below, with the new light set
    } else if (program == currentProgram) {
        return false;
    }
    CEGL20Renderer* owner = program->owner ? program->owner : this;
    owner->bindProgram(program);
    // The owner may be another renderer, whose bindProgram sets only its own currentProgram.
    currentProgram = program;
    return true;
}

bool CEGL20Renderer::use2DProgram()
{
    if (!program2D || program2D == currentProgram)
        return false;
    CEGL20Renderer* owner = program2D->owner ? program2D->owner : this;
    owner->bindProgram(program2D);
    currentProgram = program2D;
    return true;
}
