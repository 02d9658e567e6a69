# SPDX-License-Identifier: GPL-3.0-or-later
# A folder is a room: one library, with the rooms it uses declared. Its
# headers are found only through a folder of links made for it in the build
# tree, reached by linking the library: an include from a room that is not
# declared fails to compile, and a call into one fails to link.
#
#   fractal_room(NAME FOLDER [SOURCES file...] [USES target...] [PRIVATE target...])
#
# FOLDER is the room's folder from the source root, as its includes name it
# ("raster", "engine/camera"); a room of headers alone has no SOURCES.
function(fractal_room name folder)
  cmake_parse_arguments(ROOM "" "" "SOURCES;USES;PRIVATE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/rooms/${name})
  get_filename_component(parent ${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${root}/${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  if(ROOM_SOURCES)
    add_library(${name} STATIC ${ROOM_SOURCES})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ROOM_USES} PRIVATE ${ROOM_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ROOM_USES})
  endif()
endfunction()
