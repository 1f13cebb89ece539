// The compile and link path over a scripted GL function table: no context needed.
#include "CShaderProgram.h"
#include "GLFunctionTable.h"
#include "ShaderCompiler.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A scripted GL: sources holding "BROKEN" fail to compile, the link status is set by the test,
// uniform locations come from a table; the calls that matter are recorded as text.
struct ScriptedGL
{
    // Holds deletions, program binds and uniform values. Compiling, attaching and linking leave
    // nothing here, so expected lists stay short.
    std::vector<std::string> calls;
    std::map<GLuint, std::string> sources;  // shader -> the three strings joined
    std::string infoLog = "0:1(1): error: syntax error";
    GLint linkStatus = 1;
    // The error that linking leaves behind for the next glGetError. It is separate from the link
    // status, so a test can set one without the other.
    GLenum linkError = GL_NO_ERROR;
    // Not counted up, unlike the shader names: each creation returns the same name until a test
    // changes it. Zero plays a failed creation.
    GLuint nextProgram = 40;
    GLuint nextShader = 10;
    GLenum pendingError = GL_NO_ERROR;
    std::map<std::string, GLint> uniforms = {
        {"sColor", 0},           {"shininess", 5},        {"combineBlendTex1", 6},
        {"combineBlendTex2", 7}, {"combineBlendTex3", 8}, {"lightPosFrag", 9},
    };
    std::map<std::string, GLint> attributes = {{"vPosition", 0}, {"vTexCoord", 1}};
};

// The fakes are plain functions and reach their state through this pointer, which is valid between
// SetUp and TearDown.
ScriptedGL* gl = nullptr;

// A second value of -1 means there is none and is left out of the text.
std::string callText(const char* name, long long a, long long b = -1)
{
    std::string text = std::string(name) + " " + std::to_string(a);
    if (b != -1)
        text += " " + std::to_string(b);
    return text;
}

GLuint fakeCreateShader(GLenum)
{
    return gl->nextShader++;
}
// The bar after each string keeps the borders visible, so a test can see the order and where one
// part ends. The lengths are ignored, so the strings must end in a zero.
void fakeShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint*)
{
    std::string joined;
    for (GLsizei i = 0; i < count; ++i)
        joined += std::string(strings[i]) + "|";
    gl->sources[shader] = joined;
}
void fakeCompileShader(GLuint) {}
void fakeGetShaderiv(GLuint shader, GLenum, GLint* value)
{
    *value = gl->sources[shader].find("BROKEN") == std::string::npos;
}
// Copies at most size - 1 characters. For a longer log it writes no closing zero, so the end of
// the text comes from the caller's buffer.
void fakeGetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log)
{
    std::strncpy(log, gl->infoLog.c_str(), static_cast<size_t>(size - 1));
}
void fakeDeleteShader(GLuint shader)
{
    gl->calls.push_back(callText("deleteShader", shader));
}
// Name 0 comes with an error for glGetError, as when GL is out of memory.
GLuint fakeCreateProgram()
{
    if (gl->nextProgram == 0)
        gl->pendingError = GL_OUT_OF_MEMORY;
    return gl->nextProgram;
}
void fakeAttachShader(GLuint, GLuint) {}
void fakeLinkProgram(GLuint)
{
    gl->pendingError = gl->linkError;
}
// Reading clears the error, as in GL, so a second read finds none.
GLenum fakeGetError()
{
    GLenum error = gl->pendingError;
    gl->pendingError = GL_NO_ERROR;
    return error;
}
// Queries other than the link status get 3, which is where the counts of attributes and uniforms
// in the success log come from.
void fakeGetProgramiv(GLuint, GLenum name, GLint* value)
{
    *value = name == GL_LINK_STATUS ? gl->linkStatus : 3;
}
void fakeGetProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log)
{
    std::strncpy(log, "error: vertexColor not written", static_cast<size_t>(size - 1));
}
void fakeDeleteProgram(GLuint program)
{
    gl->calls.push_back(callText("deleteProgram", program));
}
// GL answers -1 for a name the program does not use, and so does a name missing from the table.
GLint lookUp(const std::map<std::string, GLint>& table, const GLchar* name)
{
    auto found = table.find(name);
    return found == table.end() ? -1 : found->second;
}
GLint fakeGetAttribLocation(GLuint, const GLchar* name)
{
    return lookUp(gl->attributes, name);
}
GLint fakeGetUniformLocation(GLuint, const GLchar* name)
{
    return lookUp(gl->uniforms, name);
}
GLuint fakeGetUniformBlockIndex(GLuint, const GLchar*)
{
    return 2;
}
void fakeUseProgram(GLuint program)
{
    gl->calls.push_back(callText("useProgram", program));
}
void fakeUniform1i(GLint location, GLint value)
{
    gl->calls.push_back(callText("uniform1i", location, value));
}
void fakeUniform1fv(GLint location, GLsizei, const GLfloat* value)
{
    gl->calls.push_back(callText("uniform1fv", location, static_cast<long long>(*value * 100.0f + 0.5f)));
}
// The SPIR-V format is second in the list, so a check that looked at the first entry alone would
// miss it.
void fakeGetIntegerv(GLenum name, GLint* values)
{
    if (name == GL_NUM_SHADER_BINARY_FORMATS)
        values[0] = 2;
    else if (name == GL_SHADER_BINARY_FORMATS) {
        values[0] = 0x1234;
        values[1] = GL_SHADER_BINARY_FORMAT_SPIR_V;
    }
}
void fakeShaderBinary(GLsizei, const GLuint*, GLenum, const void*, GLsizei) {}
void fakeSpecializeShader(GLuint, const GLchar*, GLuint, const GLuint*, const GLuint*) {}

// Swaps the global GL function table for the fakes around each test. One macro list drives saving,
// clearing and restoring, so an entry added to it takes part in all three.
class ShaderCompiler : public ::testing::Test
{
protected:
    void SetUp() override
    {
#define QV_SAVE(required, name, result, parameters) saved.name = GLFunctionTable::name;
        QV_GL_FUNCTIONS(QV_SAVE)
#undef QV_SAVE
        // Every entry null: a call the path must not make crashes the test.
#define QV_CLEAR(required, name, result, parameters) GLFunctionTable::name = nullptr;
        QV_GL_FUNCTIONS(QV_CLEAR)
#undef QV_CLEAR
        using namespace GLFunctionTable;
        glCreateShader = fakeCreateShader;
        glShaderSource = fakeShaderSource;
        glCompileShader = fakeCompileShader;
        glGetShaderiv = fakeGetShaderiv;
        glGetShaderInfoLog = fakeGetShaderInfoLog;
        glDeleteShader = fakeDeleteShader;
        glCreateProgram = fakeCreateProgram;
        glAttachShader = fakeAttachShader;
        glLinkProgram = fakeLinkProgram;
        glGetError = fakeGetError;
        glGetProgramiv = fakeGetProgramiv;
        glGetProgramInfoLog = fakeGetProgramInfoLog;
        glDeleteProgram = fakeDeleteProgram;
        glGetAttribLocation = fakeGetAttribLocation;
        glGetUniformLocation = fakeGetUniformLocation;
        glGetUniformBlockIndex = fakeGetUniformBlockIndex;
        glUseProgram = fakeUseProgram;
        glUniform1i = fakeUniform1i;
        glUniform1fv = fakeUniform1fv;
        glGetIntegerv = fakeGetIntegerv;
        // The script is a member and so starts fresh for each test.
        gl = &script;
    }

    void TearDown() override
    {
#define QV_RESTORE(required, name, result, parameters) GLFunctionTable::name = saved.name;
        QV_GL_FUNCTIONS(QV_RESTORE)
#undef QV_RESTORE
        gl = nullptr;
    }

    // rebind names the program to be bound again at the end; 0 stands for none. The shared entry
    // keeps its contents between calls, which the recompile tests rely on.
    bool compile(const char* vertex, const char* fragment, uint32_t rebind = 0, bool mesa = true)
    {
        const ShaderStageTexts texts = {vertexPrelude, fragmentPrelude, defines};
        return compileShaderProgram(entry, texts, vertex, 0, fragment, 0, false, mesa, rebind);
    }

    struct
    {
#define QV_FIELD(required, name, result, parameters) GLFunctionTable::name##Function name;
        QV_GL_FUNCTIONS(QV_FIELD)
#undef QV_FIELD
    } saved;
    ScriptedGL script;
    CShaderProgram entry;
    std::string vertexPrelude = "#version 300 es\n";
    std::string fragmentPrelude = "#version 300 es\nprecision highp float;\n";
    std::string defines = "#define BONES\n";
};

bool contains(const std::vector<std::string>& calls, const std::string& call)
{
    for (const std::string& c : calls)
        if (c == call)
            return true;
    return false;
}

}  // namespace

// The third case shows that the fragment stage is compiled even after the vertex stage failed, so
// one run reports the errors of both. A failed stage logs two lines, the second with GL's own
// text.
TEST_F(ShaderCompiler, StageFailuresLogBothStagesAndLeaveTheEntryFree)
{
    struct Case
    {
        const char* vertex;
        const char* fragment;
        std::string log;
    } cases[] = {
        {"BROKEN", "void main(){}",
         "TAG: Shader\tCould not compile vshader\nTAG: Shader\tCould not compile vshader:0:1(1): error: syntax "
         "error\n"},
        {"void main(){}", "BROKEN",
         "TAG: Shader\tCould not compile fshader\nTAG: Shader\tCould not compile fshader:0:1(1): error: syntax "
         "error\n"},
        {"BROKEN", "BROKEN",
         "TAG: Shader\tCould not compile vshader\nTAG: Shader\tCould not compile vshader:0:1(1): error: syntax error\n"
         "TAG: Shader\tCould not compile fshader\nTAG: Shader\tCould not compile fshader:0:1(1): error: syntax "
         "error\n"},
    };
    for (const Case& c : cases) {
        script.calls.clear();
        StderrCapture capture;
        EXPECT_FALSE(compile(c.vertex, c.fragment));
        EXPECT_EQ(capture.text(), c.log) << c.vertex << " / " << c.fragment;
        EXPECT_TRUE(entry.isFree);
        EXPECT_EQ(entry.glProgram, 0u);
        // Both shader objects go, whatever failed.
        ASSERT_EQ(script.calls.size(), 2u);
        // rfind with start 0 asks whether the text begins this way. The shader's number is left
        // open, so either may be deleted first.
        EXPECT_EQ(script.calls[0].rfind("deleteShader", 0), 0u);
        EXPECT_EQ(script.calls[1].rfind("deleteShader", 0), 0u);
    }
}

TEST_F(ShaderCompiler, InfoLogIsCutAt255Characters)
{
    script.infoLog = std::string(300, 'x');
    StderrCapture capture;
    EXPECT_FALSE(compile("BROKEN", "void main(){}"));
    // The colon in front and the newline behind fix the length at exactly 255 of the 300
    // characters.
    EXPECT_NE(capture.text().find("Could not compile vshader:" + std::string(255, 'x') + "\n"), std::string::npos);
}

TEST_F(ShaderCompiler, PreludeDefinesAndSourceGoInThatOrder)
{
    ASSERT_TRUE(compile("vertex body", "fragment body"));
    // Shader names start at 10 and the vertex shader is created first, so 10 is the vertex stage
    // and 11 the fragment stage.
    EXPECT_EQ(script.sources[10], "#version 300 es\n|#define BONES\n|vertex body|");
    EXPECT_EQ(script.sources[11], "#version 300 es\nprecision highp float;\n|#define BONES\n|fragment body|");
}

// Either sign is enough to fail: a status of 0, reported with the info log, or a pending GL error
// despite a status of 1, reported by its number.
TEST_F(ShaderCompiler, LinkIsJudgedByTheLinkStatus)
{
    struct Case
    {
        GLint status;
        GLenum error;
        std::string log;
    } cases[] = {
        {0, GL_NO_ERROR, "TAG: Shader\tCould not link program:error: vertexColor not written\n"},
        {1, GL_INVALID_OPERATION, "TAG: Shader\tCould not link program: errorcode: 1282\n"},
    };
    for (const Case& c : cases) {
        script.calls.clear();
        script.linkStatus = c.status;
        script.linkError = c.error;
        StderrCapture capture;
        EXPECT_FALSE(compile("v", "f"));
        EXPECT_EQ(capture.text(), c.log);
        EXPECT_TRUE(entry.isFree);
        EXPECT_EQ(entry.glProgram, 0u);
        // The new program object must not be left behind when the entry does not take it.
        EXPECT_TRUE(contains(script.calls, "deleteProgram 40"));
    }
}

TEST_F(ShaderCompiler, NoProgramObject)
{
    script.nextProgram = 0;
    StderrCapture capture;
    EXPECT_FALSE(compile("v", "f"));
    // 1285 is the GL_OUT_OF_MEMORY that the fake leaves when it returns name 0.
    EXPECT_EQ(capture.text(), "TAG: Shader\tCould not create program: errorcode: 1285\n");
    EXPECT_TRUE(entry.isFree);
}

TEST_F(ShaderCompiler, SuccessBindsTheProgramBeforeItsUniformsAndRestoresTheBinding)
{
    StderrCapture capture;
    ASSERT_TRUE(compile("v", "f", 33));
    EXPECT_FALSE(entry.isFree);
    EXPECT_EQ(entry.glProgram, 40u);
    EXPECT_EQ(entry.loc.vPosition, 0);
    EXPECT_EQ(entry.loc.vColor, -1);
    EXPECT_EQ(entry.loc.shininess, 5);
    EXPECT_EQ(entry.loc.gBones, 2);
    // Uniform calls act on the bound program, so 40 is bound before its starting values go in, and
    // 33 comes back afterwards. The 4 is a shininess of 0.04 in hundredths. Uniforms with location
    // -1 send nothing.
    const std::vector<std::string> expected = {
        "useProgram 40", "uniform1fv 5 4", "uniform1i 6 3",   "uniform1i 7 3",
        "uniform1i 8 3", "useProgram 33",  "deleteShader 10", "deleteShader 11",
    };
    EXPECT_EQ(script.calls, expected);
    // The entry remembers the modes just sent, so a later set to 3 can be skipped rightly.
    for (int mode : entry.combineBlendTex)
        EXPECT_EQ(mode, 3);

    const std::string text = capture.text();
    const char* lines[] = {"used attribs: 3 uniforms: 3", "vertexPositionHandle: 0", "texCoordHandle: 1",
                           "texCoordHandle2: -1",         "vertexColorsHandle: -1",  "lightPosFrag: 9",
                           "lightPosHandle: -1",          "enableLightHandle: -1"};
    for (const char* line : lines)
        EXPECT_NE(text.find(std::string("TAG: TalvenordixGameEngine\t") + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(text.find("Shader\t"), std::string::npos);
}

// An entry remembers values sent to its program. Left over from an earlier one, they would make
// the first equal set be skipped although the new program never got it.
TEST_F(ShaderCompiler, CachesOfAReusedEntryStartAgain)
{
    entry.shininess = 12.0f;
    entry.combineBlendTex[0] = 1;
    entry.color[0] = 0.5f;
    entry.normalMapEnabled = true;
    entry.loc.textureNormal = 4;
    ASSERT_TRUE(compile("v", "f"));
    EXPECT_FLOAT_EQ(entry.shininess, 0.04f);
    EXPECT_EQ(entry.combineBlendTex[0], 3);
    // A colour component is not normally -1, so the first colour set differs from the cache and is
    // sent.
    EXPECT_EQ(entry.color[0], -1.0f);
    EXPECT_FALSE(entry.normalMapEnabled);
    EXPECT_EQ(entry.loc.textureNormal, -1);
}

TEST_F(ShaderCompiler, RecompilingTheBoundProgramKeepsItBoundUnderItsNewName)
{
    entry.isFree = false;
    entry.glProgram = 17;
    // The name to bind again is the entry's own old program, which this call replaces.
    ASSERT_TRUE(compile("v", "f", 17));
    EXPECT_EQ(entry.glProgram, 40u);
    EXPECT_TRUE(contains(script.calls, "deleteProgram 17"));
    EXPECT_FALSE(contains(script.calls, "useProgram 17"));
    // Calls 0 to 4 are the first bind and the four uniforms, so call 5 is the rebinding. It names
    // 40, because 17 no longer exists.
    EXPECT_EQ(script.calls[5], "useProgram 40");

    // A failed recompile keeps the old program and the entry in use.
    script.linkStatus = 0;
    // A different name for the second attempt, so that the 40 found below can only be the program
    // kept from the first.
    script.nextProgram = 41;
    EXPECT_FALSE(compile("v", "f", 40));
    EXPECT_EQ(entry.glProgram, 40u);
    EXPECT_FALSE(entry.isFree);
}

TEST_F(ShaderCompiler, WithoutOptionalEntriesEveryCheckPasses)
{
    // The path has to test each of these entries before it calls them, as a call through a null
    // entry would crash.
    GLFunctionTable::glGetError = nullptr;
    GLFunctionTable::glGetProgramiv = nullptr;
    GLFunctionTable::glGetProgramInfoLog = nullptr;
    GLFunctionTable::glGetUniformBlockIndex = nullptr;
    script.linkError = GL_INVALID_OPERATION;  // nobody can read it
    StderrCapture capture;
    EXPECT_TRUE(compile("v", "f", 0));
    EXPECT_EQ(entry.loc.gBones, -1);
    // The line with the counts needs glGetProgramiv and is left out without it.
    EXPECT_EQ(capture.text().find("used attribs"), std::string::npos);
}

TEST_F(ShaderCompiler, BonesBlockIsLookedUpOnMesaOnly)
{
    ASSERT_TRUE(compile("v", "f", 0, false));
    // The fake would answer 2 for whatever block it is asked about, so -1 shows that it was not
    // asked.
    EXPECT_EQ(entry.loc.gBones, -1);
}

TEST_F(ShaderCompiler, SpirvNeedsTheEntriesAndTheListedFormat)
{
    // The format is already listed at this point, but both entries are still null from SetUp.
    EXPECT_FALSE(spirvBinariesAccepted());
    GLFunctionTable::glShaderBinary = fakeShaderBinary;
    GLFunctionTable::glSpecializeShaderARB = fakeSpecializeShader;
    EXPECT_TRUE(spirvBinariesAccepted());
    // One format and not the SPIR-V one: the entries alone are not enough. A lambda without
    // captures converts to the plain function pointer the table holds.
    GLFunctionTable::glGetIntegerv = [](GLenum name, GLint* values) {
        values[0] = name == GL_NUM_SHADER_BINARY_FORMATS ? 1 : 0x1234;
    };
    EXPECT_FALSE(spirvBinariesAccepted());
}
