#pragma once

#include <cstdint>
#include <string>

class CShaderProgram;

// The texts put before every shader compiled from source, in this order.
struct ShaderStageTexts
{
    const std::string& vertexPrelude;
    const std::string& fragmentPrelude;
    const std::string& variantDefines;
};

// Compiles and links a program into the entry. Sources are NUL-terminated text (the lengths
// are ignored); with spirv the two buffers are SPIR-V binaries of the given lengths.
// Failures are logged under "Shader" with the info log. On success the entry is in use, its
// locations are looked up (the gBones block on Mesa only) and the cached uniform values that a
// new GL program does not already hold are uploaded; afterwards programToRebind is bound again,
// so the renderer's record of the bound program stays true. On failure the entry is left as it was.
bool compileShaderProgram(CShaderProgram& entry, const ShaderStageTexts& texts, const void* vertexCode,
                          int vertexLength, const void* fragmentCode, int fragmentLength, bool spirv, bool mesa,
                          uint32_t programToRebind);

// True when the context takes SPIR-V shader binaries: glShaderBinary and glSpecializeShaderARB
// exist and GL_SHADER_BINARY_FORMATS lists the SPIR-V format.
bool spirvBinariesAccepted();
