// Vertex and index buffer records, bone buffers, GPU queries and render-target access.
#include "CEGL20Renderer.h"

#include "CBoneBuffer.h"
#include "CGLPassTimer.h"
#include "CGpuQuery.h"
#include "CIndexBuffer.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "Requester.h"
#include "RenderSurface.h"

#include <cstdarg>
#include <vector>

using namespace GLFunctionTable;

namespace {

// The field that a tag sets, or null for a tag that sets none.
int32_t* tagField(CVertexBuffer* buffer, uint32_t tag, int* attribute)
{
    // Tags run in groups of three (stride, offset, components), and this table gives the attribute
    // of each group in tag order. Its order has to match the order of the tag constants, or values
    // land in the wrong attribute.
    static const VertexAttribute attributeOfGroup[] = {
        attributePosition,  attributeColor,     attributeNormal,    attributeBoneIndices, attributeBoneWeights,
        attributeTexCoord0, attributeTexCoord1, attributeTexCoord2, attributeTexCoord3,
    };
    // Past this check the subtraction cannot wrap below zero and the group number stays inside the
    // table.
    if (tag < vertexTagPositionStride || tag > vertexTagTexCoord3Components)
        return nullptr;
    // For a tag 7 above the first, 7 / 3 = 2 picks attributeNormal and 7 % 3 = 1 picks its offset.
    uint32_t index = tag - vertexTagPositionStride;
    VertexAttributeLayout& layout = buffer->attributes[attributeOfGroup[index / 3]];
    *attribute = attributeOfGroup[index / 3];
    switch (index % 3) {
    case 0: return &layout.stride;
    case 1: return &layout.offset;
    default: return &layout.components;
    }
}

// Stores one tag's value in the buffer's layout. A tag outside the vertex range is dropped along
// with its value, so the pairs after it are still read in step.
void applyTag(CVertexBuffer* buffer, uint32_t tag, uint32_t value)
{
    int attribute = 0;
    int32_t* field = tagField(buffer, tag, &attribute);
    if (!field)
        return;
    *field = static_cast<int32_t>(value);
    // Remainder 2 marks a component count, the one kind of value that is range checked. GL takes 1
    // to 4 components per attribute.
    bool isComponents = (tag - vertexTagPositionStride) % 3 == 2;
    if (!isComponents || (*field >= 1 && *field <= 4))
        return;
    // The value is kept; the requester tells the developer about the bad layout.
    if (attribute == attributePosition)
        showMessage(engineTag, "invalis size");
    else if (attribute == attributeColor || attribute == attributeTexCoord0)
        showMessage(engineTag, "invalid size");
}

// Copies the variadic tag and value pairs into an array, so both kinds of creator can share
// describe(). The caller must finish the list with vertexTagEnd, since nothing else stops the
// reading, and must pass 32-bit values.
std::vector<uint32_t> tagsFromArguments(va_list arguments)
{
    std::vector<uint32_t> tags;
    for (;;) {
        uint32_t tag = va_arg(arguments, uint32_t);
        // The end tag is stored too, without a value, because describe() looks for it to stop. Two
        // pairs therefore give five entries.
        tags.push_back(tag);
        if (tag == vertexTagEnd)
            break;
        tags.push_back(va_arg(arguments, uint32_t));
    }
    return tags;
}

CVertexBuffer* describe(CVertexBuffer* buffer, const uint32_t* tags)
{
    // A null list applies nothing and leaves the layout as the constructor made it. The step of
    // two skips each value, so a value that happens to equal vertexTagEnd does not end the loop.
    for (const uint32_t* tag = tags; tag && *tag != vertexTagEnd; tag += 2)
        applyTag(buffer, tag[0], tag[1]);
    return buffer;
}

}  // namespace

// --- vertex buffers ----------------------------------------------------------------------------

CVertexBuffer* CEGL20Renderer::makeVertexBuffer(int byteSize, const void* data, bool dynamic)
{
    // Only the record is made here, with no GL call. The data pointer is kept rather than the
    // bytes copied, so the caller's memory must outlive any later read through the record.
    CVertexBuffer* buffer = new CVertexBuffer;
    buffer->dynamic = dynamic;
    buffer->size = byteSize;
    buffer->data = data;
    return buffer;
}

CVertexBuffer* CEGL20Renderer::createVertexBuffer(int byteSize, const void* data, ...)
{
    va_list arguments;
    va_start(arguments, data);
    // The arguments are copied out before va_end, and the local array lives until describe() has
    // returned, so the pointer passed to it stays valid.
    std::vector<uint32_t> tags = tagsFromArguments(arguments);
    va_end(arguments);
    return describe(makeVertexBuffer(byteSize, data, false), tags.data());
}

CVertexBuffer* CEGL20Renderer::createDynamicVertexBuffer(int byteSize, const void* data, ...)
{
    va_list arguments;
    va_start(arguments, data);
    std::vector<uint32_t> tags = tagsFromArguments(arguments);
    va_end(arguments);
    return describe(makeVertexBuffer(byteSize, data, true), tags.data());
}

CVertexBuffer* CEGL20Renderer::createVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags)
{
    return describe(makeVertexBuffer(byteSize, data, false), tags);
}

CVertexBuffer* CEGL20Renderer::createDynamicVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags)
{
    return describe(makeVertexBuffer(byteSize, data, true), tags);
}

void CEGL20Renderer::updateVertexBuffer(int offset, int size, const void* data)
{
    // The forced-rebind value is a marker and not a real buffer, so its fields must not be read.
    if (!boundVertexBuffer || boundVertexBuffer == forcedRebindVertexBuffer())
        return;
    // The GL_ARRAY_BUFFER binding is not part of vertex array state, so binding a vertex array
    // does not bring this buffer back with it. Without the explicit bind the write could go to
    // another buffer.
    if (glBindVertexArray)
        glBindBuffer(GL_ARRAY_BUFFER, boundVertexBuffer->glBuffer);
    // Offset and size are in bytes and must lie within the existing GL storage, as this call
    // cannot enlarge it.
    glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
}

CVertexBuffer* CEGL20Renderer::getBoundVertexBuffer()
{
    return boundVertexBuffer == forcedRebindVertexBuffer() ? nullptr : boundVertexBuffer;
}

// Buffers are freed again, so a rebuilt quad does not leave its old ones behind.
void CEGL20Renderer::deleteVertexBuffer(CVertexBuffer* buffer)
{
    if (!buffer)
        return;
    // The element buffer binding belongs to the vertex array, so once that is unbound the index
    // buffer record no longer describes GL. It is set to the forced-rebind marker, while the
    // vertex record becomes null so that it does not point at freed memory.
    if (buffer == boundVertexBuffer) {
        if (buffer->vertexArray && glBindVertexArray)
            glBindVertexArray(0);
        boundVertexBuffer = nullptr;
        boundIndexBuffer = forcedRebindIndexBuffer();
    }
    // A GL name of zero means there is nothing to delete in GL, and just the record is freed.
    if (buffer->vertexArray && glDeleteVertexArrays)
        glDeleteVertexArrays(1, &buffer->vertexArray);
    if (buffer->glBuffer)
        glDeleteBuffers(1, &buffer->glBuffer);
    delete buffer;
}

void CEGL20Renderer::deleteIndexBuffer(CIndexBuffer* buffer)
{
    if (!buffer)
        return;
    // A freed address left in the record could later equal that of a new buffer and make it look
    // already bound.
    if (buffer == boundIndexBuffer)
        boundIndexBuffer = forcedRebindIndexBuffer();
    if (buffer->glBuffer)
        glDeleteBuffers(1, &buffer->glBuffer);
    delete buffer;
}

// --- index buffers -----------------------------------------------------------------------------

CIndexBuffer* CEGL20Renderer::makeIndexBuffer(int byteSize, const uint16_t* indices16, const uint32_t* indices32,
                                              bool dynamic)
{
    // Exactly one of the two index pointers is passed by each creator, and that tells 16-bit from
    // 32-bit indices. The size is in bytes: six indices take 12 bytes in the first form and 24 in
    // the second.
    CIndexBuffer* buffer = new CIndexBuffer;
    buffer->dynamic = dynamic;
    buffer->size = byteSize;
    buffer->indices16 = indices16;
    buffer->indices32 = indices32;
    // Making an index buffer also discards the record of the bound one, so getting a new buffer is
    // not free of side effects on binding state.
    boundIndexBuffer = forcedRebindIndexBuffer();
    return buffer;
}

CIndexBuffer* CEGL20Renderer::createIndexBuffer(int byteSize, const uint16_t* indices)
{
    return makeIndexBuffer(byteSize, indices, nullptr, false);
}

CIndexBuffer* CEGL20Renderer::createDynamicIndexBuffer(int byteSize, const uint16_t* indices)
{
    return makeIndexBuffer(byteSize, indices, nullptr, true);
}

CIndexBuffer* CEGL20Renderer::createIndexBuffer32(int byteSize, const uint32_t* indices)
{
    return makeIndexBuffer(byteSize, nullptr, indices, false);
}

CIndexBuffer* CEGL20Renderer::createDynamicIndexBuffer32(int byteSize, const uint32_t* indices)
{
    return makeIndexBuffer(byteSize, nullptr, indices, true);
}

// --- bone buffers (Mesa only) --------------------------------------------------------------------

CBoneBuffer* CEGL20Renderer::createBoneBuffer(int)
{
    // Callers must be ready for null, which is the answer on the OpenGL ES backend and wherever
    // indexed buffer binding is absent. The size argument is ignored, as each bone buffer has the
    // same fixed size.
    if (oglesBackendLive() || !glBindBufferBase)
        return nullptr;
    CBoneBuffer* buffer = new CBoneBuffer;
    glGenBuffers(1, &buffer->glBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer->glBuffer);
    // Null data reserves the storage without filling it, so the contents are undefined until
    // updateBoneBuffer() writes them.
    glBufferData(GL_UNIFORM_BUFFER, CBoneBuffer::byteSize, nullptr, GL_DYNAMIC_DRAW);
    return buffer;
}

void CEGL20Renderer::updateBoneBuffer(CBoneBuffer* buffer, const void* data, int byteCount)
{
    if (!buffer || oglesBackendLive())
        return;
    if (byteCount > CBoneBuffer::byteSize)
        byteCount = CBoneBuffer::byteSize;  // the buffer holds no more than that
    // The write starts at byte zero, and bytes beyond byteCount keep their earlier contents. The
    // buffer is left bound to GL_UNIFORM_BUFFER afterwards.
    glBindBuffer(GL_UNIFORM_BUFFER, buffer->glBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, byteCount, data);
}

void CEGL20Renderer::deleteBoneBuffer(CBoneBuffer* buffer)
{
    if (!buffer || oglesBackendLive())
        return;
    // The renderer keeps a plain pointer to the current bone buffer, so it is cleared before the
    // record is freed.
    if (buffer == currentBoneBuffer)
        currentBoneBuffer = nullptr;
    glDeleteBuffers(1, &buffer->glBuffer);
    delete buffer;
}

void CEGL20Renderer::setBoneBuffer(CBoneBuffer* buffer)
{
    // This records the choice without any GL call, and null clears it. The caller keeps ownership
    // and frees the buffer through deleteBoneBuffer().
    currentBoneBuffer = buffer;
}

// --- queries -----------------------------------------------------------------------------------

namespace {

CGpuQuery* makeQuery(CStateRenderer* owner, GLenum target)
{
    if (!glGenQueries || !glGetError)
        return nullptr;
    // Reads away an error left by an earlier call, which would otherwise be blamed on glGenQueries
    // below.
    glGetError();
    GLuint id = 0;
    glGenQueries(1, &id);
    if (glGetError() != GL_NO_ERROR)
        return nullptr;
    return new CGpuQuery(owner, target, id);
}

}  // namespace

CGpuQuery* CEGL20Renderer::createOcclusionQuery()
{
    // OpenGL ES counts no samples: its occlusion query tells whether any sample passed.
    return makeQuery(this, GL_ANY_SAMPLES_PASSED);
}

CGpuQuery* CEGL20Renderer::createAnySamplesQuery()
{
    // This is the same GL target as createOcclusionQuery() uses. GL allows one active query per
    // target, so queries from the two creators must not overlap.
    return makeQuery(this, GL_ANY_SAMPLES_PASSED);
}

void CEGL20Renderer::beginQuery(CGpuQuery* query)
{
    glBeginQuery(query->target, query->glQuery);
    // The flag stays set past endQuery() and is cleared when getQueryResult() fetches the value,
    // so it also covers the wait for the result.
    query->active = true;
}

void CEGL20Renderer::endQuery(CGpuQuery* query)
{
    glEndQuery(query->target);
}

int CEGL20Renderer::getQueryResult(CGpuQuery* query)
{
    query->active = false;
    GLuint value = 0;
    // Asking for the result waits until the GPU has it. Polling isQueryResultAvailable() first
    // avoids the stall, and the query must have been ended by then.
    glGetQueryObjectuiv(query->glQuery, GL_QUERY_RESULT, &value);
    return static_cast<int>(value);
}

bool CEGL20Renderer::isQueryResultAvailable(CGpuQuery* query)
{
    GLuint value = 0;
    glGetQueryObjectuiv(query->glQuery, GL_QUERY_RESULT_AVAILABLE, &value);
    return value == 1;
}

void CEGL20Renderer::deleteQuery(CGpuQuery* query)
{
    if (!query)
        return;
    glDeleteQueries(1, &query->glQuery);
    delete query;
}

// --- render targets ------------------------------------------------------------------------------

CRenderTarget* CEGL20Renderer::renderTargetEntry(int index)
{
    // The pointer leads into the renderer's own table, so callers must not delete it. An index
    // outside the table gives null.
    return index >= 0 && index < renderTargetTableSize ? &renderTargetTable[index] : nullptr;
}

void CEGL20Renderer::bindRenderTarget(CRenderTarget* target)
{
    // Binding the same target again costs nothing, but it also means the record must match GL.
    // Code here that binds framebuffers directly either restores the binding or forces a rebind.
    if (target == currentRenderTarget)
        return;
    if (target) {
        currentTargetWidth = target->width;
        currentTargetHeight = target->height;
        // Drawing goes to the multisampled storage, so the plain textures are treated as stale
        // from the moment of binding. The resolve waits until getRenderTargetTexture() or
        // getRenderTargetDepthTexture() asks for one.
        if (target->isMultisampled()) {
            target->colorDirty = true;
            target->depthDirty = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        if (mesaBackendLive())
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
        currentRenderTarget = target;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        currentRenderTarget = nullptr;
        // Null selects the default framebuffer, whose size comes from the surface. With no surface
        // the previous target's size stays in place.
        if (surface) {
            currentTargetWidth = surface->width;
            currentTargetHeight = surface->height;
        }
    }
    // Drawn upside down, the triangles wind the other way round, and the viewport asked for
    // lies at the other end of the target.
    const bool upsideDown = target && target->upsideDown;
    // The winding is changed only when the orientation differs from the last one. Going from one
    // upside-down target to another leaves GL_CW set, and going back to the screen restores
    // GL_CCW.
    const bool turned = upsideDown != drawingUpsideDown;
    if (turned) {
        drawingUpsideDown = upsideDown;
        glFrontFace(upsideDown ? GL_CW : GL_CCW);
    }
    // A negative third value means no viewport has been recorded, so none is issued. Otherwise it
    // is issued again on each change of target, because its place can depend on the target.
    if (viewport[2] >= 0)
        issueViewport();
    // The scissor box stays where GL holds it unless it lies elsewhere in this target.
    if (scissor[2] >= 0 && (turned || upsideDown))
        issueScissor();
}

void CEGL20Renderer::resolveColor(CRenderTarget* target)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->resolveFramebuffer);
    // The loop ends at the first empty slot, so colour textures must be packed from slot 0. Each
    // gets its own blit, since a blit reads from a single read buffer.
    for (int i = 0; i < CRenderTarget::maxColorTextures && target->colorTextures[i]; ++i) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        CTexture* texture = target->colorTextures[i];
        if (glReadBuffer)
            glReadBuffer(attachment);
        if (glDrawBuffers) {
            // One draw buffer at attachment i: the OpenGL ES form of selecting it alone.
            GLenum buffers[CRenderTarget::maxColorTextures] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE,
                                                               GL_NONE, GL_NONE, GL_NONE, GL_NONE};
            // For i = 2 the list is none, none, attachment 2, with a count of 3. OpenGL ES accepts
            // attachment i only at position i.
            buffers[i] = attachment;
            glDrawBuffers(i + 1, buffers);
        }
        // Source and destination rectangles are the same because a multisample resolve cannot
        // scale in OpenGL ES.
        if (glBlitFramebuffer)
            glBlitFramebuffer(0, 0, texture->width, texture->height, 0, 0, texture->width, texture->height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // currentRenderTarget was not changed above, so GL is put back to match it directly.
    // bindRenderTarget() would see the same target and return early.
    glBindFramebuffer(GL_FRAMEBUFFER, currentRenderTarget ? currentRenderTarget->framebuffer : 0);
    target->colorDirty = false;
}

void CEGL20Renderer::resolveDepth(CRenderTarget* target)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->resolveFramebuffer);
    CTexture* depth = target->depthTexture;
    // Depth has one attachment and needs no buffer selection. GL permits only GL_NEAREST when
    // depth is blitted.
    if (glBlitFramebuffer && depth)
        glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, currentRenderTarget ? currentRenderTarget->framebuffer : 0);
    target->depthDirty = false;
}

CTexture* CEGL20Renderer::getRenderTargetTexture(CRenderTarget* target, int index)
{
    if (!target)
        return nullptr;
    // The resolve covers all the colour textures at once, whichever index is asked for, so asking
    // for the next one causes no second resolve.
    if (target->colorDirty)
        resolveColor(target);
    return index >= 0 && index < CRenderTarget::maxColorTextures ? target->colorTextures[index] : nullptr;
}

CTexture* CEGL20Renderer::getRenderTargetDepthTexture(CRenderTarget* target)
{
    if (!target || !target->depthTexture || target->depthIsRenderbuffer)
        return nullptr;  // a depth renderbuffer cannot be sampled
    if (target->depthDirty)
        resolveDepth(target);
    return target->depthTexture;
}

void CEGL20Renderer::shareDepthTexture(CRenderTarget* target, CRenderTarget* source)
{
    if (!target || !source || !source->depthTexture || source->depthIsRenderbuffer)
        return;  // a renderbuffer is no texture to attach
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // A multisampled source has two depth textures to share. The multisampled one goes to the
    // target's drawing framebuffer, then the resolve framebuffer is bound so that the attachment
    // below puts the plain one there. For other sources that attachment goes straight to the
    // drawing framebuffer.
    if (source->isMultisampled() && source->multisampleDepthId != 0xFFFFFFFFu) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE,
                               source->multisampleDepthId, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, target->resolveFramebuffer);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           static_cast<GLuint>(source->depthTexture->glId), 0);
    CRenderTarget* previous = currentRenderTarget;
    // GL now has another framebuffer bound than the record says. The marker differs from both null
    // and a real target, so bindRenderTarget() cannot return early. The target's own depthTexture
    // field is unchanged, so deleting the target does not release the source's texture.
    currentRenderTarget = forcedRebindRenderTarget();
    bindRenderTarget(previous);
}

int CEGL20Renderer::getMaxSamples()
{
    if (oglesBackendLive())
        return 0;
    // A negative value means GL has not been asked yet. Later calls return the stored answer,
    // including a stored zero.
    if (maxSamples >= 0)
        return maxSamples;
    maxSamples = 0;
    if (glGetInternalformativ && glTexStorage2DMultisample) {
        GLint colour = 0, depth = 0;
        // GL lists sample counts from highest to lowest, so room for one value yields the maximum.
        // Colour and depth must share a count: with 8 for colour and 4 for depth the result is 4.
        // The zero starting values stand if GL writes nothing.
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, GL_RGB8, GL_SAMPLES, 1, &colour);
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, GL_DEPTH_COMPONENT16, GL_SAMPLES, 1, &depth);
        maxSamples = colour < depth ? colour : depth;
    }
    return maxSamples;
}

bool CEGL20Renderer::multisamplingCostly()
{
    // Negative means unknown, so the check runs once and its answer is kept as 0 or 1. Without
    // glGetString the answer is 0.
    if (softwareRasteriser < 0)
        softwareRasteriser = glGetString && CGLPassTimer::softwareRasteriser() ? 1 : 0;
    return softwareRasteriser == 1;
}

void CEGL20Renderer::deleteRenderTarget(CRenderTarget* target)
{
    if (!target || target->isFree)
        return;  // a second delete must not take GL names that others may hold by now
    if (target == currentRenderTarget) {
        // The binding record must not name a freed target, or the next target's bind is skipped.
        bindRenderTarget(nullptr);
    }
    glDeleteFramebuffers(1, &target->framebuffer);
    // The loop variable is a reference, so clearing it empties the slot in the target itself and
    // no released texture stays reachable there.
    for (CTexture*& texture : target->colorTextures) {
        releaseOwnedTexture(texture, false);
        texture = nullptr;
    }
    // A depth renderbuffer is deleted as one, never as a texture.
    releaseOwnedTexture(target->depthTexture, target->depthIsRenderbuffer);
    target->depthTexture = nullptr;
    target->depthIsRenderbuffer = false;
    if (target->isMultisampled()) {
        glDeleteFramebuffers(1, &target->resolveFramebuffer);
        target->resolveFramebuffer = 0;
        // An id of 0xFFFFFFFF marks a multisampled texture that does not exist and must not reach
        // glDeleteTextures. These are raw GL names, not CTexture objects, so they are deleted
        // directly.
        for (GLuint& id : target->multisampleColorIds)
            if (id != 0xFFFFFFFFu)
                glDeleteTextures(1, &id);
        if (target->multisampleDepthId != 0xFFFFFFFFu)
            glDeleteTextures(1, &target->multisampleDepthId);
    }
    // The record is marked free and not deleted, which lets the check at the top recognise a
    // repeated delete.
    target->isFree = true;
}
