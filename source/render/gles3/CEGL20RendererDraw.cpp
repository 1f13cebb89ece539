// Vertex arrays, buffer binding, draw calls and the switches between 2D and 3D drawing.
#include "CEGL20Renderer.h"

#include "CBoneBuffer.h"
#include "CIndexBuffer.h"
#include "CShaderProgram.h"
#include "CVertexBuffer.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "Requester.h"

#include <cstdint>

using namespace GLFunctionTable;

namespace {

// The locations fixed in the shaders with layout(location = N). Vertex arrays are recorded with
// these, so a buffer bound under another program still feeds the right attributes.
constexpr int fixedAttribLocations[vertexAttributeCount] = {0, 2, 3, 1, 4, 5, 6, 7, 8};

// Turns a byte offset into the pointer argument of the attribute calls. While a buffer is bound to
// GL_ARRAY_BUFFER, GL reads that pointer as an offset into the buffer, not as an address in client
// memory.
const void* byteOffset(int32_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// Used only for their addresses, as a third state of the cached bindings besides null and a real
// buffer. A cache that holds a marker differs both from null and from the buffers callers pass in,
// so the next bind passes the "already bound" test and reaches GL.
CVertexBuffer vertexMarker;
CIndexBuffer indexMarker;
// Borrows the address of vertexMarker. No CRenderTarget lives there, so this pointer may be
// compared but never dereferenced.
CRenderTarget* const targetMarker = reinterpret_cast<CRenderTarget*>(&vertexMarker);

// Gives the number that the log shows for a binding: 0 for null, -1 for the marker, otherwise the
// address. "I: 0 V: -1" therefore means no index buffer and a vertex binding that has to be made
// again.
long long referenceNumber(const void* handle, const void* marker)
{
    if (!handle)
        return 0;
    if (handle == marker)
        return -1;
    return static_cast<long long>(reinterpret_cast<intptr_t>(handle));
}

}  // namespace

CVertexBuffer* CEGL20Renderer::forcedRebindVertexBuffer()
{
    return &vertexMarker;
}
CIndexBuffer* CEGL20Renderer::forcedRebindIndexBuffer()
{
    return &indexMarker;
}
CRenderTarget* CEGL20Renderer::forcedRebindRenderTarget()
{
    return targetMarker;
}

// Creates the GL buffer and, where vertex arrays exist, records the attribute layout once in the
// buffer's own array, so that later binds need a single call. Without vertex arrays only the data
// goes up, and bindVertexBuffer sets the pointers. Either way it ends with nothing bound, so the
// caller still has to bind.
void CEGL20Renderer::uploadVertexBuffer(CVertexBuffer* buffer)
{
    glGenBuffers(1, &buffer->glBuffer);
    if (glBindVertexArray) {
        glGenVertexArrays(1, &buffer->vertexArray);
        glBindVertexArray(buffer->vertexArray);
    }
    // Has to stay bound during the loop below: each pointer call stores the buffer bound at that
    // moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, buffer->glBuffer);
    glBufferData(GL_ARRAY_BUFFER, buffer->size, buffer->data, buffer->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);

    if (glBindVertexArray) {
        static const VertexAttribute order[] = {attributePosition,  attributeNormal,      attributeTexCoord0,
                                                attributeColor,     attributeTexCoord1,   attributeTexCoord2,
                                                attributeTexCoord3, attributeBoneIndices, attributeBoneWeights};
        for (VertexAttribute attribute : order) {
            const VertexAttributeLayout& layout = buffer->attributes[attribute];
            // No components means that the vertices lack this attribute. Its array stays disabled.
            if (layout.components <= 0)
                continue;
            GLuint location = static_cast<GLuint>(fixedAttribLocations[attribute]);
            // GL takes 1 to 4 components for one attribute.
            if (attribute == attributeTexCoord3 && layout.components > 4)
                showMessage(engineTag, "error texCoord3Size = " + std::to_string(layout.components));
            glEnableVertexAttribArray(location);
            if (attribute == attributeBoneIndices) {
                // Bone indices are integers; every branch describes them with a pointer.
                if (glVertexAttribIPointer)
                    glVertexAttribIPointer(location, layout.components, GL_INT, layout.stride,
                                           byteOffset(layout.offset));
                else
                    glVertexAttribPointer(location, layout.components, GL_FLOAT, GL_FALSE, layout.stride,
                                          byteOffset(layout.offset));
                continue;
            }
            glVertexAttribPointer(location, layout.components, GL_FLOAT, GL_FALSE, layout.stride,
                                  byteOffset(layout.offset));
        }
        // Unbound so that later attribute or index buffer calls do not write into the array just
        // recorded.
        glBindVertexArray(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    buffer->uploaded = true;
}

// Makes a buffer the source of vertices, or none for null, and skips GL when both the buffer and
// the program are those of the last bind. An actual bind also forgets the index buffer, so callers
// bind the vertex buffer first and the index buffer second; in the other order drawElements finds
// the marker and draws nothing.
void CEGL20Renderer::bindVertexBuffer(CVertexBuffer* buffer)
{
    if (!buffer) {
        // The program counts as well as the buffer, since the attribute locations in use can
        // differ from one program to the next.
        if (boundVertexBuffer || currentProgram != programAtLastVertexBind) {
            programAtLastVertexBind = currentProgram;
            boundVertexBuffer = nullptr;
            boundIndexBuffer = forcedRebindIndexBuffer();
            if (glBindVertexArray)
                glBindVertexArray(0);
            else
                glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        return;
    }
    if (!buffer->uploaded)
        uploadVertexBuffer(buffer);
    if (buffer == boundVertexBuffer && currentProgram == programAtLastVertexBind)
        return;
    boundVertexBuffer = buffer;
    programAtLastVertexBind = currentProgram;
    boundIndexBuffer = forcedRebindIndexBuffer();  // a vertex array carries its own index binding

    if (glBindVertexArray) {
        glBindVertexArray(buffer->vertexArray);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer->glBuffer);
    // Without vertex arrays the enabled attributes are state of the whole context and outlive the
    // buffer that needed them. attributeEnabled mirrors that state, so that only differences are
    // sent.
    for (int attribute = 0; attribute < vertexAttributeCount; ++attribute) {
        int location = vertexAttribLocations[attribute];
        // A negative location means that the current program does not have this attribute.
        if (location < 0)
            continue;
        const VertexAttributeLayout& layout = buffer->attributes[attribute];
        if (layout.components > 0) {
            if (!attributeEnabled[attribute]) {
                glEnableVertexAttribArray(static_cast<GLuint>(location));
                attributeEnabled[attribute] = true;
            }
            if (attribute == attributeBoneIndices && glVertexAttribIPointer)
                glVertexAttribIPointer(static_cast<GLuint>(location), layout.components, GL_INT, layout.stride,
                                       byteOffset(layout.offset));
            else
                glVertexAttribPointer(static_cast<GLuint>(location), layout.components, GL_FLOAT, GL_FALSE,
                                      layout.stride, byteOffset(layout.offset));
        } else if (attributeEnabled[attribute]) {
            // After a buffer with texture coordinates, one without them must switch that array
            // off, or the draw would go on reading through the previous buffer's pointer.
            glDisableVertexAttribArray(static_cast<GLuint>(location));
            attributeEnabled[attribute] = false;
        }
    }
}

// Leaves the new buffer bound, unlike uploadVertexBuffer, and bindIndexBuffer relies on that. The
// binding is recorded in whichever vertex array is bound at the time.
void CEGL20Renderer::uploadIndexBuffer(CIndexBuffer* buffer)
{
    glGenBuffers(1, &buffer->glBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->glBuffer);
    // 16-bit indices win when both pointers are set. drawElements picks the index type with the
    // same test, so the two must change together.
    const void* data =
        buffer->indices16 ? static_cast<const void*>(buffer->indices16) : static_cast<const void*>(buffer->indices32);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, buffer->size, data, buffer->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffer->uploaded = true;
}

void CEGL20Renderer::bindIndexBuffer(CIndexBuffer* buffer)
{
    // The marker matches neither null nor a caller's buffer, so after a vertex buffer bind this
    // test lets the call through.
    if (buffer == boundIndexBuffer)
        return;
    if (!buffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else if (!buffer->uploaded) {
        uploadIndexBuffer(buffer);  // binds it too
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->glBuffer);
    }
    boundIndexBuffer = buffer;
}

// Brings the current program up to date just before a draw: the lighting switch and the bone
// buffer. The draw methods call it first, so changes made between draws cost nothing until
// something is drawn.
void CEGL20Renderer::drawPrepare()
{
    CShaderProgram* program = currentProgram;
    if (!program)
        return;
    // Only switches lighting on. The last value sent is kept per program, because a uniform
    // belongs to its program object.
    if (lightingFlag && program->loc.enableLight >= 0 && program->enableLightValue == 0) {
        glUniform1i(program->loc.enableLight, 1);
        program->enableLightValue = 1;
    }
    // The bone buffer is noted per program. A null buffer is noted too, but nothing is bound for
    // it.
    if (program->boundBoneBuffer != currentBoneBuffer) {
        program->boundBoneBuffer = currentBoneBuffer;
        if (currentBoneBuffer && mesaBackendLive() && glBindBufferBase) {
            // Ties the program's bone block to binding point 0, the point that glBindBufferBase
            // fills below. This is state of the program, so it is done once and then marked as no
            // longer pending.
            if (program->loc.gBones >= 0 && program->gBonesBindingPending != 0 && glUniformBlockBinding) {
                glUniformBlockBinding(program->glProgram, static_cast<GLuint>(program->loc.gBones), 0);
                program->gBonesBindingPending = 0;
            }
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, currentBoneBuffer->glBuffer);
        }
    }
}

void CEGL20Renderer::drawTriangles(int first, int count)
{
    if (count <= 0)
        return;
    drawPrepare();
    glDrawArrays(GL_TRIANGLES, first, count);
}

// The count goes to GL as it is, so it must not be negative; zero draws nothing. The same holds
// for drawPoints.
void CEGL20Renderer::drawLines(int first, int count)
{
    drawPrepare();
    glDrawArrays(GL_LINES, first, count);
}

void CEGL20Renderer::drawPoints(int first, int count)
{
    drawPrepare();
    glDrawArrays(GL_POINTS, first, count);
}

void CEGL20Renderer::drawElements(int indexCount)
{
    // The marker counts as no buffer: it only says that the binding is unknown and has no indices
    // of its own.
    bool noIndices = !boundIndexBuffer || boundIndexBuffer == forcedRebindIndexBuffer();
    bool noVertices = !boundVertexBuffer || boundVertexBuffer == forcedRebindVertexBuffer();
    if (noIndices || noVertices) {
        log(engineTag,
            "no buffer selected I: " + std::to_string(referenceNumber(boundIndexBuffer, &indexMarker)) +
                " V: " + std::to_string(referenceNumber(boundVertexBuffer, &vertexMarker)));
        return;
    }
    // Fewer than three indices make no triangle. Tested after the buffers, so a missing buffer is
    // logged even for an empty draw.
    if (indexCount <= 2)
        return;
    drawPrepare();
    // With an index buffer bound, the null pointer is offset 0, so drawing starts at the first
    // index.
    glDrawElements(GL_TRIANGLES, indexCount, boundIndexBuffer->indices16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   nullptr);
}

// --- overrides of the shared behaviour -----------------------------------------------------------

void CEGL20Renderer::invalidateBindings()
{
    // Makes the next drawPrepare bind the bone buffer again. bindProgram sets currentProgram
    // before it calls this, so it is the new program's note that is cleared.
    if (currentProgram)
        currentProgram->boundBoneBuffer = nullptr;
    CStateRenderer::invalidateBindings();
}

void CEGL20Renderer::clearLights()
{
    // Forgets both buffers as well, so the next bind of each goes to GL even if it names the same
    // buffer.
    boundVertexBuffer = forcedRebindVertexBuffer();
    boundIndexBuffer = forcedRebindIndexBuffer();
    CStateRenderer::clearLights();
}

bool CEGL20Renderer::setColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    bool changed = CStateRenderer::setColorMask(red, green, blue, alpha);
    if (changed)
        glColorMask(red, green, blue, alpha);
    return changed;
}

void CEGL20Renderer::setCamera(CCamera* camera)
{
    CStateRenderer::setCamera(camera);
    // useProgram may put a build for the present lights in place of the general 3D program, and
    // binds nothing if the result is already current and the lights have not changed.
    useProgram(program3D);
    setActiveTexture(0);
}

bool CEGL20Renderer::begin2D()
{
    use2DProgram();
    // The vertex buffer goes first: its unbind sets the index cache to the marker, and the index
    // unbind after it then reaches GL and leaves the cache at null. The other way round the cache
    // would end on the marker.
    bindVertexBuffer(nullptr);
    bindIndexBuffer(nullptr);
    setActiveTexture(0);
    CStateRenderer::begin2D();
    return true;
}

void CEGL20Renderer::setColor(float red, float green, float blue, float alpha)
{
    CStateRenderer::setColor(red, green, blue, alpha);
    CShaderProgram* program = currentProgram;
    if (!program || program->loc.sColor < 0)
        return;
    // Compared with the colour this program last received, not with the renderer's, since another
    // program may have been current when the colour changed.
    if (program->color[0] == red && program->color[1] == green && program->color[2] == blue &&
        program->color[3] == alpha)
        return;
    program->color[0] = red;
    program->color[1] = green;
    program->color[2] = blue;
    program->color[3] = alpha;
    glUniform4fv(program->loc.sColor, 1, program->color);
}

void CEGL20Renderer::setClearColor(float red, float green, float blue, float alpha)
{
    if (clearColor[0] == red && clearColor[1] == green && clearColor[2] == blue && clearColor[3] == alpha)
        return;
    CStateRenderer::setClearColor(red, green, blue, alpha);
    glClearColor(red, green, blue, alpha);
}

void CEGL20Renderer::setLightingEnabled(bool on)
{
    CShaderProgram* program = currentProgram;
    // Sends the switch to the current program only. Other programs get theirs from
    // uploadLightUniforms when they are bound.
    if (program && program->loc.enableLight >= 0 && program->enableLightValue != (on ? 1 : 0)) {
        glUniform1i(program->loc.enableLight, on ? 1 : 0);
        program->enableLightValue = on ? 1 : 0;
    }
    CStateRenderer::setLightingEnabled(on);
}
