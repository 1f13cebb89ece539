// Render state, viewport, clears, matrices, plain uniforms, fog and presentation.
#include "CEGL20Renderer.h"

#include "CFog.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "RenderView.h"
#include "Matrix4.h"
#include "RenderSurface.h"
#include "Vector3D.h"

#include <utility>

using namespace GLFunctionTable;

namespace {

// The single-value setters pass their values through these (GL reads arrays).
float uniformBuffer1[1];
// These buffers are shared by all calls, which works because glUniform copies the values before it
// returns, so nothing has to survive until the next setter.
float uniformBuffer2[2];
float uniformBuffer3[3];
float uniformBuffer4[4];

}  // namespace

// --- state -------------------------------------------------------------------------------------

void CEGL20Renderer::setBlendMode(int mode)
{
    // Only the blend function is chosen here; whether GL_BLEND is on at all is decided in
    // setOpaqueDrawing.
    if (mode == blendMode)
        return;
    blendMode = mode;
    switch (mode) {
    case 1: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    // The result is source times destination, so 0.5 drawn over 0.8 leaves 0.4 and white leaves
    // the picture unchanged.
    case 3: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    // The destination is kept and the product added to it, so 0.5 over 0.4 gives 0.2 + 0.4 = 0.6:
    // the picture can only get brighter.
    case 4: glBlendFunc(GL_DST_COLOR, GL_ONE); break;
    case 5: glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA); break;
    default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

// Blending goes off only if the caller asks for it and the texture, when there is one, is marked
// opaque. A null texture does not stand in the way, while a texture that is not opaque keeps
// blending on even when on is true.
void CEGL20Renderer::setOpaqueDrawing(bool on, const CTexture* texture)
{
    on = on && (!texture || texture->opaque);
    if (on == blendingOff)
        return;
    blendingOff = on;
    if (on)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
}

void CEGL20Renderer::setCullMode(int mode)
{
    if (mode == cullMode)
        return;
    // Mode 2 is the one mode that disables culling, so leaving it must enable culling again. The
    // test needs the old value and therefore has to come before cullMode is overwritten.
    if (cullMode == 2)
        glEnable(GL_CULL_FACE);
    cullMode = mode;
    switch (mode) {
    case 2:
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case 1: glCullFace(GL_FRONT); break;
    // With both faces culled no triangle is drawn, though lines and points still are.
    case 3: glCullFace(GL_FRONT_AND_BACK); break;
    default: glCullFace(GL_BACK); break;
    }
}

void CEGL20Renderer::setDepthTest(bool on)
{
    if (on == depthTestFlag)
        return;
    depthTestFlag = on;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void CEGL20Renderer::setDepthMask(bool on)
{
    if (on == depthWriteFlag)
        return;
    depthWriteFlag = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// The depth function is cached apart from the depth test flag, so it can be set while the test is
// off and applies once the test is enabled.
void CEGL20Renderer::setDepthFuncAlways()
{
    if (depthFunction == GL_ALWAYS)
        return;
    depthFunction = GL_ALWAYS;
    glDepthFunc(GL_ALWAYS);
}

void CEGL20Renderer::setDepthFuncLessEqual()
{
    if (depthFunction == GL_LEQUAL)
        return;
    depthFunction = GL_LEQUAL;
    glDepthFunc(GL_LEQUAL);
}

void CEGL20Renderer::setScissorTest(bool on)
{
    if (on == scissorFlag)
        return;
    scissorFlag = on;
    if (on)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

// The casts drop the fraction, so 10.9 becomes 10. The rectangle is kept as the caller gave it,
// and issueScissor does any turning, so it can be issued again for a target of another
// orientation.
void CEGL20Renderer::setScissor(float x, float y, float width, float height)
{
    scissor[0] = static_cast<int>(x);
    scissor[1] = static_cast<int>(y);
    scissor[2] = static_cast<int>(width);
    scissor[3] = static_cast<int>(height);
    issueScissor();
}

void CEGL20Renderer::issueScissor()
{
    // GL counts rows from the bottom edge, so for an upside-down target the rectangle is mirrored
    // within the target height: y 100 and height 50 in a target of 600 become 600 - 100 - 50 =
    // 450.
    const int y = drawingUpsideDown ? currentTargetHeight - scissor[1] - scissor[3] : scissor[1];
    glScissor(scissor[0], y, scissor[2], scissor[3]);
}

// This compares the rectangle as requested, before any turning. A change of orientation or target
// height under an unchanged rectangle returns early here, so it takes a direct call to
// issueViewport to reach GL.
void CEGL20Renderer::setViewport(int x, int y, int width, int height)
{
    if (viewport[0] == x && viewport[1] == y && viewport[2] == width && viewport[3] == height)
        return;
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    issueViewport();
}

// A second cache holds what GL was really given. It differs from viewport when the target is
// upside down, because y is then mirrored within currentTargetHeight, so both must be kept in step
// with their own values.
void CEGL20Renderer::issueViewport()
{
    const int y = drawingUpsideDown ? currentTargetHeight - viewport[1] - viewport[3] : viewport[1];
    if (issuedViewport[0] == viewport[0] && issuedViewport[1] == y && issuedViewport[2] == viewport[2] &&
        issuedViewport[3] == viewport[3])
        return;
    issuedViewport[0] = viewport[0];
    issuedViewport[1] = y;
    issuedViewport[2] = viewport[2];
    issuedViewport[3] = viewport[3];
    glViewport(viewport[0], y, viewport[2], viewport[3]);
}

void CEGL20Renderer::restoreViewport()
{
    setViewport(viewportX, viewportY, viewportWidth, viewportHeight);
}

// Units count from zero and are added to GL_TEXTURE0, so unit 3 selects GL_TEXTURE3.
void CEGL20Renderer::setActiveTexture(int unit)
{
    if (unit == activeTextureUnit)
        return;
    activeTextureUnit = unit;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void CEGL20Renderer::setReservedUniformFlag(int flag)
{
    // No program declares the uniform this would address: only the cache changes.
    reservedUniformFlag = flag;
}

void CEGL20Renderer::setTexCoordSetFlag(int, int) {}
void CEGL20Renderer::setReservedStateA(int) {}
void CEGL20Renderer::setReservedStateB(int) {}
void CEGL20Renderer::setReservedStateC() {}
void CEGL20Renderer::setReservedStatePair(int, int) {}
void CEGL20Renderer::setMaterialParameter(uint32_t) {}

// --- clears ------------------------------------------------------------------------------------

void CEGL20Renderer::clearScreen()
{
    // glClear respects the scissor rectangle, so the test is lifted to reach the whole target.
    // scissorFlag itself stays unchanged, which is how the second check knows to turn the test on
    // again.
    if (scissorFlag)
        glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissorFlag)
        glEnable(GL_SCISSOR_TEST);
}

void CEGL20Renderer::clearDepthBuffer()
{
    // The depth mask applies to clears too: with depth writes off through setDepthMask this call
    // leaves the depth buffer as it was.
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Unlike clearScreen this leaves the scissor test alone, so with it enabled only the scissor
// rectangle is cleared.
void CEGL20Renderer::clearColorBuffer()
{
    glClear(GL_COLOR_BUFFER_BIT);
}

// --- uniforms ----------------------------------------------------------------------------------

void CEGL20Renderer::setUniformMatrix4(int location, bool transpose, const Matrix4& matrix)
{
    glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, matrix.data());
}

// Like the other uniform setters, this writes to the program in use, so the right program must be
// bound first. GL silently ignores location -1, so a uniform the program lacks needs no check.
void CEGL20Renderer::setUniform3f(int location, float x, float y, float z)
{
    uniformBuffer3[0] = x;
    uniformBuffer3[1] = y;
    uniformBuffer3[2] = z;
    glUniform3fv(location, 1, uniformBuffer3);
}

// count is the number of vectors, not of floats: a count of 2 reads six floats from values.
void CEGL20Renderer::setUniform3fv(int location, int count, const float* values)
{
    glUniform3fv(location, count, values);
}

void CEGL20Renderer::setUniform2f(int location, float x, float y)
{
    uniformBuffer2[0] = x;
    uniformBuffer2[1] = y;
    glUniform2fv(location, 1, uniformBuffer2);
}

void CEGL20Renderer::setUniform2fv(int location, int count, const float* values)
{
    glUniform2fv(location, count, values);
}

void CEGL20Renderer::setUniform4f(int location, float x, float y, float z, float w)
{
    uniformBuffer4[0] = x;
    uniformBuffer4[1] = y;
    uniformBuffer4[2] = z;
    uniformBuffer4[3] = w;
    glUniform4fv(location, 1, uniformBuffer4);
}

void CEGL20Renderer::setUniform4fv(int location, int count, const float* values)
{
    glUniform4fv(location, count, values);
}

void CEGL20Renderer::setUniform1i(int location, int value)
{
    glUniform1i(location, value);
}

void CEGL20Renderer::setUniform1f(int location, float value)
{
    uniformBuffer1[0] = value;
    glUniform1fv(location, 1, uniformBuffer1);
}

void CEGL20Renderer::setUniform1fv(int location, int count, const float* values)
{
    glUniform1fv(location, count, values);
}

int CEGL20Renderer::getUniformLocation(CShaderProgram* program, const char* uniformName)
{
    // A null or freed program gives -1, the same answer GL gives for a name that is not an active
    // uniform, so callers have one case to handle.
    if (!program || program->isFree)
        return -1;
    return glGetUniformLocation(program->glProgram, uniformName);
}

// --- matrices ----------------------------------------------------------------------------------

void CEGL20Renderer::setModelMatrix(Matrix4* matrix)
{
    renderView.setModelMatrix(matrix, true);
}

void CEGL20Renderer::setViewMatrix(Matrix4* matrix)
{
    renderView.setViewMatrix(matrix, true);
}

void CEGL20Renderer::setProjectionMatrix(Matrix4* matrix)
{
    renderView.setProjectionMatrix(matrix, true);
}

// Each matrix is sent only if the bound program has a location for it, and the derived ones are
// computed only then. With no program bound nothing happens. The static matrices are scratch space
// overwritten by later calls.
void CEGL20Renderer::uploadMatrices(Matrix4& model, Matrix4& view)
{
    CShaderProgram* program = currentProgram;
    if (!program)
        return;
    const ShaderLocations& loc = program->loc;
    // Into an upside-down target the picture is turned over after the projection.
    static Matrix4 turned;
    Matrix4* projected = &renderView.projectionMatrix;
    if (drawingUpsideDown) {
        turned.copyFrom(renderView.projectionMatrix);
        // Elements 1, 5, 9 and 13 form the second row of the column-major matrix. Negating them
        // negates clip-space y, so a point at 0.5 lands at -0.5. The work is done on a copy, which
        // leaves the projection in renderView as it was.
        for (int column = 0; column < 4; ++column)
            turned.m[column * 4 + 1] = -turned.m[column * 4 + 1];
        // The projection upload below is skipped for a matrix not marked as changed, so the turned
        // copy has to be marked.
        turned.markChanged();
        projected = &turned;
    }
    Matrix4& projection = *projected;
    if (loc.uVMatrix >= 0)
        glUniformMatrix4fv(loc.uVMatrix, 1, GL_FALSE, view.data());
    if (loc.uMMatrix >= 0)
        glUniformMatrix4fv(loc.uMMatrix, 1, GL_FALSE, model.data());
    if (loc.uPMatrix >= 0 && projection.changed)
        glUniformMatrix4fv(loc.uPMatrix, 1, GL_FALSE, projection.data());

    static Matrix4 scratch;
    static Matrix4 product;
    if (loc.eyePos >= 0) {
        // The inverse of the view matrix takes the origin of view space to the camera's place in
        // the world: a view that only shifts by (0, 0, -5) gives the eye (0, 0, 5).
        Matrix4::inverse(scratch, view);
        Vector3D eye(0.0f, 0.0f, 0.0f);
        scratch.transform(eye);
        setUniform3f(loc.eyePos, eye.x, eye.y, eye.z);
    }
    if (loc.normalMatrix >= 0) {
        // Normals need the inverse transpose of the model matrix to stay perpendicular under
        // uneven scaling: a model stretched by 2 along x scales the x of its normals by 0.5.
        Matrix4::inverse(scratch, model);
        scratch.transpose();
        glUniformMatrix4fv(loc.normalMatrix, 1, GL_FALSE, scratch.data());
    }
    if (loc.uMVPMatrix >= 0) {
        Matrix4::multiply(product, projection, view);
        // The output is also the first operand, so Matrix4::multiply has to cope with that. The
        // product is projection * view * model, which applies the model matrix to a vertex first.
        Matrix4::multiply(product, product, model);
        glUniformMatrix4fv(loc.uMVPMatrix, 1, GL_FALSE, product.data());
    }
}

// --- fog, ambient colour, shininess --------------------------------------------------------------

void CEGL20Renderer::setFog(CFog* fog)
{
    // Fogs are compared by pointer, so passing the same object again does not send values changed
    // inside it.
    if (fog == currentFog)
        return;
    if (!fog) {
        currentFog = nullptr;
        enableFog(false);
        return;
    }
    // currentFog must be set before enableFog(true), which refuses to turn fog on without one.
    // When one fog replaces another, enableFog returns at once, but the new range and colour are
    // still sent.
    currentFog = fog;
    enableFog(true);
    if (currentProgram) {
        const ShaderLocations& loc = currentProgram->loc;
        setUniform1f(loc.fogStart, fog->start);
        setUniform1f(loc.fogEnd, fog->end);
        glUniform3fv(loc.fogColor, 1, fog->color);
    }
}

void CEGL20Renderer::enableFog(bool on)
{
    if (on == fogEnabledFlag)
        return;
    if (on && !currentFog)
        return;
    if (currentProgram)
        glUniform1i(currentProgram->loc.enableFog, on ? 1 : 0);
    fogEnabledFlag = on;
    fogFlag = on;
}

// The colour is remembered even with no program bound. Four components are stored, but the uniform
// takes only the first three.
void CEGL20Renderer::setAmbientColor(float red, float green, float blue)
{
    if (ambientColor[0] == red && ambientColor[1] == green && ambientColor[2] == blue)
        return;
    ambientColor[0] = red;
    ambientColor[1] = green;
    ambientColor[2] = blue;
    ambientColor[3] = 1.0f;
    if (currentProgram)
        glUniform3fv(currentProgram->loc.ambienteColor, 1, ambientColor);
}

// The cached value belongs to the program, because GL keeps uniform values per program. Without a
// bound program the value is dropped, not remembered.
void CEGL20Renderer::setShininess(float value)
{
    if (!currentProgram || value == currentProgram->shininess)
        return;
    if (currentProgram->loc.shininess >= 0)
        setUniform1f(currentProgram->loc.shininess, value);
    currentProgram->shininess = value;
}

// --- post-processing size, full-screen quads -----------------------------------------------------

void CEGL20Renderer::setPostProcessSize(CRenderTarget* target)
{
    // The target is recorded even when its size is unchanged; only the uniform updates below are
    // skipped then.
    postProcessTarget = target;
    if (!target || (target->width == postProcessWidth && target->height == postProcessHeight))
        return;
    postProcessWidth = target->width;
    postProcessHeight = target->height;
    const float width = static_cast<float>(postProcessWidth);
    const float height = static_cast<float>(postProcessHeight);
    // The compose program receives the size in pixels, the other two the size of one pixel: for
    // 1920 by 1080 that is 1920 and 1080 against about 0.00052 and 0.00093.
    const struct
    {
        CShaderProgram* program;
        float x, y;
    } programs[] = {
        {programCompose, width, height},
        {programFxaa, 1.0f / width, 1.0f / height},
        {programSsao, 1.0f / width, 1.0f / height},
    };
    for (const auto& entry : programs) {
        if (!entry.program)
            continue;
        // Uniform writes go to the program in use, so each program is bound before its values are
        // set. The last one bound stays bound when the method returns.
        bindProgram(entry.program);
        if (entry.program->loc.screenResX >= 0 && entry.program->loc.screenResY >= 0) {
            setUniform1f(entry.program->loc.screenResX, entry.x);
            setUniform1f(entry.program->loc.screenResY, entry.y);
        }
    }
}

void CEGL20Renderer::drawFullscreenQuad()
{
    drawFullscreenQuadVariant(true);
}

// The depth test stays off and the viewport stays at full target size afterwards; restoreViewport
// brings back the normal viewport. The program and textures must already be bound by the caller.
void CEGL20Renderer::drawFullscreenQuadVariant(bool first)
{
    bindVertexBuffer(first ? fullscreenQuad : fullscreenQuadFlipped);
    bindIndexBuffer(quadIndexBuffer);
    setDepthTest(false);
    if (currentRenderTarget)
        setViewport(0, 0, currentRenderTarget->width, currentRenderTarget->height);
    else if (surface)
        setViewport(0, 0, surface->width, surface->height);
    // Null is an offset of zero into the bound index buffer, and six indices make the two
    // triangles of the quad.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
}

void CEGL20Renderer::drawFullscreenCopy(CTexture* texture)
{
    // The render target that holds the texture as its first colour image, other than the one
    // drawn into.
    CRenderTarget* source = nullptr;
    // A null texture or a missing blit function ends the loop at once, which leads to the quad
    // below. The current target is excluded because a framebuffer cannot reliably be copied onto
    // itself.
    for (int i = 0; texture && glBlitFramebuffer && i < renderTargetTableSize; ++i) {
        CRenderTarget* entry = renderTargetEntry(i);
        if (!entry->isFree && entry->colorTextures[0] == texture && entry != currentRenderTarget)
            source = entry;
    }
    if (!source) {
        drawFullscreenQuad();
        return;
    }
    // The state the quad would leave, so that the caches read the same either way.
    bindVertexBuffer(fullscreenQuad);
    bindIndexBuffer(quadIndexBuffer);
    setDepthTest(false);
    const int width = currentRenderTarget ? currentRenderTarget->width : surface ? surface->width : 0;
    const int height = currentRenderTarget ? currentRenderTarget->height : surface ? surface->height : 0;
    setViewport(0, 0, width, height);
    // A copy of the same size is exact; a scaled one filters as the quad's texture does.
    const bool sameSize = source->width == width && source->height == height;
    // From an upside-down target onto the screen or a plain target, the rows are turned over.
    const bool turn = source->upsideDown != drawingUpsideDown;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source->isMultisampled() ? source->resolveFramebuffer : source->framebuffer);
    // Swapping the two destination y values makes the blit mirror the rows: for a height of 600
    // they run from 600 down to 0.
    glBlitFramebuffer(0, 0, source->width, source->height, 0, turn ? height : 0, width, turn ? 0 : height,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, currentRenderTarget ? currentRenderTarget->framebuffer : 0);
}

bool CEGL20Renderer::copyRenderTarget(CRenderTarget* source, CRenderTarget* target, bool depth)
{
    // Only the heights are compared here; the row copy checks the widths and everything else.
    if (!source || !target || source->height != target->height)
        return false;
    return copyRenderTargetRows(source, 0, target, 0, source->height, depth);
}

bool CEGL20Renderer::copyRenderTargetRows(CRenderTarget* source, int sourceRow, CRenderTarget* target, int targetRow,
                                          int rows, bool depth)
{
    // The row limits are written as subtractions so that a large start row cannot overflow a sum.
    // With a height of 600 and 200 rows, 400 is the last start row accepted.
    if (!glBlitFramebuffer || !source || !target || source == target || target->isMultisampled() ||
        source->width != target->width || rows <= 0 || sourceRow < 0 || targetRow < 0 ||
        sourceRow > source->height - rows || targetRow > target->height - rows)
        return false;
    if (depth &&
        (!source->depthTexture || !target->depthTexture || source->depthIsRenderbuffer != target->depthIsRenderbuffer))
        return false;
    // A multisampled source is copied from its resolved textures, resolved when drawn since.
    if (source->isMultisampled()) {
        // Resolving comes before the framebuffers are bound for the blit, so whatever bindings it
        // leaves do not matter.
        if (source->colorDirty)
            resolveColor(source);
        if (depth && source->depthDirty)
            resolveDepth(source);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source->isMultisampled() ? source->resolveFramebuffer : source->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
    // The rows count in the picture; an upside-down target holds them in reverse, so between
    // two of one orientation the copy is straight and between two of both it turns them over.
    int sourceY0 = sourceRow, sourceY1 = sourceRow + rows, targetY0 = targetRow, targetY1 = targetRow + rows;
    if (source->upsideDown) {
        // Rows 50 to 150 in an upside-down source of height 600 become y 550 down to 450. The
        // descending order is what turns the picture over when the target is plain.
        sourceY0 = source->height - sourceRow;
        sourceY1 = source->height - sourceRow - rows;
    }
    if (target->upsideDown) {
        targetY0 = target->height - targetRow;
        targetY1 = target->height - targetRow - rows;
    }
    if (source->upsideDown && target->upsideDown) {
        // Two reversed ranges already cancel out; swapping both only puts the coordinates in
        // ascending order, 450 to 550 in the example above.
        std::swap(sourceY0, sourceY1);
        std::swap(targetY0, targetY1);
    }
    // One size, one format: an exact copy, which the depth part needs.
    glBlitFramebuffer(0, sourceY0, source->width, sourceY1, 0, targetY0, target->width, targetY1,
                      GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0u), GL_NEAREST);
    // Both bindings return to the current target, or to the default framebuffer 0, so later
    // drawing goes where it did before.
    const GLuint bound = currentRenderTarget ? currentRenderTarget->framebuffer : 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, bound);
    return true;
}

// --- presentation --------------------------------------------------------------------------------

void CEGL20Renderer::swapBuffers()
{
    // The queue runs at most one frame ahead: a software rasteriser keeps every queued frame's
    // binned work in memory, hundreds of megabytes when the drawing outpaces it, and a later
    // frame would only show later.
    if (glFenceSync && glClientWaitSync && glDeleteSync) {
        if (frameFence) {
            // This waits for the fence of the previous frame, for at most 1000000000 nanoseconds,
            // which is one second. The flush bit makes sure the fence has been submitted. The
            // result is not examined, so after a timeout the frame is presented anyway.
            glClientWaitSync(static_cast<GLsync>(frameFence), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
            glDeleteSync(static_cast<GLsync>(frameFence));
        }
        swapGLBuffers();
        // Created after the swap, the fence covers all commands of this frame, and the next call
        // waits on it. On the first call there is none, so nothing is waited for.
        frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        return;
    }
    swapGLBuffers();
}

void CEGL20Renderer::flush()
{
    if (glFlush)
        glFlush();
}

void CEGL20Renderer::setSwapInterval(int mode)
{
    setGLSwapInterval(mode);
}
