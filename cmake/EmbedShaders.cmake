# qv_embed_shaders(OUTPUT FILE...): writes OUTPUT, a C++ fragment that holds each shader file of
# data/shader/ as a raw string named after it ("vertexShaderCode2D.vert" becomes
# shaderFile_vertexShaderCode2D_vert), so that the built-in fallback sources are the shipped files
# themselves. CMake configures again when one of them changes.
function(qv_embed_shaders output)
  set(text "// Made by cmake/EmbedShaders.cmake from data/shader/: do not edit.\n")
  foreach(name ${ARGN})
    set(path ${CMAKE_SOURCE_DIR}/data/shader/${name})
    file(READ ${path} content)
    string(FIND "${content}" ")qvshader\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${path} holds the raw-string delimiter )qvshader\"")
    endif()
    string(MAKE_C_IDENTIFIER "shaderFile_${name}" identifier)
    string(APPEND text "const char* const ${identifier} = R\"qvshader(\n${content})qvshader\";\n")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  endforeach()
  # Copied only when it changed, so that an unchanged shader rebuilds nothing.
  file(WRITE ${output}.new "${text}")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()
