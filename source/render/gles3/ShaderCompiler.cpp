/*
 * Builds a GL program from a vertex and a fragment stage, given as source text or SPIR-V, and puts
 * it into a program entry in place of the old one. compileShaderProgram drives the steps: both
 * stages are compiled, then linked, then the locations are looked up and the cached uniform values
 * uploaded. The entry's program and locations change only after a successful link, so a failure
 * leaves the old program in use. The steps share GL's error state, so old errors are cleared
 * before a step that judges by it.
 */
#include "ShaderCompiler.h"

#include "CShaderProgram.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "WorkCosts.h"

#include <string>

using namespace GLFunctionTable;

namespace {

const std::string shaderTag = "Shader";

// Without glGetError every check counts as free of errors.
GLenum takeGLError()
{
    return glGetError ? glGetError() : GL_NO_ERROR;
}

// With three errors pending, three calls take them and the fourth, giving GL_NO_ERROR, ends the
// loop.
void clearGLErrors()
{
    // A context reports a bounded number of distinct errors; the bound keeps a broken one from
    // holding the loop.
    for (int i = 0; i < 16 && takeGLError() != GL_NO_ERROR; ++i) {}
}

std::string shaderInfoLog(GLuint shader)
{
    // At most 255 characters of the log are kept. The buffer starts zeroed and its last byte is
    // zeroed again, so the text ends whatever GL writes.
    char buffer[256] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string programInfoLog(GLuint program)
{
    char buffer[256] = {};
    // Without the function the buffer keeps its zeros and the log is an empty string.
    if (glGetProgramInfoLog)
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// Compiles one stage; stageName is "vshader" or "fshader" in the failure lines.
bool compileStage(GLuint shader, const char* stageName, const std::string& prelude, const std::string& defines,
                  const void* code, int length, bool spirv)
{
    // Stays 0 when the shader has no name or the SPIR-V functions are absent, so these cases fall
    // through to the failure lines below.
    GLint compiled = 0;
    if (shader != 0 && (!spirv || (glShaderBinary && glSpecializeShaderARB))) {
        if (spirv) {
            // Loading the binary does not compile it: the specialising call does, with main as the
            // entry point and no constants replaced.
            glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V, code, length);
            glSpecializeShaderARB(shader, "main", 0, nullptr, nullptr);
        } else {
            // GL reads the three strings as one source, so the code sees what the prelude and the
            // defines declare. The null lengths below make each string end at its NUL.
            const GLchar* strings[3] = {prelude.c_str(), defines.c_str(), static_cast<const GLchar*>(code)};
            glShaderSource(shader, 3, strings, nullptr);
            glCompileShader(shader);
        }
        // Errors raised by the calls above are dropped: the compile status alone decides.
        clearGLErrors();
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled)
            return true;
    }
    log(shaderTag, std::string("Could not compile ") + stageName);
    // Shader name 0 has no info log to ask for, so the line then ends after the colon.
    log(shaderTag, std::string("Could not compile ") + stageName + ":" + (shader != 0 ? shaderInfoLog(shader) : ""));
    return false;
}

// Attach and link; false with a "Shader" line when GL raises an error or the link status says so.
bool linkStages(GLuint program, GLuint vertexShader, GLuint fragmentShader)
{
    // The error is taken after each call, so that the log line names the step that raised it. This
    // needs an error state that was clear on entry.
    glAttachShader(program, vertexShader);
    if (GLenum error = takeGLError()) {
        log(shaderTag, "Could not attach vertexShader: errorcode: " + std::to_string(error));
        return false;
    }
    glAttachShader(program, fragmentShader);
    if (GLenum error = takeGLError()) {
        log(shaderTag, "Could not attach fragmentShader: errorcode: " + std::to_string(error));
        return false;
    }
    glLinkProgram(program);
    if (GLenum error = takeGLError()) {
        log(shaderTag, "Could not link program: errorcode: " + std::to_string(error));
        return false;
    }
    // A failed link raises no GL error: only the link status tells.
    if (glGetProgramiv) {
        // Starts at 0, so a query that writes nothing counts as a failed link.
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            log(shaderTag, "Could not link program:" + programInfoLog(program));
            return false;
        }
    }
    // Without glGetProgramiv this is reached on the absence of GL errors alone.
    return true;
}

// One cached location: its GLSL name and, where the start-up logs it, the label of its line.
// An entry without a name only logs a location looked up before.
struct LocationName
{
    const char* name;
    // A pointer to member lets one loop fill a different field of ShaderLocations for each entry.
    int32_t ShaderLocations::*member;
    const char* logLabel;
};

// A null label means that the location is looked up without a log line, as for vTexCoord4.
const LocationName attributeNames[] = {
    {"vPosition", &ShaderLocations::vPosition, "vertexPositionHandle: "},
    {"vTexCoord", &ShaderLocations::vTexCoord, "texCoordHandle: "},
    {"vTexCoord2", &ShaderLocations::vTexCoord2, "texCoordHandle2: "},
    {"vTexCoord3", &ShaderLocations::vTexCoord3, "texCoordHandle3: "},
    {"vTexCoord4", &ShaderLocations::vTexCoord4, nullptr},
    {"vColor", &ShaderLocations::vColor, "vertexColorsHandle: "},
    {"vaNormale", &ShaderLocations::vaNormale, "vertexNormaleHandle: "},
};

// In the order of lookup; the gBones block comes between the two tables.
const LocationName uniformNamesBeforeBones[] = {
    {"sColor", &ShaderLocations::sColor, nullptr},
    {"uMVPMatrix", &ShaderLocations::uMVPMatrix, nullptr},
    {"uVMatrix", &ShaderLocations::uVMatrix, nullptr},
    {"uMMatrix", &ShaderLocations::uMMatrix, nullptr},
    {"uPMatrix", &ShaderLocations::uPMatrix, nullptr},
    {"textureUnit0", &ShaderLocations::textureUnit0, nullptr},
    {"textureUnit1", &ShaderLocations::textureUnit1, nullptr},
    {"textureUnit2", &ShaderLocations::textureUnit2, nullptr},
    {"textureUnit3", &ShaderLocations::textureUnit3, nullptr},
    {"textureNormal", &ShaderLocations::textureNormal, nullptr},
    {"textureEmission", &ShaderLocations::textureEmission, nullptr},
    {"textureSpecular", &ShaderLocations::textureSpecular, nullptr},
    {"textureDepth", &ShaderLocations::textureDepth, nullptr},
    {"combineBlendTex1", &ShaderLocations::combineBlendTex1, nullptr},
    {"combineBlendTex2", &ShaderLocations::combineBlendTex2, nullptr},
    {"combineBlendTex3", &ShaderLocations::combineBlendTex3, nullptr},
    {"depthBiasMatrix", &ShaderLocations::depthBiasMatrix, nullptr},
    {"depthBiasMatrix2", &ShaderLocations::depthBiasMatrix2, nullptr},
    {"depthBiasMatrix3", &ShaderLocations::depthBiasMatrix3, nullptr},
};

// The order here is also the order of the log lines. lightPos is looked up silently and logged by
// the nameless entry after lightPosFrag, so that entry must stay behind the lookup it reports.
const LocationName uniformNamesAfterBones[] = {
    {"shininess", &ShaderLocations::shininess, nullptr},
    {"lightPos", &ShaderLocations::lightPos, nullptr},
    {"lightPosFrag", &ShaderLocations::lightPosFrag, "lightPosFrag: "},
    {nullptr, &ShaderLocations::lightPos, "lightPosHandle: "},
    {"lightProp", &ShaderLocations::lightProp, "lightPropHandle: "},
    {"lightCount", &ShaderLocations::lightCount, "lightCountHandle: "},
    {"depthShadow", &ShaderLocations::depthShadow, nullptr},
    {"depthShadow2", &ShaderLocations::depthShadow2, nullptr},
    {"depthShadow3", &ShaderLocations::depthShadow3, nullptr},
    {"enableLight", &ShaderLocations::enableLight, "enableLightHandle: "},
    {"enableNormalMap", &ShaderLocations::enableNormalMap, nullptr},
    {"enableSpecularMap", &ShaderLocations::enableSpecularMap, nullptr},
    {"enableEmissionMap", &ShaderLocations::enableEmissionMap, nullptr},
    {"enableFog", &ShaderLocations::enableFog, nullptr},
    {"fogStart", &ShaderLocations::fogStart, nullptr},
    {"fogEnd", &ShaderLocations::fogEnd, nullptr},
    {"fogColor", &ShaderLocations::fogColor, nullptr},
    {"ambienteColor", &ShaderLocations::ambienteColor, nullptr},
    {"eyePos", &ShaderLocations::eyePos, nullptr},
    {"normalMatrix", &ShaderLocations::normalMatrix, nullptr},
    {"targetSize", &ShaderLocations::targetSize, nullptr},
    {"screenResX", &ShaderLocations::screenResX, nullptr},
    {"screenResY", &ShaderLocations::screenResY, nullptr},
};

// Taking the table by reference lets the compiler deduce its length. A name that is not active in
// the program gives -1, which is stored and logged like any other location.
template <size_t count>
void lookUp(const LocationName (&names)[count], GLuint program, ShaderLocations& loc,
            GLint (*lookUpOne)(GLuint, const GLchar*))
{
    for (const LocationName& entry : names) {
        // The lookup comes before the logging, so a label shows the value just stored; a nameless
        // entry leaves the field alone and logs what it holds.
        if (entry.name)
            loc.*entry.member = lookUpOne(program, entry.name);
        if (entry.logLabel)
            log(engineTag, entry.logLabel + std::to_string(loc.*entry.member));
    }
}

// Looks up every cached location of a freshly linked program, with the start-up log lines.
void lookUpLocations(GLuint program, ShaderLocations& loc, bool mesa)
{
    if (glGetProgramiv) {
        GLint attributes = 0;
        GLint uniforms = 0;
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
        log(engineTag, "used attribs: " + std::to_string(attributes) + " uniforms: " + std::to_string(uniforms));
    }
    lookUp(attributeNames, program, loc, glGetAttribLocation);
    lookUp(uniformNamesBeforeBones, program, loc, glGetUniformLocation);
    // This field holds a uniform block index, not a uniform location. GL_INVALID_INDEX is turned
    // into -1, so that a negative value means absent here too; the field also stays -1 off Mesa or
    // without the lookup function.
    loc.gBones = -1;
    if (mesa && glGetUniformBlockIndex) {
        GLuint block = glGetUniformBlockIndex(program, "gBones");
        loc.gBones = block == GL_INVALID_INDEX ? -1 : static_cast<int32_t>(block);
    }
    lookUp(uniformNamesAfterBones, program, loc, glGetUniformLocation);
}

// A new GL program holds 0 in every uniform: the cached values that differ from 0 are
// uploaded now, so that every cache starts true. The program must be bound.
void uploadCachedValues(const CShaderProgram& entry)
{
    // Location 0 is valid and -1 means that the program lacks the uniform, hence the test for 0 or
    // more.
    if (entry.loc.shininess >= 0)
        glUniform1fv(entry.loc.shininess, 1, &entry.shininess);
    const int32_t combineLocations[3] = {entry.loc.combineBlendTex1, entry.loc.combineBlendTex2,
                                         entry.loc.combineBlendTex3};
    for (int i = 0; i < 3; ++i)
        if (combineLocations[i] >= 0)
            glUniform1i(combineLocations[i], entry.combineBlendTex[i]);
}

}  // namespace

bool compileShaderProgram(CShaderProgram& entry, const ShaderStageTexts& texts, const void* vertexCode,
                          int vertexLength, const void* fragmentCode, int fragmentLength, bool spirv, bool mesa,
                          uint32_t programToRebind)
{
    // Missing code ends the call before anything is created, changed or logged.
    if (!vertexCode || !fragmentCode)
        return false;
    ScopedWorkCost cost(WorkKind::shaderCompile);
    // Remembered so that a failed attempt can put it back.
    const bool wasFree = entry.isFree;
    entry.isFree = false;

    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    const bool vertexOk = compileStage(vertexShader, "vshader", texts.vertexPrelude, texts.variantDefines, vertexCode,
                                       vertexLength, spirv);
    // The fragment stage is compiled even after a vertex failure, so both get their messages.
    const bool fragmentOk = compileStage(fragmentShader, "fshader", texts.fragmentPrelude, texts.variantDefines,
                                         fragmentCode, fragmentLength, spirv);

    bool linked = false;
    GLuint glProgram = 0;
    if (vertexOk && fragmentOk) {
        // linkStages takes any pending error for its own, so what the compiling left behind is
        // cleared first.
        clearGLErrors();
        glProgram = glCreateProgram();
        if (glProgram == 0)
            log(shaderTag, "Could not create program: errorcode: " + std::to_string(takeGLError()));
        else
            linked = linkStages(glProgram, vertexShader, fragmentShader);
    }

    if (linked) {
        // The old name is needed until the end: it is compared with programToRebind and then
        // deleted.
        const GLuint previous = entry.glProgram;
        entry.glProgram = glProgram;
        // Must come before uploadCachedValues, which sends the values that this leaves in the
        // entry.
        entry.resetCachedValues();
        lookUpLocations(glProgram, entry.loc, mesa);
        // Uniforms reach only the bound program.
        glUseProgram(glProgram);
        uploadCachedValues(entry);
        // A recompiled current program stays current under its new GL name.
        glUseProgram(previous != 0 && programToRebind == previous ? glProgram : programToRebind);
        // Deleted only after the binding is settled. With old program 7, new program 9 and 7 to
        // rebind, 9 is now bound; with 5 to rebind, 5 is bound again. In both cases 7 goes. A
        // first compile has previous 0 and deletes nothing.
        if (previous != 0 && previous != glProgram)
            glDeleteProgram(previous);
    } else {
        // This is the new program that failed to link; the entry still holds its old one.
        if (glProgram != 0)
            glDeleteProgram(glProgram);
        // The only field of the entry changed before the link, so restoring it undoes the attempt.
        entry.isFree = wasFree;
    }
    // A shader still attached to a live program is only marked here; GL frees it when that program
    // goes. The stages are therefore released on success and on failure alike.
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    return linked;
}

bool spirvBinariesAccepted()
{
    if (!glShaderBinary || !glSpecializeShaderARB)
        return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &count);
    // GL writes the whole list into the array below, so a count above its 64 places would overrun
    // it. Such a count is answered with false, as is an empty list.
    if (count <= 0 || count > 64)
        return false;
    GLint formats[64] = {};
    glGetIntegerv(GL_SHADER_BINARY_FORMATS, formats);
    for (GLint i = 0; i < count; ++i)
        if (formats[i] == GL_SHADER_BINARY_FORMAT_SPIR_V)
            return true;
    return false;
}
