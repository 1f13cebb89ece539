# qv_library(NAME FOLDER... [LINKS lib...] [PACKAGES target...] [PUBLIC_PACKAGES target...]
#            [ALLOW host|gl ...] [EXCLUDE file...] [INTERNAL])
#
# One static library of the .cpp files in FOLDER... (relative to the source tree). It exports
# only its own folders (none when INTERNAL: its headers are its own); LINKS are the libraries below it, linked publicly because their headers
# are part of its own; PACKAGES are linked privately (PUBLIC_PACKAGES where the library's own
# headers expose the package's types). The headers of SDL and EGL ("host") and of GL ("gl") do
# not compile in the library unless ALLOW names them: cmake/forbidden/ stands in front of them.
# Each library is recorded with its links in layers.txt of the build folder, which
# scripts/check-layers.sh reads.
set(QV_FORBIDDEN_DIR ${CMAKE_CURRENT_LIST_DIR}/forbidden)
file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "")

function(qv_forbid target)  # target, then the kinds it may use
  foreach(kind host gl)
    if(NOT kind IN_LIST ARGN)
      target_include_directories(${target} BEFORE PRIVATE ${QV_FORBIDDEN_DIR}/${kind})
    endif()
  endforeach()
endfunction()

function(qv_library name)
  cmake_parse_arguments(QV "INTERNAL" "" "LINKS;PACKAGES;PUBLIC_PACKAGES;ALLOW;EXCLUDE" ${ARGN})
  set(sources)
  set(folders)
  foreach(folder ${QV_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
    list(APPEND folders ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  foreach(file ${QV_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  if(QV_INTERNAL)
    target_include_directories(${name} PRIVATE ${folders})
  else()
    target_include_directories(${name} PUBLIC ${folders})
  endif()
  target_link_libraries(${name} PUBLIC ${QV_LINKS} ${QV_PUBLIC_PACKAGES} PRIVATE ${QV_PACKAGES})
  qv_forbid(${name} ${QV_ALLOW})
  set_property(TARGET ${name} PROPERTY QV_ALLOW ${QV_ALLOW})
  string(REPLACE ";" " " below "${QV_LINKS}")
  file(APPEND ${CMAKE_BINARY_DIR}/layers.txt "${name}: ${below}\n")
endfunction()

# qv_layer_probe(NAME LIBRARY SOURCE): a file compiled as if it were part of LIBRARY (its include
# folders, its links and its forbidden headers), built only on request: scripts/check-layers.sh
# builds the probes and expects those named refused_* to fail.
function(qv_layer_probe name library source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  get_target_property(folders ${library} INCLUDE_DIRECTORIES)
  target_include_directories(${name} PRIVATE ${folders})
  target_link_libraries(${name} PRIVATE ${library})
  get_target_property(allow ${library} QV_ALLOW)
  if(NOT allow)
    set(allow)
  endif()
  qv_forbid(${name} ${allow})
endfunction()
