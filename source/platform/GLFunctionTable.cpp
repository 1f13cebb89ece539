/*
 * Defines the pointers the header declares, each null until filled.
 */
#include "GLFunctionTable.h"

namespace GLFunctionTable {

#define QV_GL_DEFINE(required, name, result, parameters) name##Function name = nullptr;
QV_GL_FUNCTIONS(QV_GL_DEFINE)
#undef QV_GL_DEFINE

}  // namespace GLFunctionTable
