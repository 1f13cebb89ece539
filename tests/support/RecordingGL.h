#pragma once

#include "GLFunctionTable.h"

#include <map>
#include <string>
#include <vector>

// Points every entry of GLFunctionTable at a recorder for its lifetime (the previous pointers come
// back afterwards). Each call is kept as one line: the function's name followed by its arguments,
// numbers in decimal, floats as "%g", pointers as "p" (null as "0"), e.g. "glBindTexture 3553 5"; glDrawBuffers
// lists its entries after the pointer.
// Functions that hand out values answer plausibly: names count up from 1, status queries report
// success, glGetError reports no error, integer and float queries read `integers` / `floats`.
class RecordingGL
{
public:
    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    std::vector<std::string> calls;
    bool countOnly = false;  // keep no lines, only count the calls (for benchmarks)
    long callCount = 0;      // every call, counted also while lines are kept

    int count(const std::string& name) const;  // calls of that function
    std::vector<std::string> callsOf(const std::string& name) const;
    void clear() { calls.clear(); }
    bool has(const std::string& line) const;  // a call line exactly so

    // The recorder's address for a name (null for a name the table does not have).
    void* address(const char* name) const;
    void remove(const char* name);  // the entry reads null, as in a context without it

    // Answers of the query functions.
    std::map<GLenum, GLint> integers;
    std::map<GLenum, GLfloat> floats;
    std::map<GLenum, std::string> strings;
    std::map<std::string, GLint> uniformLocations;    // glGetUniformLocation by name; default -1
    std::map<std::string, GLint> attributeLocations;  // glGetAttribLocation by name; default -1
    std::vector<GLenum> pendingErrors;                // glGetError answers these first, then 0
    // glGetError answers failingCallError when the call just before it was one of failingCall
    // (a function name; empty: none), e.g. to make a texture storage fail.
    std::string failingCall;
    GLenum failingCallError = GL_INVALID_OPERATION;
    GLint compileStatus = GL_TRUE;
    GLint linkStatus = GL_TRUE;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    GLuint nextName = 1;

    static RecordingGL* current;
};
