/*
 * Holds the list of GL functions once, as a macro that takes another macro, and expands it
 * wherever the entries are needed: here for the types and declarations, in GLFunctionTable.cpp for
 * the definitions and in GLContext.cpp for the lookup. Adding a function is thus one new line in
 * the list, and the three uses cannot drift apart. An optional function also needs a row in the
 * availability table of GLContext.cpp. The prototypes of the GL header are switched off because
 * unqualified calls would otherwise be ambiguous between its functions and these pointers.
 */
#pragma once

// The GL entry points of the program: one pointer per GL function, filled by createGLContext
// (GLContext.h) from the context that won. Every GL call of the program goes through them, so a
// test can record or count calls by pointing them at its own functions.
//
// Optional entries stay null when the context lacks the function; every caller of an optional
// entry tests it first. Renderer files write `using namespace GLFunctionTable;` and then call
// `glClear(...)` as usual. The pointers live in a namespace so that they never collide with the
// symbols of a GL library that is linked into the same program.

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0  // types and enums only: the functions are the pointers below
#endif
#include <GLES3/gl3.h>

// Enums of OpenGL ES 3.1, of extensions and of desktop GL that the renderer names; the
// renderer only passes the ones the live context accepts.
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
// The upper limit for the per-texture value above, read with glGetFloatv. Both names belong to the
// anisotropic filtering extension; without it GL answers with GL_INVALID_ENUM, so the extension
// has to be checked before either is used.
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_SHADER_BINARY_FORMAT_SPIR_V
// The format argument that tells glShaderBinary the data is SPIR-V. Such a shader must then be
// specialized, which names its entry point, before its program is linked. Both functions are
// optional entries, so a caller needs both pointers to be non-null.
#define GL_SHADER_BINARY_FORMAT_SPIR_V 0x9551
#endif
#ifndef GL_BGRA_EXT
// Pixels with blue as the first byte and red as the third. Core OpenGL ES does not take this order
// in glTexImage2D. Where the ES extension for BGRA textures allows it, the internal format must be
// BGRA as well, whereas desktop GL pairs it with an RGBA internal format.
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_TEXTURE_2D_MULTISAMPLE
// A texture target that exists from OpenGL ES 3.1, in line with the 31 given for
// glTexStorage2DMultisample in the availability table. Textures of this kind have no mipmaps and
// no filtering; shaders fetch single samples from them.
#define GL_TEXTURE_2D_MULTISAMPLE 0x9100
#endif
#ifndef GL_SAMPLES_PASSED
// A desktop query target that counts the samples passing the depth test. OpenGL ES 3.0 has only
// GL_ANY_SAMPLES_PASSED, which answers yes or no, so a non-null glBeginQuery does not prove that
// this target is accepted.
#define GL_SAMPLES_PASSED 0x8914
#endif
#ifndef GL_MAX_VARYING_FLOATS
#define GL_MAX_VARYING_FLOATS 0x8B4B
#endif
#ifndef GL_MAX_UNIFORM_LOCATIONS
// Known from OpenGL ES 3.1. On a 3.0 context glGetIntegerv reports an error and leaves the output
// variable untouched, so a caller must give that variable a value first.
#define GL_MAX_UNIFORM_LOCATIONS 0x826E
#endif
#ifndef GL_NUM_SHADING_LANGUAGE_VERSIONS
// A desktop GL query for how many shading language versions can be listed. The versions are then
// read one by one with glGetStringi, whose index runs from 0 to the count minus 1; glGetStringi is
// an optional entry.
#define GL_NUM_SHADING_LANGUAGE_VERSIONS 0x82E9
#endif
#ifndef GL_MULTISAMPLE
// A desktop switch for glEnable and glDisable. Core OpenGL ES has no such switch: multisampling is
// in effect whenever the render target has samples, and passing this value without the matching
// extension only raises an error.
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_TIME_ELAPSED_EXT
// The query target that measures GPU time in nanoseconds between glBeginQuery and glEndQuery. A
// result read as 32 bits reaches its limit at about 4.29 seconds, which is why the list also has
// the 64-bit glGetQueryObjectui64vEXT.
#define GL_TIME_ELAPSED_EXT 0x88BF
#endif
#ifndef GL_GPU_DISJOINT_EXT
// Read with glGetIntegerv beside timer queries. A nonzero value means that something such as a
// clock change disturbed the GPU, and the timings taken meanwhile must be thrown away. Reading it
// also resets it, so one reader should pass the answer on to the others.
#define GL_GPU_DISJOINT_EXT 0x8FBB
#endif

// Every entry as X(required, name, result, parameter list), in the order of lookup.
// required is 1 when a context without the function is refused, 0 when the entry is optional.
// clang-format off
#define QV_GL_FUNCTIONS(X) \
    X(0, glShaderBinary, void, (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length)) \
    X(0, glSpecializeShaderARB, void, (GLuint shader, const GLchar* entryPoint, GLuint constantCount, const GLuint* constantIndex, const GLuint* constantValue)) \
    X(0, glDrawBuffer, void, (GLenum buffer)) \
    X(0, glReadBuffer, void, (GLenum source)) \
    X(1, glClear, void, (GLbitfield mask)) \
    X(1, glClearColor, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(1, glCullFace, void, (GLenum mode)) \
    X(1, glFrontFace, void, (GLenum mode)) \
    X(1, glViewport, void, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(1, glDrawArrays, void, (GLenum mode, GLint first, GLsizei count)) \
    X(1, glScissor, void, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(1, glDrawElements, void, (GLenum mode, GLsizei count, GLenum type, const void* indices)) \
    X(1, glBindTexture, void, (GLenum target, GLuint texture)) \
    X(1, glTexParameteri, void, (GLenum target, GLenum name, GLint value)) \
    X(1, glDeleteTextures, void, (GLsizei count, const GLuint* textures)) \
    X(1, glBlendFunc, void, (GLenum source, GLenum destination)) \
    X(1, glColorMask, void, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)) \
    X(1, glEnable, void, (GLenum capability)) \
    X(1, glDisable, void, (GLenum capability)) \
    X(1, glDepthFunc, void, (GLenum function)) \
    X(1, glDepthMask, void, (GLboolean flag)) \
    X(1, glGetString, const GLubyte*, (GLenum name)) \
    X(1, glGetIntegerv, void, (GLenum name, GLint* values)) \
    X(1, glGenTextures, void, (GLsizei count, GLuint* textures)) \
    X(1, glTexImage2D, void, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)) \
    X(1, glTexParameterf, void, (GLenum target, GLenum name, GLfloat value)) \
    X(1, glGetFloatv, void, (GLenum name, GLfloat* values)) \
    X(0, glGetError, GLenum, ()) \
    X(1, glActiveTexture, void, (GLenum unit)) \
    X(1, glEnableVertexAttribArray, void, (GLuint index)) \
    X(1, glDisableVertexAttribArray, void, (GLuint index)) \
    X(1, glVertexAttribPointer, void, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)) \
    X(0, glVertexAttribIPointer, void, (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer)) \
    X(0, glClientActiveTexture, void, (GLenum unit)) \
    X(1, glUniform1i, void, (GLint location, GLint value)) \
    X(1, glUniform1iv, void, (GLint location, GLsizei count, const GLint* values)) \
    X(1, glUniform1f, void, (GLint location, GLfloat value)) \
    X(1, glUniform1fv, void, (GLint location, GLsizei count, const GLfloat* values)) \
    X(1, glUniform2f, void, (GLint location, GLfloat x, GLfloat y)) \
    X(1, glUniform2fv, void, (GLint location, GLsizei count, const GLfloat* values)) \
    X(1, glUniform3f, void, (GLint location, GLfloat x, GLfloat y, GLfloat z)) \
    X(1, glUniform3fv, void, (GLint location, GLsizei count, const GLfloat* values)) \
    X(1, glUniform4f, void, (GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(1, glUniform4fv, void, (GLint location, GLsizei count, const GLfloat* values)) \
    X(1, glUniformMatrix4fv, void, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)) \
    X(1, glGetAttribLocation, GLint, (GLuint program, const GLchar* name)) \
    X(1, glGetUniformLocation, GLint, (GLuint program, const GLchar* name)) \
    X(1, glCreateShader, GLuint, (GLenum type)) \
    X(1, glShaderSource, void, (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)) \
    X(1, glCompileShader, void, (GLuint shader)) \
    X(1, glDeleteShader, void, (GLuint shader)) \
    X(1, glGetShaderiv, void, (GLuint shader, GLenum name, GLint* values)) \
    X(1, glGetShaderInfoLog, void, (GLuint shader, GLsizei bufferSize, GLsizei* length, GLchar* infoLog)) \
    X(1, glCreateProgram, GLuint, ()) \
    X(1, glAttachShader, void, (GLuint program, GLuint shader)) \
    X(1, glLinkProgram, void, (GLuint program)) \
    X(1, glUseProgram, void, (GLuint program)) \
    X(1, glDeleteProgram, void, (GLuint program)) \
    X(1, glGenBuffers, void, (GLsizei count, GLuint* buffers)) \
    X(1, glBindBuffer, void, (GLenum target, GLuint buffer)) \
    X(1, glBufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
    X(1, glBufferSubData, void, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data)) \
    X(1, glDeleteBuffers, void, (GLsizei count, const GLuint* buffers)) \
    X(1, glIsRenderbuffer, GLboolean, (GLuint renderbuffer)) \
    X(1, glBindRenderbuffer, void, (GLenum target, GLuint renderbuffer)) \
    X(1, glDeleteRenderbuffers, void, (GLsizei count, const GLuint* renderbuffers)) \
    X(1, glGenRenderbuffers, void, (GLsizei count, GLuint* renderbuffers)) \
    X(1, glRenderbufferStorage, void, (GLenum target, GLenum internalFormat, GLsizei width, GLsizei height)) \
    X(0, glRenderbufferStorageMultisample, void, (GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height)) \
    X(1, glGetRenderbufferParameteriv, void, (GLenum target, GLenum name, GLint* values)) \
    X(1, glIsFramebuffer, GLboolean, (GLuint framebuffer)) \
    X(1, glBindFramebuffer, void, (GLenum target, GLuint framebuffer)) \
    X(1, glDeleteFramebuffers, void, (GLsizei count, const GLuint* framebuffers)) \
    X(1, glGenFramebuffers, void, (GLsizei count, GLuint* framebuffers)) \
    X(1, glCheckFramebufferStatus, GLenum, (GLenum target)) \
    X(0, glFramebufferTexture1D, void, (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level)) \
    X(1, glFramebufferTexture2D, void, (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level)) \
    X(0, glFramebufferTexture3D, void, (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level, GLint zOffset)) \
    X(1, glFramebufferRenderbuffer, void, (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer)) \
    X(1, glGetFramebufferAttachmentParameteriv, void, (GLenum target, GLenum attachment, GLenum name, GLint* values)) \
    X(1, glGenerateMipmap, void, (GLenum target)) \
    X(0, glTexImage2DMultisample, void, (GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height, GLboolean fixedSampleLocations)) \
    X(0, glTexStorage2D, void, (GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height)) \
    X(0, glTexSubImage2D, void, (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)) \
    X(0, glTexStorage2DMultisample, void, (GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height, GLboolean fixedSampleLocations)) \
    X(0, glBlitFramebuffer, void, (GLint sourceX0, GLint sourceY0, GLint sourceX1, GLint sourceY1, GLint targetX0, GLint targetY0, GLint targetX1, GLint targetY1, GLbitfield mask, GLenum filter)) \
    X(0, glGenQueries, void, (GLsizei count, GLuint* queries)) \
    X(0, glBeginQuery, void, (GLenum target, GLuint query)) \
    X(0, glEndQuery, void, (GLenum target)) \
    X(0, glDeleteQueries, void, (GLsizei count, const GLuint* queries)) \
    X(0, glGetQueryObjectuiv, void, (GLuint query, GLenum name, GLuint* values)) \
    X(0, glGetQueryObjectiv, void, (GLuint query, GLenum name, GLint* values)) \
    X(0, glGetQueryObjectui64vEXT, void, (GLuint query, GLenum name, GLuint64* values)) \
    X(0, glFinish, void, ()) \
    X(0, glFlush, void, ()) \
    X(0, glFenceSync, GLsync, (GLenum condition, GLbitfield flags)) \
    X(0, glClientWaitSync, GLenum, (GLsync sync, GLbitfield flags, GLuint64 timeout)) \
    X(0, glDeleteSync, void, (GLsync sync)) \
    X(0, glGetStringi, const GLubyte*, (GLenum name, GLuint index)) \
    X(0, glGetInternalformativ, void, (GLenum target, GLenum internalFormat, GLenum name, GLsizei bufferSize, GLint* values)) \
    X(0, glBindVertexArray, void, (GLuint array)) \
    X(0, glDeleteVertexArrays, void, (GLsizei count, const GLuint* arrays)) \
    X(0, glGenVertexArrays, void, (GLsizei count, GLuint* arrays)) \
    X(0, glIsVertexArray, GLboolean, (GLuint array)) \
    X(0, glDrawBuffers, void, (GLsizei count, const GLenum* buffers)) \
    X(0, glGetProgramiv, void, (GLuint program, GLenum name, GLint* values)) \
    X(0, glPointSize, void, (GLfloat size)) \
    X(0, glReadPixels, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(0, glGetTexImage, void, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels)) \
    X(0, glGetUniformBlockIndex, GLuint, (GLuint program, const GLchar* blockName)) \
    X(0, glUniformBlockBinding, void, (GLuint program, GLuint blockIndex, GLuint binding)) \
    X(0, glBindBufferBase, void, (GLenum target, GLuint index, GLuint buffer)) \
    X(0, glGetProgramInfoLog, void, (GLuint program, GLsizei bufferSize, GLsizei* length, GLchar* infoLog))
// clang-format on

namespace GLFunctionTable {

// For glClear this gives the alias glClearFunction, a pointer to void(GLbitfield mask), and then
// an extern pointer glClear of that type. The alias comes first because the declaration uses it,
// and the lookup casts to it later. GL_APIENTRY keeps the calling convention the GL library
// expects; without it calls could break on platforms where that differs from the default. The
// parameter list travels as one macro argument because its commas stand inside parentheses.
#define QV_GL_DECLARE(required, name, result, parameters)                                                              \
    using name##Function = result(GL_APIENTRY*) parameters;                                                            \
    extern name##Function name;
// Only declarations come from this expansion, so the header can be included in many sources; the
// storage is defined once in GLFunctionTable.cpp. The required flag plays no part here and matters
// only to the lookup.
QV_GL_FUNCTIONS(QV_GL_DECLARE)
#undef QV_GL_DECLARE

}  // namespace GLFunctionTable
