#pragma once

// Sources compiled into the program, used when a built-in program's files are missing or
// do not build: the shader files of data/shader/ as the build found them (BuiltinShaderFiles.inc),
// except the simple stand-in of the lighting program and the skinned depth program, which have
// no file of their own. They carry no #version line: the prelude is put in front of them. Attribute
// locations are fixed in the text and agree with vertexAttribLocations: position 0, first
// texture coordinates 1, colour 2, normal 3, bone indices 7, bone weights 8.
struct BuiltinShaderSource
{
    const char* vertex;
    const char* fragment;
};

extern const BuiltinShaderSource builtin2DSource;
extern const BuiltinShaderSource builtinSimple3DSource;
extern const BuiltinShaderSource builtinSolidColorSource;
extern const BuiltinShaderSource builtinDepthSource;
extern const BuiltinShaderSource builtinDepthBonesSource;
extern const BuiltinShaderSource builtinComposeSource;
extern const BuiltinShaderSource builtinSsaoSource;
extern const BuiltinShaderSource builtinVGaussianSource;
extern const BuiltinShaderSource builtinHGaussianSource;
extern const BuiltinShaderSource builtinBrightnessSource;
extern const BuiltinShaderSource builtinFxaaSource;
extern const BuiltinShaderSource builtinDofSource;
